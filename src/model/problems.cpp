#include "model/problems.hpp"

#include <array>
#include <iterator>

namespace organdump {

namespace {

// The entries of the fields that hold keyboard numbers, found once when
// the program starts: the checks run for every element of the model.
const catalogue_entry* entry_named(const char* name) {
    if (const catalogue_entry* e = find_entry(layout::global_entries, name)) {
        return e;
    }
    return find_entry(layout::voice_entries, name);
}

const auto keyboard_number_entries = [] {
    std::array<const catalogue_entry*, std::size(keyboard_number_fields)> found{};
    for (std::size_t i = 0; i < found.size(); ++i) {
        found[i] = entry_named(keyboard_number_fields[i].name);
    }
    return found;
}();

} // namespace

const keyboard_number_field* keyboard_number_of(const catalogue_entry& e) {
    for (std::size_t i = 0; i < std::size(keyboard_number_entries); ++i) {
        if (keyboard_number_entries[i] == &e) {
            return &keyboard_number_fields[i];
        }
    }
    return nullptr;
}

bool element_problem(const catalogue_entry& e, std::int64_t v, problem_kind& kind) {
    if (e.kind != entry_kind::value) {
        return false;
    }
    if (e.labels != nullptr) {
        if (find_label(*e.labels, v) == nullptr && !shown_as_number(e)) {
            kind = problem_kind::outside_table;
            return true;
        }
        return false;
    }
    const keyboard_number_field* f = keyboard_number_of(e);
    if (f == nullptr || (f->added == 1 && v < 0)) {
        return false;
    }
    const std::int64_t section = v + f->added;
    if (section < 0 || section >= static_cast<std::int64_t>(layout::keyboard_count)) {
        kind = problem_kind::no_such_section;
        return true;
    }
    return false;
}

namespace {

// Whether any value of e can be a problem: only coded values and keyboard
// numbers can, so the values of the other entries are not read.
bool may_hold_problems(const catalogue_entry& e) {
    return e.kind == entry_kind::value && (e.labels != nullptr || keyboard_number_of(e) != nullptr);
}

} // namespace

std::vector<model_problem> find_problems(const model_image& model) {
    std::vector<model_problem> found;
    problem_kind kind{};
    auto check_list = [&](const auto& list) {
        for (const catalogue_entry& e : list) {
            if (e.region == entry_region::per_stop || !may_hold_problems(e)) {
                continue;
            }
            for (std::size_t i = 0; i < e.rows; ++i) {
                for (std::size_t j = 0; j < e.cols; ++j) {
                    const std::int64_t v = element_value(model, e, i, j);
                    if (element_problem(e, v, kind)) {
                        found.push_back({&e, -1, -1, i * e.cols + j, v, kind});
                    }
                }
            }
        }
    };
    check_list(layout::header_entries);
    check_list(layout::global_entries);
    for (int k = 0; k < static_cast<int>(layout::keyboard_count); ++k) {
        for (int s = 0; s < static_cast<int>(layout::stops_per_keyboard); ++s) {
            const voice_record v = read_voice_record(model, k, s);
            for (const catalogue_entry& e : layout::voice_entries) {
                if (!in_view(e, view_of(v)) || !may_hold_problems(e)) {
                    continue;
                }
                for (std::size_t i = 0; i < e.element_count(); ++i) {
                    const std::int64_t value = voice_element_value(model, e, k, s, i);
                    if (element_problem(e, value, kind)) {
                        found.push_back({&e, k, s, i, value, kind});
                    }
                }
            }
            for (const catalogue_entry& e : layout::global_entries) {
                if (e.region != entry_region::per_stop || !may_hold_problems(e)) {
                    continue;
                }
                const int outputs = e.cols == 1 ? 1 : static_cast<int>(e.rows);
                for (int o = 0; o < outputs; ++o) {
                    const std::int64_t value = per_stop_value(model, e, o, k, s);
                    if (element_problem(e, value, kind)) {
                        found.push_back({&e, k, s, static_cast<std::size_t>(o), value, kind});
                    }
                }
            }
        }
    }
    return found;
}

} // namespace organdump
