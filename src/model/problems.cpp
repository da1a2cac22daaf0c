/*
 * Scans a model image for values that its label tables or keyboard sections cannot name, and words
 * the reason for each. The entries worth checking are picked from the catalogue once, by region,
 * and find_problems walks those lists, reading each element and passing it to element_problem.
 * That function alone decides what counts as a problem; the loops only choose which elements exist
 * for an entry and a stop. problem_reason later builds its sentence from the stored entry, value
 * and kind, without reading the model again.
 */
#include "model/problems.hpp"

#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace organdump {

// kind is written only when the result is true. A label table takes precedence: an entry with one
// is never tested as a keyboard number.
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
    // Has to come before section_number: the bass values -2 and -1 would otherwise be turned into
    // section numbers and could be reported.
    if (!names_keyboard(e.props, v)) {
        return false;
    }
    if (!is_section(section_number(e.props, v))) {
        kind = problem_kind::no_such_section;
        return true;
    }
    return false;
}

namespace {

// The entries whose values can be problems: a coded value or a keyboard
// number. The others' values are not read.
template <typename List>
std::vector<const catalogue_entry*> checked_entries(const List& list, entry_region region) {
    // The pointers refer into the list itself, so it must outlive the result; a temporary list
    // would leave them dangling.
    std::vector<const catalogue_entry*> found;
    for (const catalogue_entry& e : list) {
        if (e.region == region && e.kind == entry_kind::value &&
            (e.labels != nullptr || holds_keyboard(e.props))) {
            found.push_back(&e);
        }
    }
    return found;
}

// The checked entries of each part of the model, found once when the
// program starts.
const auto header_checked = checked_entries(layout::header_entries, entry_region::header);
// global_entries also holds the per-stop entries, so it is scanned once for each region. These
// lists are filled during start-up, so another file's static initializer must not rely on them.
const auto global_checked = checked_entries(layout::global_entries, entry_region::global);
const auto voice_checked = checked_entries(layout::voice_entries, entry_region::voice);
const auto per_stop_checked = checked_entries(layout::global_entries, entry_region::per_stop);
constexpr const catalogue_entry& voice_kind_entry = layout::entry_of<layout::voice::voice_kind>();

// The view that the voice_kind of record (k, s) selects, read alone.
voice_view stop_view(const model_image& model, int k, int s) {
    return view_of_kind(voice_element_value(model, voice_kind_entry, k, s));
}

} // namespace

std::vector<model_problem> find_problems(const model_image& model) {
    std::vector<model_problem> found;
    problem_kind kind{};
    for (const auto* list : {&header_checked, &global_checked}) {
        for (const catalogue_entry* c : *list) {
            const catalogue_entry& e = *c;
            for (std::size_t i = 0; i < e.rows; ++i) {
                for (std::size_t j = 0; j < e.cols; ++j) {
                    const std::int64_t v = element_value(model, e, i, j);
                    if (element_problem(e, v, kind)) {
                        // The flat number is undone by problem_pointer: with 3 columns, element
                        // (2, 1) is stored as 7, and 7 / 3 and 7 % 3 give 2 and 1 again.
                        found.push_back({&e, -1, -1, i * e.cols + j, v, kind});
                    }
                }
            }
        }
    }
    for (int k = 0; k < static_cast<int>(layout::keyboard_count); ++k) {
        for (int s = 0; s < static_cast<int>(layout::stops_per_keyboard); ++s) {
            const voice_view view = stop_view(model, k, s);
            for (const catalogue_entry* c : voice_checked) {
                const catalogue_entry& e = *c;
                // Without this skip, a stop's bytes would also be judged by entries of the reading
                // it does not use.
                if (!in_view(e, view)) {
                    continue;
                }
                for (std::size_t i = 0; i < e.element_count(); ++i) {
                    const std::int64_t value = voice_element_value(model, e, k, s, i);
                    if (element_problem(e, value, kind)) {
                        found.push_back({&e, k, s, i, value, kind});
                    }
                }
            }
            for (const catalogue_entry* c : per_stop_checked) {
                const catalogue_entry& e = *c;
                // One column means a single value per stop; otherwise the rows are the outputs, so
                // 2 rows give o = 0 and 1.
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

namespace {

// The decimal text of v appended.
void append_number(std::string& out, std::int64_t v) {
    // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no closing zero, hence the length taken from its end pointer.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// "v (TEXT)" of a table's entry i, the label's leading blanks left out.
void append_entry(std::string& out, const label_table& table, int i) {
    std::string_view text(table.entries[i].text, table.entries[i].length);
    while (text.starts_with(' ')) {
        text.remove_prefix(1);
    }
    append_number(out, table.entries[i].value);
    out.append(" (");
    out.append(text);
    out.push_back(')');
}

} // namespace

// Written into one text: the reasons of a damaged model are many.
std::string problem_reason(const model_problem& p) {
    const catalogue_entry& e = *p.entry;
    std::string out;
    out.reserve(128);
    if (p.kind == problem_kind::no_such_section) {
        out.append("keyboard number ");
        append_number(out, section_number(e.props, p.value));
        out.append(" names no section (0 to ");
        append_number(out, static_cast<std::int64_t>(layout::keyboard_count - 1));
        out.push_back(')');
        return out;
    }
    // The table's first and last entries: its range and what they are.
    out.append("not in the table, which holds ");
    // Reached only for outside_table, which element_problem sets only when labels is not null. The
    // entries are taken by position, so the table needs at least one, and ascending values for the
    // two to be its range.
    append_entry(out, *e.labels, 0);
    out.append(" to ");
    append_entry(out, *e.labels, e.labels->count - 1);
    return out;
}

} // namespace organdump
