// The settings layer: what a stored value means, each rule once, for every
// output. The report prints through these functions, the page shows their
// meanings, and the comparison gives a side's meaning in its line. The
// properties that decide which rule a field follows are declared with the
// field (fields.def, field_props.hpp); the rules that several fields make
// together (the POLY form of an external panning, the bass source, the
// custom temperaments) are named here.
#pragma once

#include "model/keyboards.hpp"
#include "model/label_tables.hpp"
#include "model/layout.hpp"

#include <cstddef>
#include <cstdint>

namespace organdump {

// ---- Rules of one value, by the field's properties ----------------------

// The word of a choice field: zero_text for 0, other_text for any other
// value ("SIN" or "TRI", "MAIN" or "ANTI", "off" or "ON").
constexpr const char* choice_text(const field_props& p, std::int64_t v) {
    return v == 0 ? p.zero_text : p.other_text;
}

// The word of value v of choice field F; a field of another kind does not
// compile.
template <const auto& F> constexpr const char* choice_of(std::int64_t v) {
    static_assert(layout::props_of<F>().kind == meaning::choice,
                  "choice_of: the field's row declares no choice");
    return choice_text(layout::props_of<F>(), v);
}

// The label table that field F's row binds (fields.def); a field whose row
// binds none does not compile. The report's labels take their table from
// here (label_of, output/labels.hpp), so that a field and its table are
// named together once.
template <const auto& F> constexpr const label_table& labels_of() {
    static_assert(layout::entry_of<F>().labelled,
                  "labels_of: the field's row binds no label table");
    return *layout::entry_of<F>().labels;
}

// A quantity: v * scale + added, in the field's unit (25 in 10 ms steps is
// 250 msec; the E.M. impulse is 20 ms a step from 40 ms).
constexpr std::int64_t quantity_value(const field_props& p, std::int64_t v) {
    return v * p.scale + p.added;
}
template <const auto& F> constexpr int quantity_of(std::int64_t v) {
    static_assert(layout::props_of<F>().kind == meaning::quantity,
                  "quantity_of: the field's row declares no quantity");
    return static_cast<int>(quantity_value(layout::props_of<F>(), v));
}

// The keyboard section a keyboard number field names: v + added. The
// section may lie outside 0 to 7 (a damaged model); see names_keyboard for
// the values that name no keyboard by design.
constexpr std::int64_t section_number(const field_props& p, std::int64_t v) {
    return v + p.added;
}

// Whether a field holds a keyboard section number.
constexpr bool holds_keyboard(const field_props& p) {
    return p.kind == meaning::keyboard || p.kind == meaning::bass;
}

// Whether the value of a keyboard number field names a keyboard by design
// (the bass source's negative values do not).
constexpr bool names_keyboard(const field_props& p, std::int64_t v) {
    return holds_keyboard(p) && !(p.kind == meaning::bass && v < 0);
}

// The section that value v of keyboard number field F names.
template <const auto& F> constexpr int section_of(std::int64_t v) {
    static_assert(holds_keyboard(layout::props_of<F>()),
                  "section_of: the field's row declares no keyboard number");
    return static_cast<int>(section_number(layout::props_of<F>(), v));
}

// Whether a section number lies among the model's keyboard sections.
constexpr bool is_section(std::int64_t section) {
    return section >= 0 && section < static_cast<std::int64_t>(layout::keyboard_count);
}

// The bass source (ap_mode): P.A.P., the bass taken from the keyboards, or
// the bass of one keyboard section.
enum class bass_kind : std::uint8_t { pap, keyboards, section };
struct bass_source {
    bass_kind kind;
    int section; // kind section: the section number (maybe outside 0 to 7)
};
constexpr bass_source bass_of(int v) {
    if (v == -2) {
        return {bass_kind::pap, -1};
    }
    if (v == -1) {
        return {bass_kind::keyboards, -1};
    }
    return {bass_kind::section,
            static_cast<int>(section_number(layout::props_of<layout::ap_mode>(), v))};
}

// A note number's name and octave: note 60 is C_ in octave 4, 55 is G_ 3.
// The octave quotient truncates toward zero; a negative pitch class has no
// name (name nullptr).
struct note_value {
    int pitch_class;
    int octave;
    const char* name;
};
constexpr note_value note_of(int n) {
    const int q = n / 12; // truncates toward zero
    const int pitch_class = n - 12 * q;
    return {pitch_class, q - 1, find_label(note_names, pitch_class)};
}

// The note number a note field holds: v + added (a PM range end holds the
// note number minus 30).
constexpr int note_number(const field_props& p, std::int64_t v) {
    return static_cast<int>(v + p.added);
}
template <const auto& F> constexpr int note_number_of(std::int64_t v) {
    static_assert(layout::props_of<F>().kind == meaning::note,
                  "note_number_of: the field's row declares no note number");
    return note_number(layout::props_of<F>(), v);
}

// A program number byte: the number without bit 7.
constexpr int program_of(std::int64_t v) {
    return static_cast<int>(v & 0x7f);
}

// A PM voice's ensemble link names a stop of its own keyboard section by
// its index; a link to the stop itself is the report's SELF.
constexpr const char* ens_link_word(std::int64_t ens_link, int stop) {
    return ens_link == stop ? "SELF" : nullptr;
}

// A router whose first value is -1 is off (its second value is not read).
constexpr bool router_off(std::int64_t first) {
    return first == -1;
}

// ---- Rules of the tuning ------------------------------------------------

// The frequency of A for the master pitch, held in tenths of a cent from
// A = 440 Hz.
double pitch_frequency(int pitch);

// A custom temperament step, held in tenths of a cent, in cents: formed in
// single precision as the report has always printed it (every 16-bit value
// shows as v / 10 to one decimal).
double step_cents(int v);

// The custom temperament (1 to 4) that a temperament index selects, or 0:
// CUSTOM 1 to CUSTOM 4 follow the named temperaments.
inline constexpr int first_custom_temperament = 19;
inline constexpr int custom_temperament_count = 4;
static_assert(custom_temperament_count == layout::index_count(indices::custom));

// The label table says the same: the last entries of temperament_names are
// "CUSTOM 1" to "CUSTOM 4", at first_custom_temperament on.
constexpr bool custom_temperaments_labelled() {
    const label_table& t = temperament_names;
    if (t.first + t.count != first_custom_temperament + custom_temperament_count) {
        return false;
    }
    for (int n = 0; n < custom_temperament_count; ++n) {
        const char* text = find_label(t, first_custom_temperament + n);
        constexpr char start[] = "CUSTOM ";
        for (std::size_t c = 0; c + 1 < sizeof start; ++c) {
            if (text == nullptr || text[c] != start[c]) {
                return false;
            }
        }
        if (text[7] != static_cast<char>('1' + n) || text[8] != '\0') {
            return false;
        }
    }
    return true;
}
static_assert(custom_temperaments_labelled(),
              "temperament_names ends in CUSTOM 1 to CUSTOM 4 at first_custom_temperament");
constexpr int custom_temperament_of(int idx) {
    return idx >= first_custom_temperament &&
                   idx < first_custom_temperament + custom_temperament_count
               ? idx - first_custom_temperament + 1
               : 0;
}

// The page that the main page's +/- setting names, or nullptr: only values
// 3 to 6 name one, the others are plain numbers.
constexpr const char* main_page_of(int v) {
    return find_label(main_page_names, v);
}

// ---- The panning of a stop on an external output ------------------------

// 7 is the POLY form (a number of speakers from a first one), 9 is OFF,
// every other value names a panning through ext_pan_names.
enum class ext_pan_kind : std::uint8_t { poly, off, named };
struct ext_panning {
    ext_pan_kind kind;
    int speakers;      // poly: 2 * to + 1
    int first_speaker; // poly: from + 1
};
inline constexpr int ext_pan_poly = 7;
inline constexpr int ext_pan_off = 9;
constexpr ext_panning ext_panning_of(int pan, int from, int to) {
    if (pan == ext_pan_poly) {
        return {ext_pan_kind::poly, 2 * to + 1, from + 1};
    }
    if (pan == ext_pan_off) {
        return {ext_pan_kind::off, 0, 0};
    }
    return {ext_pan_kind::named, 0, 0};
}

// ---- The meaning of any value, for the outputs that walk the catalogue ----

// The meaning of a value as text: a lasting text (a label table's entry, a
// section name, a fixed word) or one made for the value.
struct meaning_text {
    const char* fixed = nullptr;
    char made[64] = {};

