// The names of the export's own members (everything that is not a field of
// the catalogue) with what each one means: the export writes them, the
// schema describes them, each from this one spelling. After them, the
// lists and words both take from here: which global arrays a section
// shows, the views of a stop, the byte members of a map stop and the words
// of a timbre file's state.
#pragma once

#include "model/catalogue.hpp"
#include "model/layout.hpp"
#include "timbre_map/stop_table.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump::json {

struct member_name {
    std::string_view key;
    const char* description;
};

namespace names {

// Provenance.
inline constexpr member_name format{"organdump_json", "The format number of this document: 3."};
inline constexpr member_name program{"program", "The program that wrote the document."};
inline constexpr member_name version{"version", "The version of the program that wrote it."};
inline constexpr member_name model{"model", "The model file the document was made from."};
inline constexpr member_name file{"file", "The model file's name as given, in the text form "
                                          "(- for standard input)."};
inline constexpr member_name size{"size", "The model file's whole length in bytes."};
inline constexpr member_name sha256{"sha256", "SHA-256 of all the file's bytes, 64 hex digits."};
inline constexpr member_name bytes_after_model{
    "bytes_after_model", "How many bytes the file holds after the model's 56616, 0 for none: "
                         "derived from after_model when it is an array."};
inline constexpr member_name after_model{
    "after_model", "The bytes of the file after the model's 56616, which no field interprets "
                   "([] for none): the source of what organdump-edit writes after the model; "
                   "null when the document does not carry them (more than 1048576, or a "
                   "device read no further than the model)."};
inline constexpr member_name selected{
    "selected", "Only in a selected document (--select): the JSON pointers it was selected by. "
                "Such a document is partial: it holds the provenance and the members at those "
                "pointers, with null in the place of an array element left out."};
inline constexpr member_name files{"files", "The timbre files read beside the model."};
inline constexpr member_name timbres_dir{"timbres_dir",
                                         "The timbres folder as given, or null without a map."};
inline constexpr member_name map_path{"map", "The timbre map file as given, or null."};

// The regions of the model.
inline constexpr member_name header{"header", "The model header (bytes 0 to 23)."};
inline constexpr member_name globals{"globals", "The global settings area (bytes 49176 to 56615)."};
inline constexpr member_name sections{"sections", "The 8 keyboard sections."};
inline constexpr member_name problems{"problems",
                                      "What the model holds that its readers cannot name."};

// Header members of the export's own.
inline constexpr member_name header_version{"version",
                                            "The version number: version_word without its low "
                                            "byte."};
inline constexpr member_name scope{"scope", "The scope flags, each the source of its bit."};
inline constexpr member_name scope_unnamed_bits{
    "scope_unnamed_bits",
    "The 6 scope bytes with only the bits that carry no flag: the source of those bits."};

// Values.
inline constexpr member_name value{"value", "The stored number: the source."};
inline constexpr member_name label{"label",
                                   "The label of the value in the field's table, null for a "
                                   "value the table does not hold."};
inline constexpr member_name text{"text",
                                  "The text up to the first zero byte, in the text form "
                                  "(\\xHH for an escaped byte, \\\\ for a backslash): a source."};
inline constexpr member_name after_zero{
    "after_zero", "Every byte after the first zero byte, up to the field's end; null when they "
                  "are all zero or the text fills the field: a source."};
inline constexpr member_name bytes{"bytes", "All the field's bytes."};

// Sections and stops.
inline constexpr member_name index{"index", "The place in its list, from 0."};
inline constexpr member_name number{"number", "The number people read: index + 1."};
inline constexpr member_name name{"name", "The section's name, from the map or the keyboard's."};
inline constexpr member_name keyboard{"keyboard",
                                      "This section's elements of the per-section global arrays "
                                      "(the source is under globals)."};
inline constexpr member_name physical_keyboard{
    "physical_keyboard", "This keyboard's elements of the per-keyboard global arrays (sections "
                         "0 to 5), or null."};
inline constexpr member_name stops{"stops", "The section's 32 stops."};
inline constexpr member_name voice_class{"voice_class", "The stop's voice class."};
inline constexpr member_name view{"view", "The reading of the voice record that voice shows."};
inline constexpr member_name voice{"voice", "The voice record's members in the stop's own view: "
                                            "the source of the record's 192 bytes."};
inline constexpr member_name decoded{"decoded", "Values decoded from the voice record."};
inline constexpr member_name program_numbers{"program",
                                             "The program numbers of pg_0 and pg_1, bit 7 off."};
inline constexpr member_name note_range_from{"note_range_from", "The PM range's first note."};
inline constexpr member_name note_range_to{"note_range_to", "The PM range's last note."};
inline constexpr member_name swl_range_from{"swl_range_from", "The swell range's first note."};
inline constexpr member_name swl_range_to{"swl_range_to", "The swell range's last note."};
inline constexpr member_name panning{"panning", "The stop's elements of the per-stop arrays: the "
                                                "source of those bytes."};
inline constexpr member_name record_bytes{"record_bytes", "The voice record's 192 bytes."};
inline constexpr member_name stop_map{"map", "What the timbre map says of the stop, or null."};

// The map.
inline constexpr member_name sections_read{"sections_read", "SECTION_INFO lines read."};
inline constexpr member_name section_names{"section_names", "The sections' names in the map."};
inline constexpr member_name stop_counts{"stop_counts", "The sections' stop counts."};
inline constexpr member_name next_orch_slot{"next_orch_slot", "The next orchestra slot."};
inline constexpr member_name messages{"messages", "The map reader's warnings and errors."};
inline constexpr member_name line{"line", "The map's line (from 1) that drew the message; 0 "
                                          "for none, such as the map's end."};
inline constexpr member_name error{"error", "Whether the reading stopped here."};
inline constexpr member_name message_text{"text", "The message."};

// A stop of the map and its alternatives.
inline constexpr member_name short_name{"short_name", "The short name."};
inline constexpr member_name long_name{"long_name", "The long name."};
inline constexpr member_name tag_char{"tag_char", "The tag character, or empty."};
inline constexpr member_name editor_idx{"editor_idx", "The editor index."};
inline constexpr member_name hex_a{"hex_a", "The first hexadecimal value."};
inline constexpr member_name hex_b{"hex_b", "The second hexadecimal value."};
inline constexpr member_name num_a{"num_a", "The first number."};
inline constexpr member_name num_b{"num_b", "The second number."};
inline constexpr member_name hex_word{"hex_word", "The hexadecimal word."};
inline constexpr member_name alt_count{"alt_count", "Alternatives of the stop."};
inline constexpr member_name file_alt_count{"file_alt_count", "Timbre-file alternatives."};
inline constexpr member_name orch_alt_count{"orch_alt_count", "Orchestra alternatives."};
inline constexpr member_name dual_orch_alt_count{"dual_orch_alt_count",
                                                 "Split and layer orchestra alternatives."};
inline constexpr member_name orch_slot{"orch_slot", "The orchestra slot."};
inline constexpr member_name dual_orch_slot{"dual_orch_slot", "The second orchestra slot."};
inline constexpr member_name alternatives{"alternatives", "The stop's alternative voices."};
inline constexpr member_name file_name{"file_name", "The timbre file's name."};
inline constexpr member_name timbre_id{"timbre_id", "The timbre id."};
inline constexpr member_name timbre_class{"timbre_class", "Byte 2 of the timbre id."};
inline constexpr member_name file_state{
    "file_state", "What became of the timbre file: read, missing, short (under 256 bytes), "
                  "not_regular (a folder, FIFO or device), unreadable; null for an orchestra "
                  "voice."};
inline constexpr member_name timbre_type{"timbre_type", "The timbre type."};
inline constexpr member_name timbre_info{"timbre_info", "Timbre header bytes 4 to 15."};
inline constexpr member_name param_20{"param_20", "The low byte of the header's param_20."};
inline constexpr member_name param_28_class{"param_28_class", "The class of param_28."};
inline constexpr member_name type2_data{"type2_data", "Timbre header bytes 105 to 176."};

// A problem.
inline constexpr member_name path{"path", "The JSON pointer of the source member; \"\" for the "
                                          "file as a whole."};
inline constexpr member_name problem_value{"value", "The value, or null for the file."};
inline constexpr member_name reason{"reason", "Why it is a problem, in words."};

} // namespace names

