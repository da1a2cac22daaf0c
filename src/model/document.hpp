// The export document (organdump-json's), described once: every member's
// key and what it means, how the members nest, which are the source of
// the model's bytes and which are derived from a source (and from which),
// and what fills each object: fixed members, the entries of a catalogue
// list in one reading, the scope flags. Every program that walks the
// document walks this description with its own leaves: the export writes
// it, the layout and the schema describe it, the pointer resolver descends
// it one token at a time, the import reads it back, and the tests' whole
// parse holds the import to it.
//
// A description is a tree of nodes. A node is an object (its members, in
// the order the document writes them), an array (a count of one item), a
// choice (one of its alternatives: null or an object, or a reading of
// the voice record), the entries of a catalogue list spliced into the
// object that holds them, the scope flags, or a leaf. The catalogue
// entries' own values (a number, a labelled value, an array or a grid of
// them, a text, unused bytes) take their shape from the entry; the two
// objects they may be, labelled_value and text_value, are described here.
//
// Roles: a source member's bytes are the model's (or, for after_model,
// the file's after it); a derived member is made from a source, which its
// rule and set_by name, as a path from the nearest object above it that is
// not derived (a member of a derived object without a rule of its own is
// set as that object is); an outside member is no part of the model
// (provenance, the map, the problems, the places of a section or stop).
// Inside a member that is not a source no member is one, but for
// after_model in the outside model.
//
// Use:
//   for (const doc::member* m : doc::stop.members) ...
//   doc::find(doc::stop, "panning") == &doc::panning
//   doc::panning.key == "panning"
#pragma once

#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/load.hpp"
#include "model/voice.hpp"
#include "timbre_map/stop_table.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace organdump::doc {

// The document's format number: a change that a reader must know of
// raises it.
inline constexpr int format_number = 3;

inline constexpr std::int64_t no_bound = INT64_MIN;

enum class shape : std::uint8_t {
    object,      // members, in order; an entries member splices its list's entries in
    array,       // count (lo, hi) of items
    choice,      // one of choices
    entries,     // the entries of the catalogue list `list` (in `view` for the voice)
    scope_flags, // one boolean member per scope flag, in the flags' order
    constant,    // the integer const_number, of no declared type
    integer,     // from lo to hi; also null when nullable
    string,      // also null when nullable; matching pattern when there is one
    boolean,
    bytes,    // lo to hi bytes, as counted (an entry's width when count says so)
    words,    // one of words (or null when nullable)
    null,     // null, as an alternative of a choice
    label,    // a labelled value's label: one of the entry's table's texts, or null
    typed,    // a value the entry's type holds (labelled_value's value)
    catalogue // a catalogue entry's own value, shaped by the entry
};

enum class role : std::uint8_t {
    source,  // the model's bytes (after_model: the file's after them)
    derived, // made from a source: set_by says which
    outside, // no part of the model
};

// Which catalogue entries an entries node gives.
enum class list : std::uint8_t {
    none,
    header,        // the header's entries
    globals,       // the global area's entries of its own (not per stop)
    per_stop,      // a stop's elements of the per-stop arrays
    voice,         // a voice record's entries in one view
    section_view,  // element k of the global arrays whose indices name keyboard sections
    keyboard_view, // element k of those whose indices name physical keyboards
};

// How a derived member's source is found from its pointer.
enum class source_rule : std::uint8_t {
    none,           // a source, or outside (no source)
    sibling,        // set_by, from the object holding the member
    sibling_rest,   // set_by, then the pointer's tokens after the member
    global_element, // /globals/<the next token>/<the section's index>, then the rest
    program_pair,   // set_by with _0, or _1 for element 1 (the decoded program numbers)
    said,           // set_by, said as it is (no pointer)
};

// A count that depends on the catalogue entry that a node describes.
enum class count : std::uint8_t {
    fixed,          // lo and hi as given
    width,          // the entry's width in bytes
    width_less_one, // from 1 to the entry's width less one
};

struct member;

struct node {
    shape kind = shape::object;
    role r = role::source;
    const char* description = "";
    std::span<const member* const> members = {}; // object
    const node* items = nullptr;                 // array
    std::span<const node* const> choices = {};   // choice
    std::int64_t lo = no_bound;                  // integer bounds; array and bytes counts
    std::int64_t hi = no_bound;
    count counted = count::fixed;
    bool nullable = false;
    const char* pattern = nullptr;
    std::int64_t const_number = no_bound;
    std::span<const char* const> words = {};
    list from = list::none;                               // entries
    layout::voice_view view = layout::voice_view::common; // entries of list::voice
    // An object of the model's fields (the document's top, the header, the
    // globals): a name it lacks is called a field, and only its source
    // members are offered for it; another object offers every member.
    bool of_fields = false;
};

