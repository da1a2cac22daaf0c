// What a model holds that its readers cannot name: values outside their
// label tables, and keyboard numbers that name no keyboard section. Found
// from the field catalogue, so every labelled field and every field whose
// row says it holds a keyboard number is checked, and no list of fields is
// kept here.
#pragma once

#include "model/catalogue.hpp"
#include "model/pointer.hpp"
#include "model/settings.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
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

// Whether e's values outside its label table are shown as numbers by
// design, not as unnamed values (the main page's +/- setting names a page
// only from 3 to 6): its table says so.
constexpr bool shown_as_number(const catalogue_entry& e) {
    return e.labels != nullptr && e.labels->others_are_numbers;
}

// Whether value v of entry e is a problem, and which. The fields that hold
// a keyboard section number say so in their row of the catalogue
// (props::keyboard, props::bass); the bass source's -2 and -1 name no
// keyboard by design (P.A.P., bass from the keyboards).
bool element_problem(const catalogue_entry& e, std::int64_t v, problem_kind& kind);

// Every problem of the model: the header and global entries in file order,
// then stop by stop the voice entries of the reading that the stop's
// voice_kind selects (an empty stop's too, as the export shows them) and
// its panning.
std::vector<model_problem> find_problems(const model_image& model);

// A problem's reason in the words of the people who read the model, beside
// its value (which every output shows with it): what the table holds, "not
// in the table, which holds 0 (ORIG) to 6 (+C)", or "keyboard number 8
// names no section (0 to 7)" with the section number the value stands for. Labels are the table's
// own texts, without the blanks some of them begin with.
std::string problem_reason(const model_problem& p);
// Whether two problems have the same reason: a value outside its table is
// given the table's range alone, so problems of entries of one table share
// it.
constexpr bool same_reason(const model_problem& a, const model_problem& b) {
    return a.kind == problem_kind::outside_table && b.kind == problem_kind::outside_table &&
           a.entry->labels == b.entry->labels;
}

// Where a problem's value stands in organdump-json's document, by the one
// pointer rule: "/globals/enc_map/3", "/sections/1/stops/4/voice/cel_type".
constexpr model_pointer_text problem_pointer(const model_problem& p) {
    const catalogue_entry& e = *p.entry;
    const bool flat = e.region == entry_region::header || e.region == entry_region::global;
    return model_pointer(&e, p.section, p.stop, flat ? p.element / e.cols : p.element,
                         flat ? p.element % e.cols : 0);
}

} // namespace organdump