// What the export writes and the schema lists alike, in the document's order.

// The readings of a stop's voice record (view), and the word of a view.
inline constexpr voice_view stop_views[] = {voice_view::pm, voice_view::orchestra};
inline const char* view_word(voice_view v) {
    return v == voice_view::pm ? "pm" : v == voice_view::orchestra ? "orchestra" : "common";
}

// The byte members of a map stop: those before hex_word, and those after it.
struct stop_byte {
    const member_name* name;
    std::uint8_t stop_entry::*field;
};
inline constexpr stop_byte stop_bytes_before_word[] = {
    {&names::editor_idx, &stop_entry::editor_idx},
    {&names::hex_a, &stop_entry::hex_a},
    {&names::hex_b, &stop_entry::hex_b},
    {&names::num_a, &stop_entry::num_a},
    {&names::num_b, &stop_entry::num_b}};
inline constexpr stop_byte stop_bytes_after_word[] = {
    {&names::alt_count, &stop_entry::alt_count},
    {&names::file_alt_count, &stop_entry::file_alt_count},
    {&names::orch_alt_count, &stop_entry::orch_alt_count},
    {&names::dual_orch_alt_count, &stop_entry::dual_orch_alt_count},
    {&names::orch_slot, &stop_entry::orch_slot},
    {&names::dual_orch_slot, &stop_entry::dual_orch_slot}};

// The words of a timbre file's state (file_state); none has no word (null).
struct file_state_word {
    timbre_file_state state;
    const char* word;
};
inline constexpr file_state_word file_state_words[] = {
    {timbre_file_state::read, "read"},
    {timbre_file_state::missing, "missing"},
    {timbre_file_state::short_file, "short"},
    {timbre_file_state::not_regular, "not_regular"},
    {timbre_file_state::unreadable, "unreadable"}};

} // namespace organdump::json