struct member {
    std::string_view key;
    node value;
    source_rule rule = source_rule::none;
    const char* set_by = nullptr;
    // Only in a selected document (organdump-json --select).
    bool only_selected = false;
};

// The texts of the description hold no backslash and no double quote but
// where a schema writes them escaped, and no control byte.

// ---- Words --------------------------------------------------------------------

// The readings of a stop's voice record (its view), and their words.
inline constexpr layout::voice_view stop_views[] = {layout::voice_view::pm,
                                                    layout::voice_view::orchestra};
constexpr const char* view_word(layout::voice_view v) {
    return v == layout::voice_view::pm          ? "pm"
           : v == layout::voice_view::orchestra ? "orchestra"
                                                : "common";
}
inline constexpr const char* view_words[] = {view_word(stop_views[0]), view_word(stop_views[1])};

inline constexpr const char* voice_class_words[] = {
    voice_class_key(voice_class::empty), voice_class_key(voice_class::pm),
    voice_class_key(voice_class::single), voice_class_key(voice_class::layer),
    voice_class_key(voice_class::split)};

// The words of a timbre file's state; none has no word (null).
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
inline constexpr const char* file_state_texts[] = {
    file_state_words[0].word, file_state_words[1].word, file_state_words[2].word,
    file_state_words[3].word, file_state_words[4].word};
static_assert(std::size(file_state_texts) == std::size(file_state_words));

// The word of a timbre file's state, nullptr for none.
constexpr const char* file_state_text(timbre_file_state state) {
    for (const file_state_word& s : file_state_words) {
        if (s.state == state) {
            return s.word;
        }
    }
    return nullptr;
}

// ---- A catalogue entry's own values ---------------------------------------------

// A value of a field with a label table.
inline constexpr member value{
    "value",
    {.kind = shape::typed, .r = role::source, .description = "The stored number: the source."}};
inline constexpr member label{"label",
                              {.kind = shape::label,
                               .r = role::derived,
                               .description = "The label of the value in the field's table, null "
                                              "for a value the table does not hold."},
                              source_rule::sibling,
                              "value"};
inline constexpr const member* labelled_members[] = {&value, &label};
inline constexpr node labelled_value{
    .kind = shape::object, .r = role::source, .members = labelled_members};

// A text field.
inline constexpr member text{"text",
                             {.kind = shape::string,
                              .r = role::source,
                              .description = "The text up to the first zero byte, in the text "
                                             "form (\\xHH for an escaped byte, \\\\ for a "
                                             "backslash): a source."}};
inline constexpr node no_after_zero{.kind = shape::null,
                                    .description = "Every byte after the first zero is zero."};
inline constexpr node after_zero_bytes{.kind = shape::bytes,
                                       .r = role::source,
                                       .description = "The bytes after the first zero.",
                                       .counted = count::width_less_one};
inline constexpr const node* after_zero_choices[] = {&no_after_zero, &after_zero_bytes};
inline constexpr member after_zero{
    "after_zero",
    {.kind = shape::choice,
     .r = role::source,
     .description = "Every byte after the first zero byte, up to the field's end; null when they "
                    "are all zero or the text fills the field: a source.",
     .choices = after_zero_choices}};
inline constexpr member bytes{"bytes",
                              {.kind = shape::bytes,
                               .r = role::derived,
                               .description = "All the field's bytes.",
                               .counted = count::width},
                              source_rule::sibling,
                              "text"};
inline constexpr const member* text_members[] = {&text, &after_zero, &bytes};
inline constexpr node text_value{.kind = shape::object, .r = role::source, .members = text_members};

// ---- Provenance ------------------------------------------------------------------

inline constexpr member format{"organdump_json",
                               {.kind = shape::constant,
                                .r = role::outside,
                                .description = "The format number of this document: 3.",
                                .const_number = format_number}};
inline constexpr member program{"program",
                                {.kind = shape::string,
                                 .r = role::outside,
                                 .description = "The program that wrote the document."}};
inline constexpr member version{"version",
                                {.kind = shape::string,
                                 .r = role::outside,
                                 .description = "The version of the program that wrote it."}};

inline constexpr member file{"file",
                             {.kind = shape::string,
                              .r = role::outside,
                              .description = "The model file's name as given, in the text form "
                                             "(- for standard input)."}};
