// A streaming JSON writer into one buffer: objects, arrays, keys, numbers,
// booleans, null and strings, compact or indented by two spaces. The
// document is written in one pass, without a tree in memory; the export
// writes a model's half a megabyte this way at a small multiple of the text
// report's cost. Every write first makes room for the most it can add, then
// copies its bytes in place, so the buffer grows rarely and each piece
// costs a few instructions. Texts that recur (keys, labels) are made once as
// pieces and copied whole, a fixed number of bytes at a time.
#pragma once

#include "output/text_policy.hpp"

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
// The bytes a piece holds: the text policy copies them as they are.
inline constexpr std::array<bool, 256> plain_bytes = make_plain_table();

// A short text of the document made once and copied whole: its first size
// bytes of N. Copying all N bytes, whatever the size, is a few moves; the
// writer makes room for them.
template <std::size_t N> struct piece {
    static constexpr std::size_t capacity = N;
    std::array<char, N> text{};
    std::uint8_t size = 0;

    constexpr std::string_view view() const { return std::string_view(text.data(), size); }
};
// A key with its quotes and its colon: "name":
using key_piece = piece<32>;
// A quoted string: "text"
using string_piece = piece<64>;

// Whether a text needs no escaping inside quotes.
constexpr bool plain_text(std::string_view text) {
    for (const char c : text) {
        if (!plain_bytes[static_cast<unsigned char>(c)]) {
            return false;
        }
    }
    return true;
}

// The piece of texts a and b, one after the other, within quotes, with the
// colon of a key. Pieces are constants, made when the program is compiled:
// a text that does not fit its piece or would need escaping throws, which
// stops the build.
template <std::size_t N>
constexpr piece<N> quoted_piece(std::string_view a, std::string_view b, bool colon) {
    if (!plain_text(a) || !plain_text(b) || a.size() + b.size() + 3 > N) {
        throw "a piece holds a short plain text";
    }
    piece<N> out{};
    std::size_t n = 0;
    out.text[n++] = '"';
    for (const std::string_view part : {a, b}) {
        for (const char c : part) {
            out.text[n++] = c;
        }
    }
    out.text[n++] = '"';
    if (colon) {
        out.text[n++] = ':';
    }
    out.size = static_cast<std::uint8_t>(n);
    return out;
}

// A document: its bytes, with a final line end.
struct document {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;

    std::string_view view() const { return std::string_view(bytes.get(), size); }
};

class writer {
public:
    explicit writer(bool pretty)
        : pretty_(pretty), buffer_(new char[initial_capacity]), end_(buffer_.get()),
          limit_(buffer_.get() + initial_capacity) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // The key of the next member of the current object: an identifier of
    // the document, which needs no escaping. A literal's length is known
    // where it is written.
    template <std::size_t N> void key(const char (&name)[N]) { key(std::string_view(name, N - 1)); }
    void key(std::string_view name) {
        char* p = quote(start(name.size() + 4), name);
        *p++ = ':';
        end_key(p);
    }
    void key(const key_piece& k) { end_key(put_piece(start(key_piece::capacity + 1), k)); }

    void number(std::int64_t v) { done(put_number(start(24), v)); }
    void boolean(bool v) { put(v ? std::string_view("true") : std::string_view("false")); }
    void null() { put("null"); }
    // A text of the files, in the text policy's json form.
    void string(std::string_view text) {
        char* p = start(text_room(text.size()));
        done(put_string(p, text));
    }
    void string(const string_piece& s) { done(put_piece(start(string_piece::capacity), s)); }
    // A string made of the document's identifiers and numbers, such as a
    // path within it, which like a key needs no escaping.
    void identifier_string(std::string_view text) { done(quote(start(text.size() + 2), text)); }

    // A value with its label, {"value": v, "label": "text"}; the label is
    // null where there is none (label nullptr).
    void labelled(std::int64_t v, const string_piece* label) {
        if (pretty_) {
            indented_labelled(v, label);
            return;
        }
        done(put_labelled(start(labelled_room), v, label));
    }

    // A member of the current object whose value is a number, or a number
    // with its label (as labelled): key and value in one write.
    void member(const key_piece& k, std::int64_t v) {
        if (pretty_) {
            key(k);
            number(v);
            return;
        }
        done(put_number(put_piece(start(key_piece::capacity + 24), k), v));
    }
    void labelled_member(const key_piece& k, std::int64_t v, const string_piece* label) {
        if (pretty_) {
            key(k);
            indented_labelled(v, label);
            return;
        }
        done(put_labelled(put_piece(start(key_piece::capacity + labelled_room), k), v, label));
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
            // bytes copied and the text's length kept, and eight zero bytes
            // (unused areas are mostly zero) at once; the last comma is
            // dropped.
            char* p = start(4 * n);
            std::size_t i = 0;
            while (i < n) {
                std::uint64_t eight = 1;
                if (n - i >= 8) {
                    std::memcpy(&eight, data + i, 8);
                }
                if (eight == 0) {
                    std::memcpy(p, "0,0,0,0,0,0,0,0,", 16);
                    p += 16;
                    i += 8;
                    continue;
                }
                const byte_text& t = byte_texts[data[i++]];
                std::memcpy(p, t.text.data(), 4);
                p += t.size;
            }
            done(p - 1);
        }
        end_array();
    }

    // The document, with a final line end.
    document take() {
        char* p = room(1);
        *p++ = '\n';
        done(p);
        const std::size_t size = static_cast<std::size_t>(end_ - buffer_.get());
        return document{std::move(buffer_), size};
    }