    constexpr const char* c_str() const { return fixed != nullptr ? fixed : made; }
    constexpr bool empty() const { return c_str()[0] == '\0'; }
    // The text where a label is read as a C string that is nullptr when
    // there is none (the comparison's lines).
    constexpr operator const char*() const { return empty() ? nullptr : c_str(); }
};

// What value v of entry e means beside its number:
//   a label table's entry      "VALLOTTI"         (none outside the table)
//   a keyboard number          "GREAT"            (a section name from sections)
//   the bass source            "P.A.P.", "KEYBOARDS" or a section name
//   a note number              "G_3"              (none for a negative pitch class)
//   a program number           "PG 20"
//   a quantity                 "250 msec"
//   tenths of a cent           "+00.5 cents"
//   the master pitch           "442.55 Hz"
//   a choice                   "TRI", "ANTI", "ON"
//   a router's first value     "OFF" for -1
// and an empty text for a plain number or a value that means nothing.
meaning_text meaning_of(const layout::catalogue_entry& e, std::int64_t v,
                        const section_name_table& sections);

// Whether some value of entry e has a meaning: false where meaning_of gives
// an empty text for every value (a plain number without a label table, or
// an entry that holds no value field).
constexpr bool has_meanings(const layout::catalogue_entry& e) {
    return e.kind == layout::entry_kind::value &&
           (e.labels != nullptr || e.props.kind != meaning::number);
}

// ---- The meaning as the page shows it beside the stored number ------------

// What value v of entry e means as the report shows it: meaning_of, and for
// a number that the report's readers know in hexadecimal (a PM voice's
// signature) its digits, "0x0100ABCD"; a label without the blanks that
// some begin with; empty for a plain number and for a value that means
// nothing (outside its table, naming no section).
meaning_text shown_meaning(const layout::catalogue_entry& e, std::int64_t v,
                           const section_name_table& sections);

// Whether a value of entry e means its number and nothing more: no label
// table, no meaning in its row, not read in hexadecimal.
constexpr bool means_its_number(const layout::catalogue_entry& e) {
    return e.labels == nullptr && e.props.kind == meaning::number && !e.props.hex;
}

// Whether the stored number adds to its meaning on the page: not for a
// choice stored as 0 or 1 (its word says all), for every other meaning yes.
constexpr bool stored_number_adds(const field_props& p, std::int64_t v) {
    return !(p.kind == meaning::choice && (v == 0 || v == 1));
}

// The bass source as the report writes it: "P.A.P.", "BASS from
// KEYBOARDS", "BASS from GREAT", or "BASS from [?8]" for a section that has
// no name.
meaning_text bass_text(int v, const section_name_table& sections);

// The external panning of a stop on one output as the report writes it:
// "POLY 5 on SPK 02", "OFF", or "LEFT_WING from 01 to 08" ("[?12] from ..."
// for a panning outside ext_pan_names).
meaning_text ext_panning_text(int pan, int from, int to);

} // namespace organdump

