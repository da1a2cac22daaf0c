#include "html/page_out.hpp"

#include <array>
#include <charconv>

namespace organdump::html {

void emit_number(page_out& page, long long v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    page.text.append(digits, static_cast<std::size_t>(end - digits));
}

int utf8_sequence_length(std::string_view s) {
    if (s.empty()) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    int n = 0;
    unsigned code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        code = lead & 0x07;
    } else {
        return 0; // a continuation byte, C0/C1 (overlong) or F5 to FF
    }
    if (s.size() < static_cast<std::size_t>(n)) {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        const unsigned c = byte(static_cast<std::size_t>(i));
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (c & 0x3F);
    }
    if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return n;
}

namespace {

// The bytes copied as they are: printable ASCII but the five that HTML
// gives a meaning and the backslash of the escapes.
constexpr std::array<bool, 256> plain_bytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c) {
        plain[static_cast<std::size_t>(c)] = true;
    }
    for (const char c : {'&', '<', '>', '"', '\'', '\\'}) {
        plain[static_cast<unsigned char>(c)] = false;
    }
    return plain;
}();

bool plain(char c) {
    return plain_bytes[static_cast<unsigned char>(c)];
}

} // namespace

void emit_text(page_out& page, std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // The run of plain bytes from i, in one copy.
        std::size_t end = i;
        while (end < bytes.size() && plain(bytes[end])) {
            ++end;
        }
        page.text.append(bytes.data() + i, end - i);
        i = end;
        if (i == bytes.size()) {
            break;
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
        case '&':
            page.text += "&amp;";
            ++i;
            continue;
        case '<':
            page.text += "&lt;";
            ++i;
            continue;
        case '>':
            page.text += "&gt;";
            ++i;
            continue;
        case '"':
            page.text += "&quot;";
            ++i;
            continue;
        case '\'':
            page.text += "&#39;";
            ++i;
            continue;
        case '\\':
            page.text += "\\\\";
            ++i;
            continue;
        default:
            break;
        }
        if (c < 0x20 || c == 0x7F) {
            emit<"\\x%02X">(page, c);
            ++i;
            continue;
        }
        const int n = utf8_sequence_length(bytes.substr(i));
        if (n == 0) {
            emit<"\\x%02X">(page, c);
            ++i;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0) {
            // U+0080 to U+009F, the C1 controls.
            emit<"\\x%02X\\x%02X">(page, c, static_cast<unsigned char>(bytes[i + 1]));
            i += 2;
        } else {
            page.text.append(bytes.substr(i, static_cast<std::size_t>(n)));
            i += static_cast<std::size_t>(n);
        }
    }
}

} // namespace organdump::html
