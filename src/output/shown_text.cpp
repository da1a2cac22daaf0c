#include "output/shown_text.hpp"

#include <cstdint>

namespace organdump {
namespace {

// Length of the valid UTF-8 character that starts at text[at], or 0 when
// the bytes there are none (a stray continuation byte, a cut or overlong
// sequence, a surrogate, a code point past U+10FFFF).
std::size_t utf8_length(std::string_view text, std::size_t at, std::uint32_t& code) {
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

char* put_octal(char* out, unsigned char c) {
    *out++ = '\\';
    *out++ = static_cast<char>('0' + ((c >> 6) & 7));
    *out++ = static_cast<char>('0' + ((c >> 3) & 7));
    *out++ = static_cast<char>('0' + (c & 7));
    return out;
}

} // namespace

std::size_t write_shown(std::string_view text, char* out) {
    char* const start = out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '\\') {
            *out++ = '\\';
            *out++ = '\\';
            ++at;
        } else if (c < 0x20 || c == 0x7F) {
            out = put_octal(out, c);
            ++at;
        } else if (c < 0x80) {
            *out++ = static_cast<char>(c);
            ++at;
        } else {
            std::uint32_t code = 0;
            const std::size_t n = utf8_length(text, at, code);
            if (n == 0 || code <= 0x9F) {
                // Not a character, or a C1 control: its first byte shown,
                // and the scan goes on after it.
                out = put_octal(out, c);
                ++at;
            } else {
                for (std::size_t i = 0; i < n; ++i) {
                    *out++ = text[at + i];
                }
                at += n;
            }
        }
    }
    *out = '\0';
    return static_cast<std::size_t>(out - start);
}

} // namespace organdump