inline constexpr member size{"size",
                             {.kind = shape::integer,
                              .r = role::outside,
                              .description = "The model file's whole length in bytes.",
                              .lo = static_cast<std::int64_t>(model_size),
                              .hi = INT64_MAX}};
inline constexpr member sha256{"sha256",
                               {.kind = shape::string,
                                .r = role::outside,
                                .description = "SHA-256 of all the file's bytes, 64 hex digits.",
                                .pattern = "^[0-9a-f]{64}$"}};
inline constexpr member bytes_after_model{
    "bytes_after_model",
    {.kind = shape::integer,
     .r = role::derived,
     .description = "How many bytes the file holds after the model's 56616, 0 for none: derived "
                    "from after_model when it is an array.",
     .lo = 0,
     .hi = INT64_MAX},
    source_rule::sibling,
    "after_model"};
inline constexpr node no_after_model{
    .kind = shape::null, .description = "The document does not carry the bytes after the model."};
inline constexpr node after_model_bytes{.kind = shape::bytes,
                                        .r = role::source,
                                        .description = "The bytes after the model.",
                                        .lo = 0,
                                        .hi = static_cast<std::int64_t>(model_tail_limit)};
inline constexpr const node* after_model_choices[] = {&no_after_model, &after_model_bytes};
inline constexpr member after_model{
    "after_model",
    {.kind = shape::choice,
     .r = role::source,
     .description = "The bytes of the file after the model's 56616, which no field interprets ([] "
                    "for none): the source of what organdump-edit writes after the model; null "
                    "when the document does not carry them (more than 1048576, or a device read "
                    "no further than the model).",
     .choices = after_model_choices}};
static_assert(model_tail_limit == 1048576, "after_model's description says the limit");
inline constexpr const member* model_members[] = {&file, &size, &sha256, &bytes_after_model,
                                                  &after_model};
inline constexpr member model{"model",
                              {.kind = shape::object,
                               .r = role::outside,
                               .description = "The model file the document was made from.",
                               .members = model_members}};

inline constexpr node selected_pointer{
    .kind = shape::string, .r = role::outside, .description = "A JSON pointer given to --select."};
inline constexpr member selected{
    "selected",
    {.kind = shape::array,
     .r = role::outside,
     .description = "Only in a selected document (--select): the JSON pointers it was selected "
                    "by. Such a document is partial: it holds the provenance and the members at "
                    "those pointers, with null in the place of an array element left out.",
     .items = &selected_pointer,
     .lo = 1},
    source_rule::none,
    nullptr,
    true};

inline constexpr member timbres_dir{
    "timbres_dir",
    {.kind = shape::string,
     .r = role::outside,
     .description = "The timbres folder as given, or null without a map.",
     .nullable = true}};
inline constexpr member map_path{"map",
                                 {.kind = shape::string,
                                  .r = role::outside,
                                  .description = "The timbre map file as given, or null.",
                                  .nullable = true}};
inline constexpr const member* files_members[] = {&timbres_dir, &map_path};
inline constexpr member files{"files",
                              {.kind = shape::object,
                               .r = role::outside,
                               .description = "The timbre files read beside the model.",
                               .members = files_members}};

// ---- The header ---------------------------------------------------------------------

// The header's entries; scope_bits among them is derived from the flags
// and the unnamed bits, which follow.
inline constexpr member header_entries{
    "", {.kind = shape::entries, .r = role::source, .from = list::header}};
inline constexpr member header_version{
    "version",
    {.kind = shape::integer,
     .r = role::derived,
     .description = "The version number: version_word without its low byte.",
     .lo = 0,
     .hi = 0xFFFFFF},
    source_rule::sibling,
    "version_word"};
inline constexpr member scope{"scope",
                              {.kind = shape::scope_flags,
                               .r = role::source,
                               .description = "The scope flags, each the source of its bit."}};
inline constexpr member scope_unnamed_bits{
    "scope_unnamed_bits",
    {.kind = shape::bytes,
     .r = role::source,
     .description = "The 6 scope bytes with only the bits that carry no flag: the source of those "
                    "bits.",
     .lo = static_cast<std::int64_t>(layout::scope_bits.rows),
     .hi = static_cast<std::int64_t>(layout::scope_bits.rows)}};
// What sets the scope bytes, which the header's entries hold derived.
inline constexpr const char* scope_bits_set_by =
    "/header/scope/<flag> and /header/scope_unnamed_bits";
// Whether a header entry is the scope bytes, which the header's fixed
// source members (the flags and the unnamed bits) set.
constexpr bool set_by_scope(const layout::catalogue_entry& e) {
    return e.region == layout::entry_region::header && e.offset == layout::scope_bits.offset;
}
inline constexpr const member* header_members[] = {&header_entries, &header_version, &scope,
                                                   &scope_unnamed_bits};
