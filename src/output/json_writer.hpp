// A streaming JSON writer: objects, arrays, keys, numbers, booleans, null
// and strings, compact or indented by two spaces. The document is written in
// one pass, without a tree in memory, into one buffer that is either kept
// whole (take()) or, given a descriptor, written out in 64 KiB blocks as it
// fills (finish()). A selection of JSON pointers makes it keep only the
// values at or under them, and the containers on the way there; the export
// writes a model's half a megabyte this way at a small multiple of the text
// report's cost. Every write first makes room for the most it can add, then
// copies its bytes in place, so the buffer grows rarely and each piece
// costs a few instructions. Texts that recur (keys, labels) are made once as
// pieces and copied whole, a fixed number of bytes at a time.
#pragma once

#include "model/json_pointer.hpp"
#include "output/text_policy.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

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

// The JSON pointers a writer keeps (--select): each split into its
// reference tokens by the pointer reader (model/json_pointer.hpp). At most
// 64; "" keeps all.
struct selection {
    struct token {
        std::string text;
        long long index; // the array index the token names, -1 for none
    };
    std::vector<std::vector<token>> pointers;

    // Adds a pointer; false when it is no JSON pointer (the reader finds a
    // fault) or the selection is full.
    bool add(std::string_view pointer) {
        if (pointers.size() >= 64) {
            return false;
        }
        json_pointer::reading read = json_pointer::read(pointer);
        if (!read.ok()) {
            return false;
        }
        std::vector<token> tokens;
        tokens.reserve(read.tokens.size());
        for (std::string& text : read.tokens) {
            const long long index = json_pointer::index_of(text);
            tokens.push_back({std::move(text), index});
        }
        pointers.push_back(std::move(tokens));
        return true;
    }
};

// A document: its bytes, with a final line end.
struct document {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;

    std::string_view view() const { return std::string_view(bytes.get(), size); }
};

class writer {
public:
    // Kept whole in memory (fd -1), or written to fd in blocks of
    // block_size as the buffer fills.
    static constexpr std::size_t block_size = 1 << 16;
    explicit writer(bool pretty, int fd = -1)
        : pretty_(pretty), fd_(fd), capacity_(fd < 0 ? initial_capacity : 2 * block_size),
          buffer_(new char[capacity_]), end_(buffer_.get()),
          limit_(buffer_.get() + (fd < 0 ? capacity_ : block_size + block_slack)) {
        set_leads();
    }

    // From now on keeps only what the selection names (and the containers
    // on the way, an array's other elements as null so that every index
    // stays); the selection must outlive the writer's use of it.
    void select(const selection& s) {
        selection_ = s.pointers.empty() ? nullptr : &s;
        set_leads();
    }
    // Whether the value about to be written is left out by the selection:
    // the caller may then write a null in its stead and skip its making.
    bool discarding() const { return selection_ != nullptr && (skip_ > 0 || key_rejected_); }
    // Whether a selection is kept.
    bool selecting() const { return selection_ != nullptr; }
    // The pointers of the selection (bit p for pointer p) that named a
    // value written so far.
    std::uint64_t reached() const { return reached_; }

    // Ends one document of a sequence with its line end (JSON Lines); the
    // next value starts a new document.
    void end_line() {
        rollback();
        char* p = room(1);
        *p++ = '\n';
        end_ = p;
        place_ = place::first;
        depth_ = 0;
        skip_ = 0;
        key_rejected_ = false;
        set_leads();
    }
    // Writes what is left to the descriptor; 0, or the errno of the first
    // write that failed (after which nothing more was written).
    int finish() {
        rollback();
        write_out(static_cast<std::size_t>(end_ - buffer_.get()));
        return error_;
    }

