// What the fuzz harnesses require of every text a program writes where a
// terminal may show it (its standard error always; organdump's report when
// its output is taken for a terminal): no byte or character that a
// terminal takes for a control or that reorders the line. Written apart from
// the text policy (output/text_policy.hpp), so that the harnesses check it
// rather than repeat it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump::fuzz {

// The length of the valid UTF-8 character at the start of s and its code
// point, 0 when s starts with none.
inline std::size_t utf8_character(std::string_view s, std::uint32_t& cp) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    std::uint32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, cp = lead & 0x1Fu, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, cp = lead & 0x0Fu, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, cp = lead & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n) {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) {
            return 0;
        }
        cp = cp << 6 | (b(i) & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

// A character, valid UTF-8, that a terminal acts on or that changes the
// order or the breaking of the line: C1 (U+0080 to U+009F), the marks and
// embeddings, overrides and isolates of bidirectional text (U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), the line and paragraph separators.
constexpr bool line_control(std::uint32_t cp) {
    return cp <= 0x9F || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029;
}

// Where the first byte of s is that a terminal takes for a control: C0 but
// tab and line end, DEL, a C1 byte, a line_control character; npos when
// there is none.
inline std::size_t first_control(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
                return i;
            }
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        const std::size_t n = utf8_character(s.substr(i), cp);
        if (n == 0) {
            if (c <= 0x9F) {
                return i; // a C1 byte
            }
            ++i; // a byte of no character, which no terminal acts on
            continue;
        }
        if (line_control(cp)) {
            return i;
        }
        i += n;
    }
    return std::string_view::npos;
}

inline bool terminal_safe(std::string_view s) {
    return first_control(s) == std::string_view::npos;
}

} // namespace organdump::fuzz