inline constexpr member header{"header",
                               {.kind = shape::object,
                                .r = role::source,
                                .description = "The model header (bytes 0 to 23).",
                                .members = header_members,
                                .of_fields = true}};

// ---- The globals ----------------------------------------------------------------------

inline constexpr member global_entries{
    "", {.kind = shape::entries, .r = role::source, .from = list::globals}};
inline constexpr const member* globals_members[] = {&global_entries};
inline constexpr member globals{"globals",
                                {.kind = shape::object,
                                 .r = role::source,
                                 .description = "The global settings area (bytes 49176 to 56615).",
                                 .members = globals_members,
                                 .of_fields = true}};

// ---- A stop ------------------------------------------------------------------------------

// The place of a stop or section in its list, and the number people read.
constexpr member place_index(std::size_t count) {
    return {"index",
            {.kind = shape::integer,
             .r = role::outside,
             .description = "The place in its list, from 0.",
             .lo = 0,
             .hi = static_cast<std::int64_t>(count) - 1}};
}
constexpr member place_number(std::size_t count) {
    return {"number",
            {.kind = shape::integer,
             .r = role::outside,
             .description = "The number people read: index + 1.",
             .lo = 1,
             .hi = static_cast<std::int64_t>(count)}};
}
inline constexpr member stop_index = place_index(layout::stops_per_keyboard);
inline constexpr member stop_number = place_number(layout::stops_per_keyboard);
inline constexpr member stop_voice_class{"voice_class",
                                         {.kind = shape::words,
                                          .r = role::derived,
                                          .description = "The stop's voice class.",
                                          .words = voice_class_words},
                                         source_rule::sibling,
                                         "voice/voice_kind"};
inline constexpr member view{"view",
                             {.kind = shape::words,
                              .r = role::derived,
                              .description = "The reading of the voice record that voice shows.",
                              .words = view_words},
                             source_rule::sibling,
                             "voice/voice_kind"};

// The voice record's members in each reading.
inline constexpr const char* voice_description =
    "The voice record's members in the stop's own view: the source of the record's 192 bytes.";
inline constexpr node pm_voice{.kind = shape::entries,
                               .r = role::source,
                               .description = voice_description,
                               .from = list::voice,
                               .view = layout::voice_view::pm};
inline constexpr node orchestra_voice{.kind = shape::entries,
                                      .r = role::source,
                                      .description = voice_description,
                                      .from = list::voice,
                                      .view = layout::voice_view::orchestra};
inline constexpr const node* voice_choices[] = {&pm_voice, &orchestra_voice};
static_assert(std::size(voice_choices) == std::size(stop_views));
inline constexpr member voice{"voice",
                              {.kind = shape::choice,
                               .r = role::source,
                               .description = voice_description,
                               .choices = voice_choices}};

inline constexpr node program_number{.kind = shape::integer,
                                     .r = role::derived,
                                     .description = "A program number.",
                                     .lo = 0,
                                     .hi = 127};
inline constexpr member program_numbers{
    "program",
    {.kind = shape::array,
     .r = role::derived,
     .description = "The program numbers of pg_0 and pg_1, bit 7 off.",
     .items = &program_number,
     .lo = 2,
     .hi = 2},
    source_rule::program_pair,
    "voice/pg"};
// A note of a decoded range: a stored byte with up to 30 added. Each is
// set as decoded is, by the voice member of its name.
inline constexpr std::int64_t lowest_note = -128;
inline constexpr std::int64_t highest_note = 127 + 30;
constexpr member decoded_note(std::string_view key, const char* description) {
    return {key,
            {.kind = shape::integer,
             .r = role::derived,
             .description = description,
             .lo = lowest_note,
             .hi = highest_note}};
}
inline constexpr member note_range_from =
    decoded_note("note_range_from", "The PM range's first note.");
inline constexpr member note_range_to = decoded_note("note_range_to", "The PM range's last note.");
inline constexpr member swl_range_from =
    decoded_note("swl_range_from", "The swell range's first note.");
inline constexpr member swl_range_to = decoded_note("swl_range_to", "The swell range's last note.");
inline constexpr const member* decoded_members[] = {&program_numbers, &note_range_from,
                                                    &note_range_to, &swl_range_from, &swl_range_to};
// A member of decoded is set by the voice member of the same name (the
// program numbers by pg_0 and pg_1): "decoded" + rest is "voice" + rest.
inline constexpr member decoded{"decoded",
                                {.kind = shape::object,
                                 .r = role::derived,
                                 .description = "Values decoded from the voice record.",
                                 .members = decoded_members},
                                source_rule::sibling_rest,
                                "voice"};