    // Whether the document is indented.
    bool indented() const { return pretty_; }
    // Values already in this writer's form, each with the separator before
    // it, written after a value of the current container and without a
    // selection: the parts of a document that recur, made once (the layout
    // document's members of every stop). Copied as they are.
    void written(std::string_view text) { done(copy(room(text.size()), text)); }

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // The key of the next member of the current object: an identifier of
    // the document, which needs no escaping. A literal's length is known
    // where it is written.
    template <std::size_t N> void key(const char (&name)[N]) { key(std::string_view(name, N - 1)); }
    void key(std::string_view name) {
        if (selection_ != nullptr && !admit_key(name)) [[unlikely]] {
            return;
        }
        char* p = quote(start(name.size() + 4), name);
        *p++ = ':';
        end_key(p);
    }
    void key(const key_piece& k) {
        if (selection_ != nullptr && !admit_key(k.view().substr(1, k.size - 3))) [[unlikely]] {
            return;
        }
        end_key(put_piece(start(key_piece::capacity + 1), k));
    }

    void number(std::int64_t v) { done(put_number(start(24), v)); }
    void boolean(bool v) { put(v ? std::string_view("true") : std::string_view("false")); }
    void null() { put("null"); }
    // A number written as its JSON text, such as 0.1.
    void raw_number(std::string_view text) { put(text); }
    // A text of the files, in the text policy's json form.
    void string(std::string_view text) {
        char* p = start(text_room(text.size()));
        done(put_string(p, text));
    }
    void string(const string_piece& s) { done(put_piece(start(string_piece::capacity), s)); }
    // A text's JSON form, as string() writes it, quotes included, for a
    // text written many times; then written as it is by quoted_string().
    static std::string quoted(std::string_view text) {
        std::string json(text_room(text.size()), '\0');
        json.resize(static_cast<std::size_t>(put_string(json.data(), text) - json.data()));
        return json;
    }
    void quoted_string(std::string_view json) { put(json); }
    // A string made of the document's identifiers and numbers, such as a
    // path within it, which like a key needs no escaping.
    void identifier_string(std::string_view text) { done(quote(start(text.size() + 2), text)); }

    // A value with its label, {"value": v, "label": "text"}; the label is
    // null where there is none (label nullptr).
    void labelled(std::int64_t v, const string_piece* label) {
        if (pretty_ || selection_ != nullptr) {
            indented_labelled(nullptr, v, label);
            return;
        }
        done(put_labelled(start(labelled_room), v, label));
    }

    // A member of the current object whose value is a number, or a number
    // with its label (as labelled): key and value in one write.
    void member(const key_piece& k, std::int64_t v) {
        if (selection_ != nullptr) {
            key(k);
            number(v);
            return;
        }
        // Indented: the key's line, the key, a blank and the number.
        char* p = put_piece(start(key_piece::capacity + 1 + 24), k);
        if (pretty_) {
            *p++ = ' ';
        }
        done(put_number(p, v));
    }
    void labelled_member(const key_piece& k, std::int64_t v, const string_piece* label) {
        if (pretty_ || selection_ != nullptr) {
            indented_labelled(&k, v, label);
            return;
        }
        done(put_labelled(put_piece(start(key_piece::capacity + labelled_room), k), v, label));
    }

