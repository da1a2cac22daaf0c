// The export's own members (everything that is not a field of the
// catalogue) under the names the export and the schema call them by: each
// is the document's description's (model/document.hpp), key and meaning.
// After them, the byte members of a map stop, in the document's order.
#pragma once

#include "model/document.hpp"
#include "timbre_map/stop_table.hpp"

#include <cstdint>
#include <string_view>

namespace organdump::json {

// A pair of views on text held elsewhere: neither part owns or copies characters, so the text must
// last as long as the pair is used. For the constexpr constants below the compiler enforces this,
// since a pointer in such a constant has to lead to static storage.
struct member_name {
    std::string_view key;
    const char* description;
};

// Takes the key from the member itself and the description from its value part, and leaves the
// rest of the value behind. It must stay constexpr, because its results initialise constexpr
// constants.
constexpr member_name name_of(const doc::member& m) {
    return {m.key, m.value.description};
}

namespace names {

// Inline makes each constant one object for the whole program, so its address is the same in every
// source file that includes this header; the byte tables below rely on such addresses. The key
// written out is the one held by the doc member on the right, not the C++ name on the left, so
// renaming a constant here leaves the document unchanged.
inline constexpr member_name format = name_of(doc::format);
inline constexpr member_name program = name_of(doc::program);
inline constexpr member_name version = name_of(doc::version);
inline constexpr member_name model = name_of(doc::model);
inline constexpr member_name file = name_of(doc::file);
inline constexpr member_name size = name_of(doc::size);
inline constexpr member_name sha256 = name_of(doc::sha256);
inline constexpr member_name bytes_after_model = name_of(doc::bytes_after_model);
inline constexpr member_name after_model = name_of(doc::after_model);
inline constexpr member_name selected = name_of(doc::selected);
inline constexpr member_name files = name_of(doc::files);
inline constexpr member_name timbres_dir = name_of(doc::timbres_dir);
inline constexpr member_name map_path = name_of(doc::map_path);
inline constexpr member_name header = name_of(doc::header);
inline constexpr member_name globals = name_of(doc::globals);
inline constexpr member_name sections = name_of(doc::sections);
inline constexpr member_name problems = name_of(doc::problems);
inline constexpr member_name header_version = name_of(doc::header_version);
inline constexpr member_name scope = name_of(doc::scope);
inline constexpr member_name scope_unnamed_bits = name_of(doc::scope_unnamed_bits);
inline constexpr member_name value = name_of(doc::value);
inline constexpr member_name label = name_of(doc::label);
inline constexpr member_name text = name_of(doc::text);
inline constexpr member_name after_zero = name_of(doc::after_zero);
inline constexpr member_name bytes = name_of(doc::bytes);
// Here and in the next lines the C++ name is shorter than that of the doc member it stands for:
// index, number and name come from stop_index, stop_number and section_name. Look up the
// right-hand side to find which description a constant carries.
inline constexpr member_name index = name_of(doc::stop_index);
inline constexpr member_name number = name_of(doc::stop_number);
inline constexpr member_name name = name_of(doc::section_name);
inline constexpr member_name keyboard = name_of(doc::keyboard);
inline constexpr member_name physical_keyboard = name_of(doc::physical_keyboard);
inline constexpr member_name stops = name_of(doc::stops);
inline constexpr member_name voice_class = name_of(doc::stop_voice_class);
inline constexpr member_name view = name_of(doc::view);
inline constexpr member_name voice = name_of(doc::voice);
inline constexpr member_name decoded = name_of(doc::decoded);
inline constexpr member_name program_numbers = name_of(doc::program_numbers);
inline constexpr member_name note_range_from = name_of(doc::note_range_from);
inline constexpr member_name note_range_to = name_of(doc::note_range_to);
inline constexpr member_name swl_range_from = name_of(doc::swl_range_from);
inline constexpr member_name swl_range_to = name_of(doc::swl_range_to);
inline constexpr member_name panning = name_of(doc::panning);
inline constexpr member_name record_bytes = name_of(doc::record_bytes);
inline constexpr member_name stop_map = name_of(doc::stop_map);
inline constexpr member_name sections_read = name_of(doc::sections_read);
inline constexpr member_name section_names = name_of(doc::section_names);
inline constexpr member_name stop_counts = name_of(doc::stop_counts);
inline constexpr member_name next_orch_slot = name_of(doc::next_orch_slot);
inline constexpr member_name messages = name_of(doc::messages);
inline constexpr member_name line = name_of(doc::line);
inline constexpr member_name error = name_of(doc::error);
// A constant apart from names::text, with the description of its own doc member. Two constants may
// hold equal keys without harm, but their C++ names must differ within this namespace.
inline constexpr member_name message_text = name_of(doc::message_text);
inline constexpr member_name short_name = name_of(doc::short_name);
inline constexpr member_name long_name = name_of(doc::long_name);
inline constexpr member_name tag_char = name_of(doc::tag_char);
inline constexpr member_name editor_idx = name_of(doc::editor_idx);
inline constexpr member_name hex_a = name_of(doc::hex_a);
inline constexpr member_name hex_b = name_of(doc::hex_b);
inline constexpr member_name num_a = name_of(doc::num_a);
inline constexpr member_name num_b = name_of(doc::num_b);
// In neither byte table below: it marks the place between them, so code that walks both tables has
// to write this member itself after the first and before the second.
inline constexpr member_name hex_word = name_of(doc::hex_word);
inline constexpr member_name alt_count = name_of(doc::alt_count);
inline constexpr member_name file_alt_count = name_of(doc::file_alt_count);
inline constexpr member_name orch_alt_count = name_of(doc::orch_alt_count);
inline constexpr member_name dual_orch_alt_count = name_of(doc::dual_orch_alt_count);
inline constexpr member_name orch_slot = name_of(doc::orch_slot);
inline constexpr member_name dual_orch_slot = name_of(doc::dual_orch_slot);
inline constexpr member_name alternatives = name_of(doc::alternatives);
inline constexpr member_name file_name = name_of(doc::file_name);
inline constexpr member_name timbre_id = name_of(doc::timbre_id);
inline constexpr member_name timbre_class = name_of(doc::timbre_class);
inline constexpr member_name file_state = name_of(doc::file_state);
inline constexpr member_name timbre_type = name_of(doc::timbre_type);
inline constexpr member_name timbre_info = name_of(doc::timbre_info);
inline constexpr member_name param_20 = name_of(doc::param_20);
inline constexpr member_name param_28_class = name_of(doc::param_28_class);
inline constexpr member_name type2_data = name_of(doc::type2_data);
inline constexpr member_name path = name_of(doc::path);
inline constexpr member_name problem_value = name_of(doc::problem_value);
inline constexpr member_name reason = name_of(doc::reason);

} // namespace names

using doc::file_state_word;
using doc::file_state_words;
using doc::stop_views;
using doc::view_word;

// The byte members of a map stop: those before hex_word, and those after it.
struct stop_byte {
    // Points at one of the constants above rather than copying it. Those have static storage, so
    // the pointer stays good for the whole run, and no row below leaves it null.
    const member_name* name;
    // A pointer to member, applied to a stop as stop.*field: in the row of hex_a it reads that
    // stop's hex_a. Its type admits std::uint8_t fields alone, so a wider field put in a table
    // fails to compile.
    std::uint8_t stop_entry::*field;
};
// Row order is output order for code that loops over the table, so moving a row moves the member
// in the document. Each row must name the same member twice, as key and as field: the fields share
// one type, so a row that paired hex_a's key with hex_b would still compile.
inline constexpr stop_byte stop_bytes_before_word[] = {
    {&names::editor_idx, &stop_entry::editor_idx},
    {&names::hex_a, &stop_entry::hex_a},
    {&names::hex_b, &stop_entry::hex_b},
    {&names::num_a, &stop_entry::num_a},
    {&names::num_b, &stop_entry::num_b}};
// The six rows that follow hex_word, under the same rules as the table before. A new byte member
// goes into the table on its own side of hex_word, and needs its constant in names first, since
// the row takes that constant's address.
inline constexpr stop_byte stop_bytes_after_word[] = {
    {&names::alt_count, &stop_entry::alt_count},
    {&names::file_alt_count, &stop_entry::file_alt_count},
    {&names::orch_alt_count, &stop_entry::orch_alt_count},
    {&names::dual_orch_alt_count, &stop_entry::dual_orch_alt_count},
    {&names::orch_slot, &stop_entry::orch_slot},
    {&names::dual_orch_slot, &stop_entry::dual_orch_slot}};

} // namespace organdump::json