inline constexpr member panning{
    "panning",
    {.kind = shape::entries,
     .r = role::source,
     .description = "The stop's elements of the per-stop arrays: the source of those bytes.",
     .from = list::per_stop}};
inline constexpr member record_bytes{"record_bytes",
                                     {.kind = shape::bytes,
                                      .r = role::derived,
                                      .description = "The voice record's 192 bytes.",
                                      .lo = static_cast<std::int64_t>(layout::voice_record_size),
                                      .hi = static_cast<std::int64_t>(layout::voice_record_size)},
                                     source_rule::sibling,
                                     "voice"};

// What the timbre map says of a stop.
inline constexpr member short_name{
    "short_name", {.kind = shape::string, .r = role::outside, .description = "The short name."}};
inline constexpr member long_name{
    "long_name", {.kind = shape::string, .r = role::outside, .description = "The long name."}};
inline constexpr member tag_char{
    "tag_char",
    {.kind = shape::string, .r = role::outside, .description = "The tag character, or empty."}};
constexpr node map_byte(const char* description) {
    return {
        .kind = shape::integer, .r = role::outside, .description = description, .lo = 0, .hi = 255};
}
constexpr node map_word(const char* description) {
    return {.kind = shape::integer,
            .r = role::outside,
            .description = description,
            .lo = 0,
            .hi = UINT32_MAX};
}
inline constexpr member editor_idx{"editor_idx", map_byte("The editor index.")};
inline constexpr member hex_a{"hex_a", map_byte("The first hexadecimal value.")};
inline constexpr member hex_b{"hex_b", map_byte("The second hexadecimal value.")};
inline constexpr member num_a{"num_a", map_byte("The first number.")};
inline constexpr member num_b{"num_b", map_byte("The second number.")};
inline constexpr member hex_word{"hex_word", map_word("The hexadecimal word.")};
inline constexpr member alt_count{"alt_count", map_byte("Alternatives of the stop.")};
inline constexpr member file_alt_count{"file_alt_count", map_byte("Timbre-file alternatives.")};
inline constexpr member orch_alt_count{"orch_alt_count", map_byte("Orchestra alternatives.")};
inline constexpr member dual_orch_alt_count{"dual_orch_alt_count",
                                            map_byte("Split and layer orchestra alternatives.")};
inline constexpr member orch_slot{"orch_slot", map_byte("The orchestra slot.")};
inline constexpr member dual_orch_slot{"dual_orch_slot", map_byte("The second orchestra slot.")};

// An alternative voice of a map's stop.
inline constexpr member file_name{
    "file_name",
    {.kind = shape::string, .r = role::outside, .description = "The timbre file's name."}};
inline constexpr member timbre_id{"timbre_id", map_word("The timbre id.")};
inline constexpr member timbre_class{"timbre_class", map_byte("Byte 2 of the timbre id.")};
inline constexpr member file_state{
    "file_state",
    {.kind = shape::words,
     .r = role::outside,
     .description = "What became of the timbre file: read, missing, short (under 256 bytes), "
                    "not_regular (a folder, FIFO or device), unreadable; null for an orchestra "
                    "voice.",
     .nullable = true,
     .words = file_state_texts}};
inline constexpr member timbre_type{"timbre_type", map_byte("The timbre type.")};
inline constexpr member timbre_info{"timbre_info",
                                    {.kind = shape::bytes,
                                     .r = role::outside,
                                     .description = "Timbre header bytes 4 to 15.",
                                     .lo = 12,
                                     .hi = 12}};
inline constexpr member param_20{"param_20", map_byte("The low byte of the header's param_20.")};
inline constexpr member param_28_class{"param_28_class", map_byte("The class of param_28.")};
inline constexpr member type2_data{"type2_data",
                                   {.kind = shape::bytes,
                                    .r = role::outside,
                                    .description = "Timbre header bytes 105 to 176.",
                                    .lo = 72,
                                    .hi = 72}};
inline constexpr const member* alternative_members[] = {
    &short_name,  &file_name,   &timbre_id, &timbre_class,   &file_state,
    &timbre_type, &timbre_info, &param_20,  &param_28_class, &type2_data};
inline constexpr node alternative{.kind = shape::object,
                                  .r = role::outside,
                                  .description = "An alternative voice.",
                                  .members = alternative_members};
inline constexpr member alternatives{"alternatives",
                                     {.kind = shape::array,
                                      .r = role::outside,
                                      .description = "The stop's alternative voices.",
                                      .items = &alternative}};