// ---- A stored value beside its meaning, element by element ----------------
//
// A line that shows the stored number with its meaning after it
// (organdump-diff's "split_note: 67 (G_4) -> 62 (D_4)") takes both rules
// from here.

namespace organdump {

// Whether a field's stored number is written in the report's hexadecimal,
// "0x%02X": a program number byte, bit 7 kept ("0x20", "0xA1").
constexpr bool stored_in_hex(const field_props& p) {
    return p.kind == meaning::program && p.hex;
}

// Whether value v's meaning adds to its stored number in a line: always, but
// for a program number byte without bit 7, whose hexadecimal number is the
// program the report prints.
constexpr bool meaning_adds(const field_props& p, std::int64_t v) {
    return !stored_in_hex(p) || program_of(v) != v;
}

// The name of element i along dimension dim (0 its rows, 1 its columns) of
// entry e, as the report names it, or nullptr where it counts them:
//   a keyboard section's value   "GREAT"        (sections: a map's names)
//   a physical keyboard's value  "PEDAL"        (the sections' names too)
//   a custom temperament         "CUSTOM 1"
//   a MIDI filter                "CC", "PG", "SX", "RT"
//   a reversible's mode          "FLUTE 32"
//   an external output           "EXT OUT #01", "LSUB" (reverb inserts)
//   a stop's external panning    "EXT_PAN_1", "EXT_PAN_2"
// The text lasts: a label, a section name from sections, or a fixed word.
const char* element_name(const layout::catalogue_entry& e, int dim, std::size_t i,
                         const section_name_table& sections);

} // namespace organdump
