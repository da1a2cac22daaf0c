// A streaming JSON writer into one buffer: objects, arrays, keys, numbers,
// booleans, null and strings, compact or indented by two spaces. The
// document is written in one pass, without a tree in memory; the export
// writes a model's half a megabyte this way at a small multiple of the text
// report's cost. Every write first makes room for the most it can add, then
// copies its bytes in place, so the buffer grows rarely and each piece
// costs a few instructions.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace organdump::json {

// A byte's decimal text followed by a comma, padded to four characters.
struct byte_text {
    std::array<char, 4> text;
    std::uint8_t size;
};
constexpr std::array<byte_text, 256> make_byte_texts() {
    std::array<byte_text, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        byte_text& t = table[b];
        std::size_t n = 0;
        if (b >= 100) {
            t.text[n++] = static_cast<char>('0' + b / 100);
        }
        if (b >= 10) {
            t.text[n++] = static_cast<char>('0' + b / 10 % 10);
        }
        t.text[n++] = static_cast<char>('0' + b % 10);
        t.text[n++] = ',';
        t.size = static_cast<std::uint8_t>(n);
    }
    return table;
}
inline constexpr std::array<byte_text, 256> byte_texts = make_byte_texts();

constexpr std::array<bool, 256> make_plain_table() {
    std::array<bool, 256> table{};
    for (unsigned c = 0x20; c < 0x7F; ++c) {
        table[c] = c != '"' && c != '\\';
    }
    return table;
}
// The bytes a string holds as they are; the others are escaped.
inline constexpr std::array<bool, 256> plain_bytes = make_plain_table();

class writer {
public:
    explicit writer(bool pretty) : pretty_(pretty), out_(new char[1 << 20]), capacity_(1 << 20) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // The key of the next member of the current object: a field name or
    // another identifier of the document, which needs no escaping.
    void key(std::string_view name) {
        separate();
        char* p = room(name.size() + 4);
        *p++ = '"';
        p = copy(p, name);
        *p++ = '"';
        *p++ = ':';
        if (pretty_) {
            *p++ = ' ';
        }
        done(p);
        after_key_ = true;
    }

    void number(std::int64_t v) {
        separate();
        char* p = room(24);
        // Most values of a model are bytes: their texts come from the table.
        const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : v;
        if (magnitude < 256) {
            if (v < 0) {
                *p++ = '-';
            }
            const byte_text& t = byte_texts[magnitude];
            std::memcpy(p, t.text.data(), 4);
            done(p + t.size - 1);
            return;
        }
        done(std::to_chars(p, p + 24, v).ptr);
    }
    void boolean(bool v) {
        separate();
        put(v ? std::string_view("true") : std::string_view("false"));
    }
    void null() {
        separate();
        put("null");
    }
    void string(std::string_view text) {
        separate();
        put_string(text);
    }
    // A string made of the document's identifiers and numbers, such as a
    // path within it, which like a key needs no escaping.
    void identifier_string(std::string_view text) {
        separate();
        char* p = room(text.size() + 2);
        *p++ = '"';
        p = copy(p, text);
        *p++ = '"';
        done(p);
    }

    // An array of byte values, the form of raw bytes throughout.
    void bytes(const std::uint8_t* data, std::size_t n) {
        begin_array();
        if (pretty_) {
            for (std::size_t i = 0; i < n; ++i) {
                number(data[i]);
            }
        } else if (n != 0) {
            // Compact: each byte's text and its comma from the table, four
            // bytes copied and the text's length kept; the last comma is
            // dropped.
            char* p = room(4 * n);
            for (std::size_t i = 0; i < n; ++i) {
                const byte_text& t = byte_texts[data[i]];
                std::memcpy(p, t.text.data(), 4);
                p += t.size;
            }
            done(p - 1);
            has_member_[depth_] = true;
        }
        end_array();
    }

    // The document, with a final line end.
    std::string take() {
        put("\n");
        return std::string(out_.get(), used_);
    }

private:
    static constexpr std::size_t max_depth = 16;

    // Room for n more bytes at the end of the document; the bytes written
    // there are committed with done().
    char* room(std::size_t n) {
        if (capacity_ - used_ < n) {
            grow(n);
        }
        return out_.get() + used_;
    }
    void done(const char* end) { used_ = static_cast<std::size_t>(end - out_.get()); }
    void grow(std::size_t n) {
        const std::size_t capacity = 2 * (used_ + n);
        std::unique_ptr<char[]> bigger(new char[capacity]);
        std::memcpy(bigger.get(), out_.get(), used_);
        out_ = std::move(bigger);
        capacity_ = capacity;
    }
    static char* copy(char* p, std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        return p + s.size();
    }
    void put(std::string_view s) { done(copy(room(s.size()), s)); }

    void separate() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (depth_ == 0) {
            return;
        }
        if (has_member_[depth_]) {
            put(",");
        }
        has_member_[depth_] = true;
        newline();
    }
    void newline() {
        if (pretty_) {
            char* p = room(1 + 2 * depth_);
            *p++ = '\n';
            std::memset(p, ' ', 2 * depth_);
            done(p + 2 * depth_);
        }
    }
    void open(char c) {
        separate();
        put(std::string_view(&c, 1));
        if (depth_ + 1 < max_depth) {
            ++depth_;
        }
        has_member_[depth_] = false;
    }
    void close(char c) {
        const bool had_members = has_member_[depth_];
        if (depth_ > 0) {
            --depth_;
        }
        if (had_members) {
            newline();
        }
        put(std::string_view(&c, 1));
    }
    // Quotes a string; the quote, the backslash and every control byte are
    // escaped. The export passes only printable ASCII, so the document is
    // valid UTF-8 whatever the model holds.
    void put_string(std::string_view text) {
        char* p = room(6 * text.size() + 2);
        *p++ = '"';
        std::size_t i = 0;
        while (i < text.size()) {
            // A run of plain bytes in one copy, then one escaped byte.
            const std::size_t start = i;
            while (i < text.size() && plain_bytes[static_cast<unsigned char>(text[i])]) {
                ++i;
            }
            p = copy(p, text.substr(start, i - start));
            if (i == text.size()) {
                break;
            }
            const char ch = text[i++];
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                *p++ = '\\';
                *p++ = ch;
            } else {
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                p = copy(p, std::string_view(escaped, 6));
            }
        }
        *p++ = '"';
        done(p);
    }

    bool pretty_;
    std::unique_ptr<char[]> out_; // the document is its first used_ bytes
    std::size_t capacity_;
    std::size_t used_ = 0;
    bool after_key_ = false;
    std::size_t depth_ = 0;
    std::array<bool, max_depth> has_member_{};
};

} // namespace organdump::json