inline constexpr const member* map_stop_members[] = {&short_name,
                                                     &long_name,
                                                     &tag_char,
                                                     &editor_idx,
                                                     &hex_a,
                                                     &hex_b,
                                                     &num_a,
                                                     &num_b,
                                                     &hex_word,
                                                     &alt_count,
                                                     &file_alt_count,
                                                     &orch_alt_count,
                                                     &dual_orch_alt_count,
                                                     &orch_slot,
                                                     &dual_orch_slot,
                                                     &alternatives};
inline constexpr node no_map_stop{.kind = shape::null,
                                  .description = "A slot the map does not name, or no map."};
inline constexpr node map_stop{.kind = shape::object,
                               .r = role::outside,
                               .description = "The map's stop.",
                               .members = map_stop_members};
inline constexpr const node* stop_map_choices[] = {&no_map_stop, &map_stop};
inline constexpr member stop_map{"map",
                                 {.kind = shape::choice,
                                  .r = role::outside,
                                  .description = "What the timbre map says of the stop, or null.",
                                  .choices = stop_map_choices}};

inline constexpr const member* stop_members[] = {&stop_index, &stop_number,  &stop_voice_class,
                                                 &view,       &voice,        &decoded,
                                                 &panning,    &record_bytes, &stop_map};
inline constexpr node stop{
    .kind = shape::object, .r = role::source, .description = "A stop.", .members = stop_members};

// ---- A section -------------------------------------------------------------------------

inline constexpr member section_index = place_index(layout::keyboard_count);
inline constexpr member section_number = place_number(layout::keyboard_count);
inline constexpr member section_name{
    "name",
    {.kind = shape::string,
     .r = role::outside,
     .description = "The section's name, from the map or the keyboard's."}};
inline constexpr member keyboard{"keyboard",
                                 {.kind = shape::entries,
                                  .r = role::derived,
                                  .description = "This section's elements of the per-section "
                                                 "global arrays (the source is under globals).",
                                  .from = list::section_view},
                                 source_rule::global_element};
inline constexpr const char* physical_keyboard_description =
    "This keyboard's elements of the per-keyboard global arrays (sections 0 to 5), or null.";
inline constexpr node no_physical_keyboard{
    .kind = shape::null, .description = "Sections 6 and 7 have no physical keyboard."};
inline constexpr node physical_keyboard_view{.kind = shape::entries,
                                             .r = role::derived,
                                             .description = physical_keyboard_description,
                                             .from = list::keyboard_view};
inline constexpr const node* physical_keyboard_choices[] = {&no_physical_keyboard,
                                                            &physical_keyboard_view};
inline constexpr member physical_keyboard{"physical_keyboard",
                                          {.kind = shape::choice,
                                           .r = role::derived,
                                           .description = physical_keyboard_description,
                                           .choices = physical_keyboard_choices},
                                          source_rule::global_element};
inline constexpr member stops{"stops",
                              {.kind = shape::array,
                               .r = role::source,
                               .description = "The section's 32 stops.",
                               .items = &stop,
                               .lo = static_cast<std::int64_t>(layout::stops_per_keyboard),
                               .hi = static_cast<std::int64_t>(layout::stops_per_keyboard)}};
static_assert(layout::stops_per_keyboard == 32, "stops' description says the count");
inline constexpr const member* section_members[] = {
    &section_index, &section_number, &section_name, &keyboard, &physical_keyboard, &stops};
inline constexpr node section{.kind = shape::object,
                              .r = role::source,
                              .description = "A keyboard section.",
                              .members = section_members};
inline constexpr member sections{"sections",
                                 {.kind = shape::array,
                                  .r = role::source,
                                  .description = "The 8 keyboard sections.",
                                  .items = &section,
                                  .lo = static_cast<std::int64_t>(layout::keyboard_count),
                                  .hi = static_cast<std::int64_t>(layout::keyboard_count)}};
static_assert(layout::keyboard_count == 8, "sections' description says the count");

// ---- The map ------------------------------------------------------------------------------

inline constexpr member sections_read{"sections_read",
                                      {.kind = shape::integer,
                                       .r = role::outside,
                                       .description = "SECTION_INFO lines read.",
                                       .lo = 0,
                                       .hi = static_cast<std::int64_t>(layout::keyboard_count)}};
inline constexpr node a_section_name{
    .kind = shape::string, .r = role::outside, .description = "A section name."};
inline constexpr member section_names{"section_names",
                                      {.kind = shape::array,
                                       .r = role::outside,
                                       .description = "The sections' names in the map.",
                                       .items = &a_section_name}};
