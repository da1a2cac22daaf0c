// Label tables and the small formatting rules the report sections share.
#pragma once

#include "model/keyboards.hpp"
#include "model/label_tables.hpp"
#include "model/model.hpp"
#include "model/settings.hpp"
#include "output/print.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace organdump {

// A label as the report prints it, through %s as a counted text: a table
// entry (its text and the length counted when the tool was compiled), a
// section name, or the out-of-table form of a value (see out_of_table).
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
    // The out-of-table form of v, written into spare.
    explicit label_text(int v);
    label_text(const label_text&) = delete;
    label_text& operator=(const label_text&) = delete;
};

// The out-of-table forms of the values a byte holds, -128 to 255, made when
// the tool is compiled: each zero-terminated in 8 bytes ("[?-128]" is the
// longest), so that a label of a byte field outside its table is found, not
// written. Other values are written into the label's spare.
inline constexpr int byte_forms_first = -128;
inline constexpr int byte_forms_last = 255;
struct byte_forms_table {
    char text[byte_forms_last - byte_forms_first + 1][8];
    std::uint8_t size[byte_forms_last - byte_forms_first + 1];
};
consteval byte_forms_table make_byte_forms() {
    byte_forms_table t{};
    for (int v = byte_forms_first; v <= byte_forms_last; ++v) {
        const auto i = static_cast<std::size_t>(v - byte_forms_first);
        char* p = t.text[i];
        *p++ = '[';
        *p++ = '?';
        if (v < 0) {
            *p++ = '-';
        }
        const int m = v < 0 ? -v : v;
        if (m >= 100) {
            *p++ = static_cast<char>('0' + m / 100);
        }
        if (m >= 10) {
            *p++ = static_cast<char>('0' + m / 10 % 10);
        }
        *p++ = static_cast<char>('0' + m % 10);
        *p++ = ']';
        t.size[i] = static_cast<std::uint8_t>(p - t.text[i]);
    }
    return t;
}
inline constexpr byte_forms_table byte_forms = make_byte_forms();

// The out-of-table form of v.
inline label_text out_of_table(int v) {
    if (v >= byte_forms_first && v <= byte_forms_last) {
        const auto i = static_cast<std::size_t>(v - byte_forms_first);
        return label_text(byte_forms.text[i], byte_forms.size[i]);
    }
    return label_text(v);
}

// The table entry for v, or, for a value the table does not hold, the
// out-of-table form: "?" and the value in square brackets ("[?12]", "[?-3]"),
// so that a damaged or newer model stays visible and the value cannot run
// into the digits or quotes around it. Never reads outside the table.
inline label_text label(const label_table& table, int v) {
    const enum_entry* e = find_entry(table, v);
    if (e == nullptr) {
        return out_of_table(v);
    }
    return label_text(e->text, e->length);
}

// The label of value v of field F, through the table that F's row binds
// (labels_of, settings.hpp): label_of<layout::voice::cp_pol>(v.cp_pol). A
// field without a table does not compile.
template <const auto& F> label_text label_of(int v) {
    return label(labels_of<F>(), v);
}

// The label of element i (i, j) of model field F, read from the model:
// label_of<layout::dyn_curve>(model, k). A voice field, whose offsets are
// a record's, is labelled from its decoded value (the form above).
template <const auto& F, typename... Index>
label_text label_of(const model_image& model, Index... i) {
    static_assert(layout::entry_of<F>().region != layout::entry_region::voice,
                  "label_of: a voice field is labelled from its decoded value");
    return label(labels_of<F>(), get(model, F, static_cast<std::size_t>(i)...));
}

// The section name for a keyboard number held in the model, or the
// out-of-table form of the number ("[?8]") when it names no section.
inline label_text section_label(const section_name_table& names, int keyboard) {
    if (keyboard < 0 || keyboard >= static_cast<int>(names.size()) ||
        names[static_cast<std::size_t>(keyboard)] == nullptr) {
        return out_of_table(keyboard);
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
