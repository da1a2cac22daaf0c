#include "output/text_policy.hpp"

#include "output/digits.hpp"
#include "output/utf8.hpp"

#include <array>
#include <cstring>

namespace organdump::out {
namespace {

constexpr std::size_t context_count = 5;

// What one byte becomes in a context when it is not copied: its escape, or
// the replacement of a byte the context gives a meaning (the backslash, the
// double quote, HTML's five).
struct byte_form {
    char text[7];
    std::uint8_t size;
};

struct context_table {
    std::array<bool, 256> plain{}; // ASCII copied as it is
    std::array<byte_form, 256> form{};
};

constexpr byte_form form_of(std::string_view text) {
    byte_form f{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        f.text[i] = text[i];
    }
    f.size = static_cast<std::uint8_t>(text.size());
    return f;
}

constexpr byte_form escaped_byte(unsigned b, text_context context) {
    byte_form f{};
    std::size_t n = 0;
    f.text[n++] = '\\';
    if (context == text_context::terminal) {
        f.text[n++] = static_cast<char>('0' + ((b >> 6) & 7));
        f.text[n++] = static_cast<char>('0' + ((b >> 3) & 7));
        f.text[n++] = static_cast<char>('0' + (b & 7));
    } else {
        if (context == text_context::json) {
            f.text[n++] = '\\';
        }
        f.text[n++] = 'x';
        f.text[n++] = hex_upper[b >> 4];
        f.text[n++] = hex_upper[b & 0xF];
    }
    f.size = static_cast<std::uint8_t>(n);
    return f;
}

constexpr context_table make_table(text_context context) {
    context_table t{};
    for (unsigned b = 0; b < 256; ++b) {
        t.plain[b] = b >= 0x20 && b < 0x7F;
        t.form[b] = escaped_byte(b, context);
    }
    const auto special = [&](char c, std::string_view text) {
        t.plain[static_cast<unsigned char>(c)] = false;
        t.form[static_cast<unsigned char>(c)] = form_of(text);
    };
    special('\\', context == text_context::json ? "\\\\\\\\" : "\\\\");
    if (context == text_context::diff_line || context == text_context::json) {
        special('"', "\\\"");
    }
    if (context == text_context::html) {
        special('&', "&amp;");
        special('<', "&lt;");
        special('>', "&gt;");
        special('"', "&quot;");
        special('\'', "&#39;");
    }
    return t;
}

constexpr std::array<context_table, context_count> tables = {
    make_table(text_context::terminal), make_table(text_context::message),
    make_table(text_context::json),     make_table(text_context::diff_line),
    make_table(text_context::html),
};

static_assert([] {
    for (std::size_t c = 0; c < context_count; ++c) {
        for (const byte_form& f : tables[c].form) {
            if (f.size > text_growth(static_cast<text_context>(c))) {
                return false;
            }
        }
    }
    return true;
}());

// A character that is written escaped although it is valid UTF-8: a C1
// control, or one that reorders or breaks the line.
constexpr bool hidden(std::uint32_t code) {
    return code <= 0x9F || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069) || code == 0x2028 || code == 0x2029;
}

char* put_form(char* out, const byte_form& f) {
    std::memcpy(out, f.text, f.size);
    return out + f.size;
}

} // namespace

char* write_text(char* out, std::string_view text, text_context context) {
    const context_table& t = tables[static_cast<std::size_t>(context)];
    const char* const s = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // The run of plain bytes from i, in one copy; eight bytes a step
        // while all eight are plain, then byte by byte.
        std::size_t end = i;
        const auto plain = [&](std::size_t at) {
            return static_cast<unsigned>(t.plain[static_cast<unsigned char>(s[at])]);
        };
        while (n - end >= 8 &&
               (plain(end) & plain(end + 1) & plain(end + 2) & plain(end + 3) & plain(end + 4) &
                plain(end + 5) & plain(end + 6) & plain(end + 7)) != 0) {
            end += 8;
        }
        while (end < n && t.plain[static_cast<unsigned char>(s[end])]) {
            ++end;
        }
        std::memcpy(out, s + i, end - i);
        out += end - i;
        i = end;
        if (i == n) {
            break;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out = put_form(out, t.form[b]);
            ++i;
            continue;
        }
        std::uint32_t code = 0;
        const std::size_t length = utf8_length(text, i, code);
        if (length == 0) {
            out = put_form(out, t.form[b]);
            ++i;
        } else if (hidden(code)) {
            for (std::size_t k = 0; k < length; ++k) {
                out = put_form(out, t.form[static_cast<unsigned char>(s[i + k])]);
            }
            i += length;
        } else {
            std::memcpy(out, s + i, length);
            out += length;
            i += length;
        }
    }
    return out;
}

void append_text(std::string& out, std::string_view text, text_context context) {
    // Most texts are plain: their leading run is appended as it is, and
    // only the rest is written through the room it may need.
    const context_table& t = tables[static_cast<std::size_t>(context)];
    std::size_t plain = 0;
    while (plain < text.size() && t.plain[static_cast<unsigned char>(text[plain])]) {
        ++plain;
    }
    out.append(text.data(), plain);
    text.remove_prefix(plain);
    if (text.empty()) {
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + text_capacity(text.size(), context));
    char* end = write_text(out.data() + at, text, context);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string shown_text_of(std::string_view text, text_context context) {
    std::string out;
    append_text(out, text, context);
    return out;
}

} // namespace organdump::out