inline constexpr node a_stop_count{.kind = shape::integer,
                                   .r = role::outside,
                                   .description = "A stop count.",
                                   .lo = 0,
                                   .hi = UINT32_MAX};
inline constexpr member stop_counts{"stop_counts",
                                    {.kind = shape::array,
                                     .r = role::outside,
                                     .description = "The sections' stop counts.",
                                     .items = &a_stop_count}};
inline constexpr member next_orch_slot{"next_orch_slot", map_byte("The next orchestra slot.")};
inline constexpr member line{"line",
                             {.kind = shape::integer,
                              .r = role::outside,
                              .description = "The map's line (from 1) that drew the message; 0 "
                                             "for none, such as the map's end.",
                              .lo = 0,
                              .hi = INT32_MAX}};
inline constexpr member error{"error",
                              {.kind = shape::boolean,
                               .r = role::outside,
                               .description = "Whether the reading stopped here."}};
inline constexpr member message_text{
    "text", {.kind = shape::string, .r = role::outside, .description = "The message."}};
inline constexpr const member* message_members[] = {&line, &error, &message_text};
inline constexpr node message{.kind = shape::object,
                              .r = role::outside,
                              .description = "A message.",
                              .members = message_members};
inline constexpr member messages{"messages",
                                 {.kind = shape::array,
                                  .r = role::outside,
                                  .description = "The map reader's warnings and errors.",
                                  .items = &message}};
inline constexpr const member* map_members[] = {&sections_read, &section_names, &stop_counts,
                                                &next_orch_slot, &messages};
inline constexpr node no_map{.kind = shape::null, .description = "No timbre map was given."};
inline constexpr node map_read{.kind = shape::object,
                               .r = role::outside,
                               .description = "The timbre map as read.",
                               .members = map_members};
inline constexpr const node* map_choices[] = {&no_map, &map_read};
inline constexpr member map{"map",
                            {.kind = shape::choice,
                             .r = role::outside,
                             .description = "The timbre map, or null.",
                             .choices = map_choices}};

// ---- The problems ----------------------------------------------------------------------------

inline constexpr member path{"path",
                             {.kind = shape::string,
                              .r = role::outside,
                              .description = "The JSON pointer of the source member; \"\" for "
                                             "the file as a whole."}};
inline constexpr member problem_value{"value",
                                      {.kind = shape::integer,
                                       .r = role::outside,
                                       .description = "The value, or null for the file.",
                                       .nullable = true}};
inline constexpr member reason{
    "reason",
    {.kind = shape::string, .r = role::outside, .description = "Why it is a problem, in words."}};
inline constexpr const member* problem_members[] = {&path, &problem_value, &reason};
inline constexpr node problem{.kind = shape::object,
                              .r = role::outside,
                              .description = "A problem.",
                              .members = problem_members};
inline constexpr member problems{"problems",
                                 {.kind = shape::array,
                                  .r = role::outside,
                                  .description = "What the model holds that its readers cannot "
                                                 "name.",
                                  .items = &problem}};

// ---- The document ------------------------------------------------------------------------------

inline constexpr const member* document_members[] = {&format,   &program, &version, &model,
                                                     &selected, &files,   &header,  &globals,
                                                     &sections, &map,     &problems};
// What a selected document always holds: its provenance and its list.
inline constexpr const member* provenance[] = {&format, &program, &version, &model, &selected};

inline constexpr node whole{
    .kind = shape::object,
    .r = role::source,
    .description = "Everything an organ model file holds, as organdump-json writes it. Members "
                   "marked readOnly are derived; the others, the source members, alone make the "
                   "model's 56616 bytes (and after_model the bytes after them).",
    .members = document_members,
    .of_fields = true};

// A selected document (--select): its provenance, the document's first
// members, and beside them the members at its pointers; a reader tells it
// from a whole one by the member only_selected, the last of them.
inline constexpr node selected_document{
    .kind = shape::object,
    .r = role::outside,
    .description = "A selected document (organdump-json --select): partial, it holds the "
                   "provenance, its selected list and the members at those pointers.",
    .members = provenance};
inline constexpr const char* either_document =
    "A whole document, or, marked by its selected member, a selected one.";

// ---- Walking the description ------------------------------------------------

// The member of an object named key among its fixed members (entries are
// the catalogue's: find them there), or nullptr.
constexpr const member* find(const node& object, std::string_view key) {
    for (const member* m : object.members) {
        if (!m->key.empty() && m->key == key) {
            return m;
        }
    }
    return nullptr;
}

