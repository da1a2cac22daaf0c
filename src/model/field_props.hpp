// What a stored value of a field means beside its number: the properties
// that each row of the field catalogue (fields.def) declares once, read at
// compile time from the field's descriptor (layout::props_of) and at run
// time from its catalogue entry (e.props). The settings layer (settings.hpp)
// turns a value into its meaning from them, for every output alike.
#pragma once

#include <cstdint>

namespace organdump {

// The kind of meaning of a value v.
enum class meaning : std::uint8_t {
    number,   // the number itself (or its label, for a field with a table)
    keyboard, // a keyboard section number: section v + added
    bass,     // the bass source: -2 P.A.P., -1 the keyboards, else section v + added
    note,     // a note number v + added, shown as note name and octave ("G_3")
    program,  // a program number: the byte without bit 7, shown in hexadecimal
    quantity, // v * scale + added, in unit ("250 msec")
    tenths,   // v / 10, in unit, with its sign ("+00.5 cents")
    pitch,    // tenths of a cent from A = 440 Hz, shown as the frequency
    choice,   // zero_text for 0, other_text for every other value
    router,   // -1 switches the router off; other values are its numbers
};

struct field_props {
    meaning kind = meaning::number;
    int scale = 1;                    // quantity: the step of one stored unit
    int added = 0;                    // keyboard, bass, note, quantity: added after scaling
    const char* unit = "";            // quantity, tenths, pitch: the unit shown after the value
    const char* zero_text = nullptr;  // choice
    const char* other_text = nullptr; // choice
    bool hex = false;                 // program, number: the number shown in hexadecimal
};

// What each index of a field's first dimension names (the indices column
// of fields.def), for every output that names an element: the report's
// headings, organdump-diff's lines, the layout document. Each naming has
// its number of indices (index_count, layout.hpp), which the field's rows
// must be.
enum class indices : std::uint8_t {
    counted,     // nothing: the elements are counted from 0
    section,     // keyboard section i (8): its name, PEDAL to EXTRA2 or the map's
    keyboard,    // physical keyboard i (6), the keyboard of section i: its name
    custom,      // custom temperament i + 1 (4): "CUSTOM 1" to "CUSTOM 4"
    midi_filter, // a MIDI message kind (4): "CC", "PG", "SX", "RT"
    reversible,  // reversible i (4): the reversible type i + 1 it sets, "FLUTE 32"
    output,      // external output i + 1 (28): "EXT OUT #01" to "EXT OUT #28"
    insert,      // the subwoofer "LSUB" (i 0), then external output i (29)
    ext_output,  // a stop's panning on external output i + 1 (2): "EXT_PAN_1", "EXT_PAN_2"
};

// The property forms the catalogue's rows use.
namespace props {

inline constexpr field_props none{};
inline constexpr field_props keyboard{meaning::keyboard};
inline constexpr field_props bass{meaning::bass, 1, 1};
inline constexpr field_props program{meaning::program, 1, 0, "", nullptr, nullptr, true};
inline constexpr field_props pitch{meaning::pitch, 1, 0, "Hz"};
inline constexpr field_props cent_tenths{meaning::tenths, 1, 0, "cents"};
inline constexpr field_props router{meaning::router};
// A plain number that is read in hexadecimal (shown_meaning, settings.hpp).
inline constexpr field_props hex_number{meaning::number, 1, 0, "", nullptr, nullptr, true};

// A note number stored as the note number minus `added`.
constexpr field_props note(int added) {
    return {meaning::note, 1, added};
}

// Milliseconds: v * scale + added.
constexpr field_props msec(int scale, int added) {
    return {meaning::quantity, scale, added, "msec"};
}

constexpr field_props choice(const char* zero_text, const char* other_text) {
    return {meaning::choice, 1, 0, "", zero_text, other_text};
}

inline constexpr field_props on_off = choice("off", "ON");
inline constexpr field_props main_anti = choice("MAIN", "ANTI");

} // namespace props

} // namespace organdump
