// The members of the export document (organdump-json) by their JSON
// pointers, read back into the catalogue: which entry, which keyboard
// section and stop, which element a pointer names. The other direction (an
// entry and its indices to the pointer text) is the export's.
//
// resolve() descends the document's description (model/document.hpp) one
// token at a time: an object's members and the catalogue entries it holds,
// an array's count, a derived member's source by its rule.
//
// The pointers of source members, the only ones a model can be set by:
//   /header/version_word              a value of the header or the globals
//   /globals/pitch                    (a labelled one also as .../value)
//   /globals/enc_map/3                an element of an array
//   /globals/trem_depth/1/2           an element of a grid (row, column)
//   /globals/enc_map                  a whole array or grid (target whole)
//   /globals/unused_52641_56615/59    a byte of an unused range
//   /globals/model_name               a text field's text (also .../text)
//   /globals/model_name/after_zero    the bytes behind a text's zero
//   /globals/model_name/after_zero/3  one of them (target after_zero, index_count 1)
//   /header/scope/pitch_bit           a scope flag
//   /header/scope_unnamed_bits/5      the bits of a scope byte that carry no flag
//   /sections/1/stops/4/voice/volumes/1     a voice record member (either view)
//   /sections/1/stops/4/panning/ext_pan/1   a stop's panning, by output
// Section and stop numbers are the document's array indices, from 0.
//
// Every other member of the document is derived: resolve() says so and
// names the source member that sets it ("/globals/pitch/label" is set by
// "/globals/pitch/value"), or that it is not part of the model at all
// ("/files", "/sections/0/name"). A pointer that names nothing gives a
// problem with the nearest names ("no field /globals/temperament; did you
// mean /globals/temperament_idx?").
//
// Use:
//   const pointer::resolution r = pointer::resolve("/globals/enc_map/3");
//   if (r.status == pointer::status::source && r.where.kind == pointer::target_kind::element)
//       pointer::put_element(model, r.where, -1);
#pragma once

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/image.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::pointer {

enum class target_kind : std::uint8_t {
    element,       // one element of a value entry or a byte of an unused range
    whole,         // every element of an entry of more than one (an array, a grid, a range)
    text,          // a text field's text
    after_zero,    // the bytes of a text field behind its first zero (index_count 1: byte index[0])
    scope_flag,    // one named bit of scope_bits
    scope_unnamed, // the bits of scope byte `index[0]` that carry no flag
};

// What a source pointer names.
struct target {
    target_kind kind = target_kind::element;
    const catalogue_entry* entry = nullptr; // nullptr for scope_flag and scope_unnamed
    int section = -1;                       // voice and per-stop entries: 0 to 7
    int stop = -1;                          // 0 to 31
    int index_count = 0;                    // element: the indices given (0, 1 or 2)
    std::array<std::size_t, 2> index{};     // element (i, j); per-stop: index[0] the output
    const scope_flag* flag = nullptr;
    bool value_member = false; // the pointer ended in "/value"
};

enum class status : std::uint8_t {
    source,  // where names a source member
    derived, // a derived member: problem says so, source names what sets it (may be empty)
    unknown, // no member: problem says so, with the nearest names
};

struct resolution {
    status state = status::unknown;
    target where;
    std::string source;  // derived: the pointer of the source member, or "" when none
    std::string problem; // derived and unknown: the sentence, without the program's name
};

// Every text of a problem that comes from the pointer is shown in the text
// policy's message form (output/text_policy.hpp).
resolution resolve(std::string_view text);

// The target of a pointer that differs from one that resolve() read as
// `before` (a source member) only in its last token, `token`, where both
// name an element of one member by their last index (an element of an
// array or a grid, a byte behind a text's zero, a scope byte's unnamed
// bits): true, and out what resolve() gives, found without a descent. false
// when `before` names nothing by its last index, or token is no index
// within the member's bounds; resolve() then says what the pointer names.
// A reader of many pointers in the document's order (organdump-edit -f)
// reads most of them so.
bool resolve_sibling(const target& before, std::string_view token, target& out);

// The target of a pointer to a member of the object of fields that holds
// the source member `before` names (a stop's voice or panning, the
// globals; not the header), resolve() having read before_text as before:
// true, and out what resolve() gives for text, found from that object on.
// false when text names no source member there; resolve() then says what
// it names.
bool resolve_beside(const target& before, std::string_view before_text, std::string_view text,
                    target& out);

// The names nearest to name (at the least edit distance, at most three,
// none when even they are far), in the order of names; and the words that
// offer them: "did you mean A, B or C?", "" for none.
std::vector<std::string> nearest(std::string_view name, const std::vector<std::string>& names);
std::string did_you_mean(const std::vector<std::string>& near);

// The element (i, j) of an element target as numbers: rows and columns of
// its entry, by the target's region (a voice entry is one row of
// element_count(); a per-stop entry has one element per output).
std::size_t element_rows(const catalogue_entry& e);
std::size_t element_cols(const catalogue_entry& e);

// The absolute offset of an element target's element; of element (i, j) of
// the entry of a whole target at the target's stop.
std::size_t element_offset(const target& t);
std::size_t element_offset(const target& t, std::size_t i, std::size_t j);

// Reads or writes an element target's element with its entry's type; both
// stay inside the image (the resolver only gives elements of the entry).
std::int64_t element_value(const model_image& model, const target& t);
void put_element(model_image& model, const target& t, std::int64_t value);

// "a signed byte", "an unsigned byte", "a signed 16-bit number", ...
const char* type_words(value_type type);

// The mask of the bits of scope byte b that carry a flag.
std::uint8_t scope_flag_mask(std::size_t b);

// The pointer of a target, as resolve reads it: its stop's part, then the
// member and its indices ("/sections/1/stops/4/voice/volumes/1").
std::string pointer_text(const target& t);
// The pointer of stop (k, s): "/sections/1/stops/4".
std::string stop_pointer(int k, int s);

} // namespace organdump::pointer