// The catalogue list that an entries node gives, and whether an entry is
// one of its members (the voice entries in the node's view).
constexpr std::span<const layout::catalogue_entry> catalogue_of(list l) {
    if (l == list::header) {
        return layout::header_entries;
    }
    return l == list::voice ? std::span<const layout::catalogue_entry>(layout::voice_entries)
                            : std::span<const layout::catalogue_entry>(layout::global_entries);
}
constexpr bool lists(const node& n, const layout::catalogue_entry& e) {
    switch (n.from) {
    case list::none:
        break;
    case list::header:
        return e.region == layout::entry_region::header;
    case list::globals:
        return e.region == layout::entry_region::global;
    case list::per_stop:
        return e.region == layout::entry_region::per_stop;
    case list::voice:
        return e.region == layout::entry_region::voice &&
               (e.view == layout::voice_view::common || e.view == n.view);
    case list::section_view:
    case list::keyboard_view:
        return e.kind == layout::entry_kind::value && e.region == layout::entry_region::global &&
               e.row_indices ==
                   (n.from == list::section_view ? indices::section : indices::keyboard);
    }
    return false;
}

// Whether a member's value is made from the model's bytes (or the file's
// after them), by its own role: a walk that reaches it has passed only
// sources on the way (roles_nest below holds that no source lies in
// another member, after_model aside).
constexpr bool is_source(const member& m) {
    return m.value.r == role::source;
}

// How many fixed members an object has (its entries members left out).
constexpr std::size_t fixed_count(const node& object) {
    std::size_t n = 0;
    for (const member* m : object.members) {
        n += m->key.empty() ? 0 : 1;
    }
    return n;
}

// ---- What the description holds true ------------------------------------------------------------

namespace proof {

constexpr bool keys_distinct(const node& object) {
    for (std::size_t i = 0; i < object.members.size(); ++i) {
        for (std::size_t j = i + 1; j < object.members.size(); ++j) {
            if (!object.members[i]->key.empty() &&
                object.members[i]->key == object.members[j]->key) {
                return false;
            }
        }
    }
    return true;
}

// Every derived member names its source, by a rule, unless its object is
// derived too (it is then set as its object is); a source or outside
// member has none.
constexpr bool sources_named(const node& object) {
    for (const member* m : object.members) {
        if (object.r == role::derived && m->rule == source_rule::none) {
            continue;
        }
        const bool derived = m->value.r == role::derived;
        const bool named = m->rule != source_rule::none &&
                           (m->rule == source_rule::global_element || m->set_by != nullptr);
        if (derived != named) {
            return false;
        }
    }
    return true;
}

// A source member lies only in a source object; each choice's
// alternatives and each array's items are of the member's role (a null
// alternative aside).
constexpr bool roles_nest(const node& n) {
    if (n.kind == shape::array && n.items != nullptr) {
        return n.items->r == n.r && roles_nest(*n.items);
    }
    for (const node* c : n.choices) {
        if (c->kind != shape::null && (c->r != n.r || !roles_nest(*c))) {
            return false;
        }
    }
    for (const member* m : n.members) {
        // The file's bytes after the model are the one source outside the
        // model's regions.
        const bool tail = m == &after_model;
        if ((m->value.r == role::source && n.r != role::source && !tail) || !roles_nest(m->value)) {
            return false;
        }
    }
    return true;
}

// A selected document's members are the whole's first ones, the last of
// them the one only_selected.
constexpr bool selected_prefix() {
    const std::size_t n = selected_document.members.size();
    if (n == 0 || n > whole.members.size() || !selected_document.members[n - 1]->only_selected) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (whole.members[i] != selected_document.members[i] ||
            (i + 1 < n && whole.members[i]->only_selected)) {
            return false;
        }
    }
    return true;
}

} // namespace proof

static_assert(proof::keys_distinct(whole) && proof::roles_nest(whole) && proof::selected_prefix());
static_assert(proof::keys_distinct(header.value) && proof::keys_distinct(stop) &&
              proof::keys_distinct(section) && proof::keys_distinct(map_stop) &&
              proof::keys_distinct(alternative) && proof::keys_distinct(decoded.value) &&
              proof::keys_distinct(model.value) && proof::keys_distinct(text_value) &&
              proof::keys_distinct(labelled_value));
static_assert(proof::sources_named(whole) && proof::sources_named(header.value) &&
              proof::sources_named(model.value) && proof::sources_named(section) &&
              proof::sources_named(stop) && proof::sources_named(decoded.value) &&
              proof::sources_named(text_value) && proof::sources_named(labelled_value));

} // namespace organdump::doc
