// Label tables and the small formatting rules the report sections share.
#pragma once

#include "model/keyboards.hpp"
#include "model/label_tables.hpp"
#include "output/print.hpp"

#include <cstddef>
#include <cstring>

namespace organdump {

// A label as the report prints it, through %s as a counted text: a table
// entry (its text and the length counted when the tool was compiled), a
// section name, or the out-of-table form of a value written into spare.
// text.data is always zero-terminated.
//
// For an out-of-table value text points into the record itself, so the
// record cannot be copied (a copy does not compile): it is used where
// label() returns it, or made in place as a member of a record returned
// in turn, as note_parts is.
struct label_text {
    out::counted_text text;
    char spare[16]; // "[?-2147483648]" and its zero byte

    constexpr label_text(const char* entry, std::size_t size) : text{entry, size} {}
    // The out-of-table form of v.
    explicit label_text(int v);
    label_text(const label_text&) = delete;
    label_text& operator=(const label_text&) = delete;
};

// The table entry for v, or, for a value the table does not hold, the
// out-of-table form: "?" and the value in square brackets ("[?12]", "[?-3]"),
// so that a damaged or newer model stays visible and the value cannot run
// into the digits or quotes around it. Never reads outside the table.
inline label_text label(const label_table& table, int v) {
    const enum_entry* e = find_entry(table, v);
    if (e == nullptr) {
        return label_text(v);
    }
    return label_text(e->text, e->length);
}

// The section name for a keyboard number held in the model, or the
// out-of-table form of the number ("[?8]") when it names no section.
inline label_text section_label(const section_name_table& names, int keyboard) {
    if (keyboard < 0 || keyboard >= static_cast<int>(names.size()) ||
        names[static_cast<std::size_t>(keyboard)] == nullptr) {
        return label_text(keyboard);
    }
    const char* name = names[static_cast<std::size_t>(keyboard)];
    return label_text(name, std::strlen(name));
}

// "ON" for non-zero, "off" for zero.
const char* on_off_text(int v);

// Note name and octave of a note number, printed by a "%s%d" pair: 60 is C_
// and 4. The octave quotient is truncated toward zero; a negative pitch class
// has no name and shows in the out-of-table form of the pitch class, like any
// value outside note_names: note -1 is "[?-1]" and -1.
struct note_parts {
    label_text name;
    int octave;
};
note_parts note_text(int n);

} // namespace organdump
