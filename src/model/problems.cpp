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
    return element_problem(e, keyboard_number_of(e), v, kind);
}

bool element_problem(const catalogue_entry& e, const keyboard_number_field* f, std::int64_t v,
                     problem_kind& kind) {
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

// An entry whose values can be problems: a coded value or a keyboard
// number. The others' values are not read.
struct checked_entry {
    const catalogue_entry* entry;
    const keyboard_number_field* keyboard; // nullptr: a coded value
};

template <typename List>
std::vector<checked_entry> checked_entries(const List& list, entry_region region) {
    std::vector<checked_entry> found;
    for (const catalogue_entry& e : list) {
        const keyboard_number_field* keyboard = keyboard_number_of(e);
        if (e.region == region && e.kind == entry_kind::value &&
            (e.labels != nullptr || keyboard != nullptr)) {
            found.push_back({&e, keyboard});
        }
    }
    return found;
}

// The checked entries of each part of the model, found once when the
// program starts.
const auto header_checked = checked_entries(layout::header_entries, entry_region::header);
const auto global_checked = checked_entries(layout::global_entries, entry_region::global);
const auto voice_checked = checked_entries(layout::voice_entries, entry_region::voice);
const auto per_stop_checked = checked_entries(layout::global_entries, entry_region::per_stop);
const catalogue_entry& voice_kind_entry = *find_entry(layout::voice_entries, "voice_kind");

// The view that the voice_kind of record (k, s) selects, read alone.
voice_view stop_view(const model_image& model, int k, int s) {
    return view_of_kind(voice_element_value(model, voice_kind_entry, k, s));
}

} // namespace

std::vector<model_problem> find_problems(const model_image& model) {
    std::vector<model_problem> found;
    problem_kind kind{};
    for (const auto* list : {&header_checked, &global_checked}) {
        for (const checked_entry& c : *list) {
            const catalogue_entry& e = *c.entry;
            for (std::size_t i = 0; i < e.rows; ++i) {
                for (std::size_t j = 0; j < e.cols; ++j) {
                    const std::int64_t v = element_value(model, e, i, j);
                    if (element_problem(e, c.keyboard, v, kind)) {
                        found.push_back({&e, -1, -1, i * e.cols + j, v, kind});
                    }
                }
            }
        }
    }
    for (int k = 0; k < static_cast<int>(layout::keyboard_count); ++k) {
        for (int s = 0; s < static_cast<int>(layout::stops_per_keyboard); ++s) {
            const voice_view view = stop_view(model, k, s);
            for (const checked_entry& c : voice_checked) {
                const catalogue_entry& e = *c.entry;
                if (!in_view(e, view)) {
                    continue;
                }
                for (std::size_t i = 0; i < e.element_count(); ++i) {
                    const std::int64_t value = voice_element_value(model, e, k, s, i);
                    if (element_problem(e, c.keyboard, value, kind)) {
                        found.push_back({&e, k, s, i, value, kind});
                    }
                }
            }
            for (const checked_entry& c : per_stop_checked) {
                const catalogue_entry& e = *c.entry;
                const int outputs = e.cols == 1 ? 1 : static_cast<int>(e.rows);
                for (int o = 0; o < outputs; ++o) {
                    const std::int64_t value = per_stop_value(model, e, o, k, s);
                    if (element_problem(e, c.keyboard, value, kind)) {
                        found.push_back({&e, k, s, static_cast<std::size_t>(o), value, kind});
                    }
                }
            }
        }
    }
    return found;
}

} // namespace organdump
