// The UTF-8 check of the text policy and the outputs: which bytes of a text
// form a character, and which character. organdump-edit's JSON reader
// (edit/json_cursor.cpp) checks the strings of a document with a check of
// its own, driven by its byte classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump::out {

// The length (2 to 4) of the valid UTF-8 character of two bytes or more
// that starts at text[at], its code point in code; or 0 when the bytes
// there are none: an ASCII byte, a stray continuation byte, a lead byte
// without its continuation bytes, an overlong form, a surrogate or a code
// point past U+10FFFF.
inline std::size_t utf8_length(std::string_view text, std::size_t at, std::uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t n = 0;
    std::uint32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        code = lead & 0x1FU;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        code = lead & 0x0FU;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        code = lead & 0x07U;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - at < n) {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[at + i]);
        if ((c & 0xC0U) != 0x80U) {
            return 0;
        }
        code = (code << 6) | (c & 0x3FU);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return n;
}

} // namespace organdump::out