private:
    static constexpr std::size_t initial_capacity = 1 << 20;

    // What comes next: the first member of a container (or the
    // document's one value), a further member, or the value of a key.
    enum class place : std::uint8_t { first, further, value };

    // Room for n more bytes at the end of the document; the bytes written
    // there are committed with done().
    char* room(std::size_t n) {
        if (static_cast<std::size_t>(limit_ - end_) < n) {
            grow(n);
        }
        return end_;
    }
    void done(char* end) { end_ = end; }
    // Out of the way of the writes, which then keep their registers.
    [[gnu::noinline, gnu::cold]] void grow(std::size_t n) {
        const std::size_t used = static_cast<std::size_t>(end_ - buffer_.get());
        const std::size_t capacity = 2 * (used + n);
        std::unique_ptr<char[]> bigger(new char[capacity]);
        std::memcpy(bigger.get(), buffer_.get(), used);
        buffer_ = std::move(bigger);
        end_ = buffer_.get() + used;
        limit_ = buffer_.get() + capacity;
    }
    static char* copy(char* p, std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        return p + s.size();
    }
    // A text within quotes, which needs no escaping.
    static char* quote(char* p, std::string_view s) {
        *p++ = '"';
        p = copy(p, s);
        *p++ = '"';
        return p;
    }
    // A piece, all N bytes copied (the room was made for them).
    template <std::size_t N> static char* put_piece(char* p, const piece<N>& made) {
        std::memcpy(p, made.text.data(), N);
        return p + made.size;
    }
    // A whole value of its own: a literal name.
    void put(std::string_view s) { done(copy(start(s.size()), s)); }

    // Room for the separator before the next value or key and n bytes
    // after it: the separator is written, and where the value starts is
    // returned. A member after the first is preceded by a comma; indented,
    // every member starts a line.
    char* start(std::size_t n) {
        const place at = place_;
        place_ = place::further;
        if (pretty_) {
            return indented_start(n, at);
        }
        char* p = room(n + 1);
        *p = ',';
        return p + (at == place::further ? 1 : 0);
    }
    [[gnu::noinline]] char* indented_start(std::size_t n, place at) {
        char* p = room(n + 2 + 2 * depth_);
        if (at == place::value || (at == place::first && depth_ == 0)) {
            return p;
        }
        if (at == place::further) {
            *p++ = ',';
        }
        return line(p);
    }
    // A line end and the indentation of the current depth.
    char* line(char* p) const {
        *p++ = '\n';
        std::memset(p, ' ', 2 * depth_);
        return p + 2 * depth_;
    }
    // Ends a key written up to p (its colon included).
    void end_key(char* p) {
        if (pretty_) {
            *p++ = ' ';
        }
        done(p);
        place_ = place::value;
    }
    void open(char c) {
        char* p = start(1);
        *p++ = c;
        done(p);
        ++depth_;
        place_ = place::first;
    }
    void close(char c) {
        // An empty container closes on its own line's end; one with
        // members on a line of its own.
        const bool had_members = place_ == place::further;
        --depth_;
        char* p = room(2 + 2 * depth_);
        if (pretty_ && had_members) {
            p = line(p);
        }
        *p++ = c;
        done(p);
        place_ = place::further;
    }
    // Quotes a text at p, which has text_room(text.size()) bytes: the text
    // policy's json form (output/text_policy.hpp), so that the document is
    // valid UTF-8 whatever the model holds and every byte of it can be read
    // back from the escapes.
    static constexpr std::size_t text_room(std::size_t n) {
        return out::text_capacity(n, out::text_context::json) + 2;
    }
    static char* put_string(char* p, std::string_view text) {
        *p++ = '"';
        p = out::write_text(p, text, out::text_context::json);
        *p++ = '"';
        return p;
    }
    static constexpr std::size_t labelled_room = 9 + 24 + 9 + string_piece::capacity + 1;
    // {"value":v,"label":"text"} at p, which has labelled_room bytes.
    static char* put_labelled(char* p, std::int64_t v, const string_piece* label) {
        std::memcpy(p, "{\"value\":", 9);
        p = put_number(p + 9, v);
        std::memcpy(p, ",\"label\":", 9);
        p += 9;
        if (label != nullptr) {
            p = put_piece(p, *label);
        } else {
            std::memcpy(p, "null", 4);
            p += 4;
        }
        *p++ = '}';
        return p;
    }
    [[gnu::noinline]] void indented_labelled(std::int64_t v, const string_piece* label) {
        begin_object();
        key("value");
        number(v);
        key("label");
        if (label != nullptr) {
            string(*label);
        } else {
            null();
        }
        end_object();
    }
    // The decimal text of v at p, which has room for 24 bytes.
    static char* put_number(char* p, std::int64_t v) {
        // Most values of a model are bytes: their texts come from the table.
        const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : v;
        if (magnitude < 256) {
            if (v < 0) {
                *p++ = '-';
            }
            const byte_text& t = byte_texts[magnitude];
            std::memcpy(p, t.text.data(), 4);
            return p + t.size - 1;
        }
        return std::to_chars(p, p + 24, v).ptr;
    }

    bool pretty_;
    place place_ = place::first;
    std::size_t depth_ = 0;
    std::unique_ptr<char[]> buffer_; // the document is the bytes up to end_
    char* end_;
    char* limit_;
};

} // namespace organdump::json