    // An array of byte values, the form of raw bytes throughout.
    void bytes(const std::uint8_t* data, std::size_t n) {
        begin_array();
        if (selection_ != nullptr) {
            for (std::size_t i = 0; i < n; ++i) {
                number(data[i]);
            }
        } else if (pretty_) {
            indented_bytes(data, n);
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
        rollback();
        char* p = room(1);
        *p++ = '\n';
        done(p);
        const std::size_t size = static_cast<std::size_t>(end_ - buffer_.get());
        return document{std::move(buffer_), size};
    }

private:
    static constexpr std::size_t initial_capacity = 1 << 20;
    // A writer with a descriptor writes out its whole blocks once it holds
    // a block and this much more (or a write needs more room), so that
    // what is left to move to the front of the buffer is little.
    static constexpr std::size_t block_slack = 1 << 12;
    static constexpr std::size_t max_depth = 32;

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
    // Writes the first n bytes of the buffer to the descriptor and moves
    // the rest to the front; after a failed write the bytes are dropped.
    void write_out(std::size_t n) {
        const char* p = buffer_.get();
        std::size_t left = n;
        while (left != 0 && error_ == 0 && fd_ >= 0) {
            const ssize_t w = ::write(fd_, p, left < block_size ? left : block_size);
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                error_ = w < 0 ? errno : EIO;
                break;
            }
            p += w;
            left -= static_cast<std::size_t>(w);
        }
        const std::size_t used = static_cast<std::size_t>(end_ - buffer_.get());
        std::memmove(buffer_.get(), buffer_.get() + n, used - n);
        end_ = buffer_.get() + (used - n);
    }
    // Out of the way of the writes, which then keep their registers. A
    // writer with a descriptor first writes out its whole blocks.
    [[gnu::noinline, gnu::cold]] void grow(std::size_t n) {
        if (fd_ >= 0) {
            const std::size_t used = static_cast<std::size_t>(end_ - buffer_.get());
            if (used >= block_size) {
                write_out(used / block_size * block_size);
            }
            const std::size_t left = static_cast<std::size_t>(end_ - buffer_.get());
            if (capacity_ - left >= n) {
                limit_ = buffer_.get() +
                         std::min(capacity_, std::max(block_size + block_slack, left + n));
                return;
            }
        }
        const std::size_t used = static_cast<std::size_t>(end_ - buffer_.get());
        const std::size_t capacity = 2 * (used + n);
        std::unique_ptr<char[]> bigger(new char[capacity]);
        std::memcpy(bigger.get(), buffer_.get(), used);
        buffer_ = std::move(bigger);
        end_ = buffer_.get() + used;
        limit_ = buffer_.get() + capacity;
        capacity_ = capacity;
    }
    // An empty view may hold no address at all, which memcpy must not be
    // given even for no bytes.
    static char* copy(char* p, std::string_view s) {
        if (!s.empty()) {
            std::memcpy(p, s.data(), s.size());
        }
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
    // every member starts a line. The separator of each place at the
    // current depth is the first lead_size_[place] bytes of leads (of
    // leads + 1 for the first member: no comma), a fixed lead_room bytes
    // copied; a selection or a depth whose indentation does not fit takes
    // the longer way.
    static constexpr std::size_t lead_room = 32;
    static constexpr char leads[] =
        ",\n                                                              ";
    static_assert(sizeof(leads) > lead_room + 1);
    char* start(std::size_t n) {
        if (slow_) [[unlikely]] {
            return slow_start(n);
        }
        const place at = place_;
        place_ = place::further;
        char* p = room(n + lead_room);
        std::memcpy(p, leads + (at == place::first ? 1 : 0), lead_room);
        return p + lead_size_[static_cast<std::size_t>(at)];
    }
    // The separators' sizes at the current depth, after it changed.
    void set_leads() {
        const std::size_t indent = 2 * depth_;
        slow_ = selection_ != nullptr || indent + 2 > lead_room;
        if (pretty_) {
            lead_size_ = {static_cast<std::uint8_t>(depth_ == 0 ? 0 : 1 + indent),
                          static_cast<std::uint8_t>(slow_ ? 0 : 2 + indent), 0};
        } else {
            lead_size_ = {0, 1, 0};
        }
    }
    [[gnu::noinline]] char* slow_start(std::size_t n) {
        if (selection_ != nullptr && !admit_value()) [[unlikely]] {
            return discard(n);
        }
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
        char* p = room(n + 2 + 2 * depth_ + 32);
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
        return indent(p);
    }
    // The indentation of the current depth: a fixed 32 bytes of spaces
    // copied (room for them is made with every line), more one by one.
    char* indent(char* p) const {
        static constexpr char spaces[33] = "                                ";
        const std::size_t n = 2 * depth_;
        std::memcpy(p, spaces, 32);
        if (n > 32) [[unlikely]] {
            std::memset(p, ' ', n);
        }
        return p + n;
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
        if (selection_ != nullptr) [[unlikely]] {
            if (!opened(c == '[')) {
                return;
            }
        }
        ++depth_;
        place_ = place::first;
        set_leads();
    }
    void close(char c) {
        if (selection_ != nullptr) [[unlikely]] {
            rollback();
            if (skip_ > 0) {
                // A key written inside what was left out says nothing of
                // the values after it.
                if (--skip_ == 0) {
                    key_rejected_ = false;
                }
                return;
            }
        }
        // An empty container closes on its own line's end; one with
        // members on a line of its own.
        const bool had_members = place_ == place::further;
        --depth_;
        set_leads();
        char* p = room(2 + 2 * depth_ + 32);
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
        p = put_label(p + 9, label);
        *p++ = '}';
        return p;
    }
    // The label's quoted text, or null for none.
    static char* put_label(char* p, const string_piece* label) {
        if (label == nullptr) {
            std::memcpy(p, "null", 4);
            return p + 4;
        }
        return put_piece(p, *label);
    }
    // Indented bytes: each on its own line at the array's depth. Up to
    // byte_lines_depth the 256 lines of a depth (a line end, the
    // indentation, the byte's text and its comma) are made once, the first
    // time an array is written at that depth, and each byte's line is
    // copied whole, a fixed 32 bytes, its length kept in the last of them;
    // after them, the eight lines of eight zero bytes (unused areas are
    // mostly zero), copied at once. Deeper, the line start is made for the
    // array and copied with each byte's text. The last comma is taken back.
    static constexpr std::size_t byte_line_room = 32;
    static constexpr std::size_t byte_lines_depth = 12;
    static constexpr std::size_t zero_lines_room = 8 * (1 + 2 * byte_lines_depth + 2) + 8;
    using byte_lines = std::array<char, 256 * byte_line_room + zero_lines_room>;
    const char* lines_of_bytes() {
        std::unique_ptr<byte_lines>& made = byte_lines_[depth_];
        if (made == nullptr) {
            made.reset(new byte_lines);
            const std::size_t start_size = 1 + 2 * depth_;
            for (std::size_t b = 0; b < 256; ++b) {
                char* line = made->data() + b * byte_line_room;
                std::memcpy(line, leads + 1, byte_line_room);
                std::memcpy(line + start_size, byte_texts[b].text.data(), 4);
                line[byte_line_room - 1] = static_cast<char>(start_size + byte_texts[b].size);
            }
            char* zeros = made->data() + 256 * byte_line_room;
            std::memset(zeros, 0, zero_lines_room);
            put_zero_lines(zeros, leads + 1, start_size);
        }
        return made->data();
    }
    // The lines of eight zero bytes at p: each a line start of start_size
    // bytes and "0,".
    static void put_zero_lines(char* p, const char* line_start, std::size_t start_size) {
        for (std::size_t k = 0; k < 8; ++k) {
            std::memcpy(p + k * (start_size + 2), line_start, start_size);
            std::memcpy(p + k * (start_size + 2) + start_size, "0,", 2);
        }
    }
    // Whether the eight bytes from i of data's n are there and all zero.
    static bool eight_zeros(const std::uint8_t* data, std::size_t i, std::size_t n) {
        if (i + 8 > n || data[i] != 0) {
            return false;
        }
        std::uint64_t eight;
        std::memcpy(&eight, data + i, 8);
        return eight == 0;
    }
    [[gnu::noinline]] void indented_bytes(const std::uint8_t* data, std::size_t n) {
        if (n == 0) {
            return;
        }
        const std::size_t indent = 2 * depth_;
        constexpr std::size_t start_room = 48;
        const std::size_t start_size = 1 + indent; // "\n", the indent
        if (start_size > start_room) [[unlikely]] {
            for (std::size_t i = 0; i < n; ++i) {
                number(data[i]);
            }
            return;
        }
        constexpr std::size_t zero_room = 8 * (start_room + 2);
        const std::size_t zero_size = 8 * (start_size + 2);
        char* p = room(n * (start_size + 4) + zero_room + start_room + 1);
        if (place_ == place::further) {
            *p++ = ',';
        }
        if (depth_ <= byte_lines_depth) {
            const char* lines = lines_of_bytes();
            const char* zeros = lines + 256 * byte_line_room;
            for (std::size_t i = 0; i < n; ++i) {
                if (eight_zeros(data, i, n)) {
                    // Up to depth 7 the eight lines fit 128 bytes.
                    if (zero_size <= 128) {
                        std::memcpy(p, zeros, 128);
                    } else {
                        std::memcpy(p, zeros, zero_lines_room);
                    }
                    p += zero_size;
                    i += 7;
                    continue;
                }
                const char* line = lines + data[i] * byte_line_room;
                std::memcpy(p, line, byte_line_room);
                p += static_cast<unsigned char>(line[byte_line_room - 1]);
            }
        } else {
            std::array<char, start_room> line_start;
            line_start.fill(' ');
            line_start[0] = '\n';
            std::array<char, zero_room> zero_lines;
            put_zero_lines(zero_lines.data(), line_start.data(), start_size);
            for (std::size_t i = 0; i < n; ++i) {
                if (eight_zeros(data, i, n)) {
                    std::memcpy(p, zero_lines.data(), zero_room);
                    p += zero_size;
                    i += 7;
                    continue;
                }
                std::memcpy(p, line_start.data(), start_room);
                p += start_size;
                const byte_text& t = byte_texts[data[i]];
                std::memcpy(p, t.text.data(), 4);
                p += t.size;
            }
        }
        done(p - 1);
        place_ = place::further;
    }
    // Indented, {"value": v, "label": "text"} on four lines, written at once
    // with the separators of start(); a selection or a depth whose
    // indentation does not fit writes the object member by member.
    // A member's key k, when given, comes first on the object's line.
    static constexpr std::size_t indented_labelled_room =
        key_piece::capacity + 1 + 3 * lead_room + 1 + 9 + 24 + 9 + string_piece::capacity + 1;
    [[gnu::noinline]] void indented_labelled(const key_piece* k, std::int64_t v,
                                             const string_piece* label) {
        const std::size_t inner = 2 * (depth_ + 1);
        if (slow_ || inner + 2 > lead_room) [[unlikely]] {
            if (k != nullptr) {
                key(*k);
            }
            labelled_members(v, label);
            return;
        }
        char* p = start(indented_labelled_room);
        if (k != nullptr) {
            p = put_piece(p, *k);
            *p++ = ' ';
        }
        *p++ = '{';
        std::memcpy(p, leads + 1, lead_room);
        p += 1 + inner;
        std::memcpy(p, "\"value\": ", 9);
        p = put_number(p + 9, v);
        std::memcpy(p, leads, lead_room);
        p += 2 + inner;
        std::memcpy(p, "\"label\": ", 9);
        p = put_label(p + 9, label);
        std::memcpy(p, leads + 1, lead_room);
        p += inner - 1;
        *p++ = '}';
        done(p);
    }
    void labelled_members(std::int64_t v, const string_piece* label) {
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

    // ---- The selection --------------------------------------------------
    // Each open container that is kept: whether it is an array, whether it
    // lies inside a selected value (everything in it is kept) or on the way
    // to some (mask: the pointers it leads to), and its next element index.
    struct level {
        bool array = false;
        bool inside = false;
        std::uint64_t mask = 0;
        std::size_t index = 0;
    };
    enum class relevance : std::uint8_t { none, way, inside };
    struct verdict {
        relevance rel = relevance::none;
        std::uint64_t mask = 0;
    };

    // The verdict on a child of the container at depth_, by its token.
    verdict child(std::string_view key, long long index) const {
        const level& parent = levels_[depth_];
        if (parent.inside) {
            return {relevance::inside, 0};
        }
        const std::size_t at = depth_ - 1;
        verdict v;
        for (std::size_t p = 0; p < selection_->pointers.size(); ++p) {
            const auto& tokens = selection_->pointers[p];
            if ((parent.mask >> p & 1) == 0 || tokens.size() <= at) {
                continue;
            }
            const selection::token& t = tokens[at];
            if (index >= 0 ? t.index == index : t.text == key) {
                v.mask |= std::uint64_t{1} << p;
                if (tokens.size() == at + 1) {
                    reached_ |= std::uint64_t{1} << p;
                    v.rel = relevance::inside;
                } else if (v.rel == relevance::none) {
                    v.rel = relevance::way;
                }
            }
        }
        return v;
    }
    // Undoes the bytes of a write that was left out.
    void rollback() {
        if (rolled_ != nullptr) {
            end_ = rolled_;
            place_ = rolled_place_;
            rolled_ = nullptr;
        }
    }
    // Room for a write that is left out: made, then taken back at the next
    // write.
    char* discard(std::size_t n) {
        char* p = room(n + 2 + 2 * depth_);
        rolled_ = p;
        rolled_place_ = place_;
        return p;
    }
    bool admit_key(std::string_view key) {
        rollback();
        if (skip_ > 0) {
            key_rejected_ = true;
            return false;
        }
        pending_ = child(key, -1);
        key_rejected_ = pending_.rel == relevance::none;
        return !key_rejected_;
    }
    // Whether the value about to start is kept; the verdict stays in
    // pending_ for opened(). An array element left out becomes null.
    bool admit_value() {
        rollback();
        if (skip_ > 0) {
            pending_ = {};
            return false;
        }
        if (depth_ == 0) {
            pending_ = {relevance::way, ~std::uint64_t{0}};
            for (std::size_t p = 0; p < selection_->pointers.size(); ++p) {
                if (selection_->pointers[p].empty()) {
                    pending_.rel = relevance::inside;
                    reached_ |= std::uint64_t{1} << p;
                }
            }
            return true;
        }
        if (levels_[depth_].array) {
            const std::size_t index = levels_[depth_].index++;
            pending_ = child({}, static_cast<long long>(index));
            if (pending_.rel == relevance::none) {
                // null in its place, then the value itself left out.
                const selection* keep = selection_;
                selection_ = nullptr;
                null();
                selection_ = keep;
                return false;
            }
            return true;
        }
        if (key_rejected_) {
            key_rejected_ = false;
            pending_ = {};
            return false;
        }
        return pending_.rel != relevance::none;
    }
    // After a container's opening bracket: false when it is left out.
    bool opened(bool array) {
        if (pending_.rel == relevance::none) {
            rollback();
            ++skip_;
            return false;
        }
        level& l = levels_[depth_ + 1];
        l = level{array, pending_.rel == relevance::inside, pending_.mask, 0};
        return true;
    }

    bool pretty_;
    int fd_;
    int error_ = 0;
    mutable std::uint64_t reached_ = 0; // see reached()
    std::size_t capacity_;
    place place_ = place::first;
    std::size_t depth_ = 0;
    // The separators at this depth (see start()), and whether they are
    // not used.
    std::array<std::uint8_t, 3> lead_size_{};
    bool slow_ = false;
    // The lines of indented bytes, by depth (see indented_bytes()).
    std::array<std::unique_ptr<byte_lines>, byte_lines_depth + 1> byte_lines_;
    std::unique_ptr<char[]> buffer_; // the document is the bytes up to end_
    char* end_;
    char* limit_;
    // The selection, when one is given, and its state.
    const selection* selection_ = nullptr;
    std::array<level, max_depth> levels_{};
    verdict pending_{};
    std::size_t skip_ = 0; // containers open inside one that is left out
    bool key_rejected_ = false;
    char* rolled_ = nullptr;
    place rolled_place_ = place::first;
};

} // namespace organdump::json
