// The comparison of two organ model images, field by field, through the
// field catalogue: the one list of differences that every program renders
// in its own way. organdump-diff prints it as lines (compare/lines.hpp) or
// as JSON, organdump-html marks the elements it names on the page; this
// engine writes no text.
//
// Use:
//
//   compare::model_names names = compare::plain_names(); // no map
//   // or compare::names_from_map(state.section_names, state.stops) after a
//   // timbre map has been read: section names and stop names from it
//   compare::comparison c = compare::compare_models(a, b, names, {});
//   for (const compare::difference& d : c.differences) {
//       ... d.kind, d.entry, d.section, d.stop, d.index, d.a, d.b ...
//   }
//
// The images and the names must outlive the comparison: a difference points
// at its bytes in both images and at the names.
//
// A program that prints as it goes (organdump-diff) compares area by area
// with compare_area, writes each difference as it comes, and clears the
// differences between areas; the counts of the comparison add up over the
// areas all the same.
//
// Order: file order. The header entries, then the voice records (keyboard
// section 0 stop 0 first), then the global settings area with the per-stop
// arrays in it. In a voice record the entries come in record order; a
// record whose voice class differs gives its class_change difference first.
//
// One difference per differing field element:
//   field         a value field element (the catalogue's reading of its
//                 bytes, with its meaning when it has one: its label
//                 table's entry, the section a keyboard number names, a
//                 note name, a program number in hex, a quantity in its
//                 unit; see meaning_of in settings.hpp)
//   text          a text field, compared as text (the bytes up to its first
//                 zero; when only the bytes behind it differ, each side up to
//                 its last non-zero byte)
//   word          a 32-bit word without labels (version_word, signature),
//                 shown in hex; version_word with its version number as label
//   scope_bit     one named scope flag of scope_bits (value 1 set, 0 clear);
//                 or, with field nullptr, the bits of a scope byte that carry
//                 no flag (value: the byte with only those bits)
//   class_change  a voice record whose voice class differs (value: the
//                 voice_class of each side); counts no byte
//   unused        a run of adjacent differing bytes in a range that no field
//                 interprets (value: the bytes)
//
// Class changes: when the two voices are read in different views (a PM
// voice against an orchestra voice), the common entries are compared as
// usual, and each view's own entries appear with the value on their own
// side only: the other side is not present (diff_side::present false; the
// line shows "(not a PM voice)" or "(not an orchestra voice)"). Such an
// entry is listed when its bytes differ. No difference pairs a PM field
// with an orchestra field.
//
// Bytes: difference::bytes is the number of differing bytes that the
// difference names and that no earlier difference named (a byte named by
// two views, or by two scope flags, counts once, with the first). Without
// ignore_unused the bytes of all differences add up to the number of
// differing bytes of the two images (what cmp -l counts).
//
// Element indices count from 0, as in the catalogue; stop numbers count
// from 1, as the report and the console show them.
#pragma once

#include "model/catalogue.hpp"
#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "model/settings.hpp"
#include "model/voice.hpp"
#include "timbre_map/stop_table.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace organdump::compare {

enum class difference_kind : std::uint8_t { field, text, word, scope_bit, class_change, unused };

// Names of the sections and stops; the map only names, it is never
// compared. A stop without a name has nullptr.
struct model_names {
    section_name_table sections;
    std::array<std::array<const char*, stop_table_stops>, stop_table_sections> stops;
};

// The keyboard names and no stop names.
model_names plain_names();

// The section names as a timbre map set them, and the short name of every
// stop that a STOP line filled.
model_names names_from_map(const section_name_table& sections, const stop_table& table);

struct compare_options {
    bool ignore_unused = false; // leave the unused ranges out
};

// One side of a difference. The meaning of a field's value is not kept:
// it is found when the side is written (meaning_of, settings.hpp), so that
// a difference stays small; of the names it only needs the name of the
// section that a keyboard number names, kept here.
struct diff_side {
    bool present;              // false: this side's voice has no such field
    std::int64_t value;        // see the kinds above
    const std::uint8_t* bytes; // this side's bytes at offset, size of them
    const char* named_section; // the name of the section the value names; nullptr none
};

