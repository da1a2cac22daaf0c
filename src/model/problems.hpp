// What a model holds that its readers cannot name: values outside their
// label tables, and keyboard numbers that name no keyboard section. Found
// from the field catalogue, so every labelled field is checked and no list
// of fields is kept here.
#pragma once

#include "model/catalogue.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace organdump {

enum class problem_kind : std::uint8_t {
    outside_table,   // the value has no entry in the field's label table
    no_such_section, // the value is a keyboard number outside 0 to 7
};

// One element of one entry. section and stop (0-based) are -1 for a header
// or global entry; element is the element's flat number (i * cols + j; for a
// per-stop entry the output, 0 or 1).
struct model_problem {
    const catalogue_entry* entry;
    int section;
    int stop;
    std::size_t element;
    std::int64_t value;
    problem_kind kind;
};

// The fields that hold a keyboard section number, and the amount added to
// the stored value to get it: ap_mode holds the section minus 1, and its -2
// and -1 name no keyboard by design (P.A.P., bass from the keyboards).
struct keyboard_number_field {
    const char* name;
    int added;
};
inline constexpr keyboard_number_field keyboard_number_fields[] = {
    {"keyb_inv_target", 0}, {"organ_solo_from", 0}, {"organ_solo_to", 0},
    {"ap_mode", 1},         {"swl_keyb", 0},
};

// Whether e's values outside its label table are shown as numbers by
// design, not as unnamed values (the main page's +/- setting names a page
// only from 3 to 6): its table says so.
constexpr bool shown_as_number(const catalogue_entry& e) {
    return e.labels != nullptr && e.labels->others_are_numbers;
}

// The keyboard_number_fields entry of e, or nullptr: e holds a keyboard
// section number.
const keyboard_number_field* keyboard_number_of(const catalogue_entry& e);

// The problem kind of value v of entry e, if any.
bool element_problem(const catalogue_entry& e, std::int64_t v, problem_kind& kind);
// The same, for an entry whose keyboard_number_of is f (found once).
bool element_problem(const catalogue_entry& e, const keyboard_number_field* f, std::int64_t v,
                     problem_kind& kind);

// Every problem of the model: the header and global entries in file order,
// then stop by stop the voice entries of the reading that the stop's
// voice_kind selects (an empty stop's too, as the export shows them) and
// its panning.
std::vector<model_problem> find_problems(const model_image& model);

} // namespace organdump
