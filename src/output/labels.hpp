// Label tables and the small formatting rules the report sections share.
#pragma once

#include "model/keyboards.hpp"
#include "model/label_tables.hpp"
#include "output/shown_text.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cstddef>

namespace organdump {

// A short text held by value, so that a label made up on the spot (for a
// value outside its table) can be printed with the same %s as a table entry.
// It holds a section name as a terminal shows it whole: a name of the map
// whose every byte is escaped takes four times its bytes.
struct shown_text {
    char text[shown_capacity(section_name_capacity)];
};
static_assert(sizeof(shown_text::text) >= 64, "a label table's texts fit");

// The table entry for v, or, for a value the table does not hold, the
// out-of-table form: "?" and the value in square brackets ("[?12]", "[?-3]"),
// so that a damaged or newer model stays visible and the value cannot run
// into the digits or quotes around it. Never reads outside the table.
shown_text label(const label_table& table, int v);

// The section name for a keyboard number held in the model, or the
// out-of-table form of the number ("[?8]") when it names no section.
shown_text section_label(const section_name_table& names, int keyboard);

// "ON" for non-zero, "off" for zero.
const char* on_off_text(int v);

// Note name and octave of a note number, printed by a "%s%d" pair: 60 is C_
// and 4. The octave quotient is truncated toward zero; a negative pitch class
// has no name and shows in the out-of-table form of the pitch class, like any
// value outside note_names: note -1 is "[?-1]" and -1.
struct note_parts {
    shown_text name;
    int octave;
};
note_parts note_text(int n);

} // namespace organdump