struct difference {
    difference_kind kind;
    int section;                  // keyboard section 0 to 7 of a voice or per-stop value; -1 none
    int stop;                     // stop index 0 to 31; -1 none
    const char* section_name;     // nullptr outside the keyboard sections
    const char* stop_name;        // nullptr: the stop has no name
    const catalogue_entry* entry; // the catalogue entry; nullptr for a class change
    const char* field;            // the entry's name, a scope flag's name, nullptr otherwise
    int index_count;              // 0, 1 or 2 element indices shown after the name
    std::array<std::size_t, 2> index;
    // The name of each index as the report names that element (a section,
    // an output; element_name in settings.hpp), or nullptr: the number.
    std::array<const char*, 2> index_name;
    std::size_t offset;       // absolute offset of the first byte
    std::size_t size;         // bytes it spans (a class change: the record)
    std::size_t local_offset; // the offset in the record (voice) or image (elsewhere)
    std::uint8_t bit_mask;    // scope_bit: the bits of the byte it names
    std::size_t bytes;        // differing bytes it counts (see above)
    diff_side a;
    diff_side b;
};

struct comparison {
    std::vector<difference> differences;
    // B's own reading of a voice record while it is merged into A's; kept
    // from area to area for its room.
    std::vector<difference> merge_scratch;
    std::size_t fields = 0;          // differences of kind field, text, word, scope_bit
    std::size_t sections = 0;        // parts with a difference: header, 8 sections, global
    std::size_t unnamed_bytes = 0;   // bytes counted by unused differences
    std::size_t differing_bytes = 0; // bytes counted by all differences
    bool unused_ignored = false;
    std::array<bool, 10> sections_seen{}; // header, keyboard sections 0 to 7, global
};

// The differences of b against a, in file order.
comparison compare_models(const model_image& a, const model_image& b, const model_names& names,
                          const compare_options& options);

// The areas of the image that compare_area compares one at a time, in file
// order: 0 the header, 1 + 32 k + s the voice record of stop s of keyboard
// section k, then each entry of the global settings area on its own, a
// per-stop entry of several outputs one output at a time (its per-stop
// values count for their section). Small areas keep the differences of one
// area few.
inline constexpr int voice_area_count =
    static_cast<int>(layout::keyboard_count * layout::stops_per_keyboard);

constexpr bool split_in_rows(const catalogue_entry& e) {
    return e.region == entry_region::per_stop && e.cols > 1;
}

inline constexpr std::size_t global_area_count = [] {
    std::size_t n = 0;
    for (const catalogue_entry& e : layout::global_entries) {
        n += split_in_rows(e) ? e.rows : 1;
    }
    return n;
}();

inline constexpr int area_count = 1 + voice_area_count + static_cast<int>(global_area_count);

// Compares one area: appends its differences to c.differences and adds to
// c's counts. compare_models is every area in turn into one comparison. A
// program that prints as it goes may clear c.differences between areas (no
// byte is named in two areas); the counts stay.
void compare_area(const model_image& a, const model_image& b, const model_names& names,
                  const compare_options& options, int area, comparison& c);

// Whether area is one of the global settings area's per-stop entries (or
// one output of one), whose differences are each a stop's: a program that
// lists a stop's differences together takes them out of file order.
bool area_of_stops(int area);

// Compares the values of stop `stop` of keyboard section `section` in
// those areas, that stop's alone, in file order, and appends them to c as
// compare_area does. Every stop so compared gives the differences of the
// areas of stops, stop by stop.
void compare_stop_values(const model_image& a, const model_image& b, const model_names& names,
                         const compare_options& options, int section, int stop, comparison& c);

// The bytes that area reads all lie in [first, end). compare_area finds a
// difference only where the two images' bytes differ, so an area whose
// bytes are the same in both gives none: a program that knows which bytes
// changed compares only the areas that hold one.
struct area_bounds {
    std::size_t first;
    std::size_t end;
};
area_bounds area_span(int area);

} // namespace organdump::compare
