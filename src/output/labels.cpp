#include "output/labels.hpp"

#include "model/settings.hpp"

#include <cstdint>

namespace organdump {

// A value outside its table: "[?", the stored value in decimal, "]". The
// brackets keep it apart from what the line prints around it: the octave
// that follows a note name ("[?-1]-2", not "?-1-2"), the quotes of the wind
// model line, a dash or a parenthesised number. No format of the report
// uses square brackets otherwise.
label_text::label_text(int v) : text{spare, 0} {
    const bool negative = v < 0;
    const std::uint32_t magnitude =
        negative ? 0U - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    // At most 10 digits and a sign: 14 bytes with the brackets and "?".
    char* p = spare;
    *p++ = '[';
    *p++ = '?';
    if (negative) {
        *p++ = '-';
    }
    p += out::detail::decimal_digits(magnitude);
    out::detail::put_digits(p, magnitude);
    *p++ = ']';
    *p = '\0';
    text.size = static_cast<std::size_t>(p - spare);
}

const char* on_off_text(int v) {
    return choice_text(props::on_off, v);
}

note_parts note_text(int n) {
    const note_value note = note_of(n);
    return {label(note_names, note.pitch_class), note.octave};
}

} // namespace organdump
