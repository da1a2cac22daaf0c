#include "edit/json_cursor.hpp"

#include "output/digits.hpp"
#include "output/utf8.hpp"

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace organdump::edit {
namespace {

// What a byte is inside a string: plain (taken as it is), the closing
// quote, a backslash, a control byte (wrong), or a byte above 127, which
// starts a UTF-8 character or is wrong (out::utf8_length says which).
enum byte_class : std::uint8_t { plain, quote, backslash, control, high };

constexpr std::array<std::uint8_t, 256> string_classes = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = c < 0x20 ? control : c < 0x80 ? plain : high;
    }
    t['"'] = quote;
    t['\\'] = backslash;
    return t;
}();

// Whether the 8 bytes at p are all plain bytes of a string: none a quote,
// a backslash, a control byte or above 127.
// The high bit of each byte of the 8 at p, read as a little-endian word,
// that is no plain byte of a string (a quote, a backslash, a control byte
// or above 127); the lowest bit set is exact (a borrow marks only bytes
// above it).
inline std::uint64_t not_plain(const char* p) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        w = __builtin_bswap64(w);
    }
    constexpr std::uint64_t ones = ~std::uint64_t{0} / 255;
    constexpr std::uint64_t highs = ones * 128;
    const auto zero_byte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    const std::uint64_t below_space = (w - ones * 0x20) & ~w & highs;
    return (w & highs) | below_space | zero_byte(w ^ (ones * '"')) | zero_byte(w ^ (ones * '\\'));
}
// Past the plain bytes of a string from p: at the first byte that is not
// plain, or at end.
inline const char* plain_run(const char* p, const char* end) {
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has the instructions: a
    // byte below a space or above 127 is below a space as a signed byte.
    const __m128i quotes = _mm_set1_epi8('"');
    const __m128i backslashes = _mm_set1_epi8('\\');
    const __m128i spaces = _mm_set1_epi8(' ');
    while (end - p >= 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i flagged =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, quotes), _mm_cmpeq_epi8(b, backslashes)),
                         _mm_cmplt_epi8(b, spaces));
        if (const int m = _mm_movemask_epi8(flagged); m != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(m));
        }
        p += 16;
    }
#endif
    while (end - p >= 8) {
        if (const std::uint64_t m = not_plain(p); m != 0) {
            return p + (__builtin_ctzll(m) >> 3);
        }
        p += 8;
    }
    while (p != end && string_classes[static_cast<unsigned char>(*p)] == plain) {
        ++p;
    }
    return p;
}

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the UTF-8 character at p (a byte above 127), or 0 when
// the bytes there are none.
std::size_t utf8_length(const char* p, const char* end) {
    std::uint32_t code = 0;
    return out::utf8_length(std::string_view(p, static_cast<std::size_t>(end - p)), 0, code);
}

// Four hexadecimal digits at p.
bool hex4(const char* p, const char* end, unsigned& out) {
    if (end - p < 4) {
        return false;
    }
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = out::digit_value(p[i]);
        if (d >= 16) {
            return false;
        }
        out = out << 4 | static_cast<unsigned>(d);
    }
    return true;
}

// Picks the shortest form for the code point: 0xE9 becomes C3 A9. Surrogate halves are not checked
// here; escaped refuses or joins them before calling.
void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The byte at which a reading of a wrong text stops, counted from 1 as the
// bytes are taken one by one: the byte that makes the text wrong (the
// text's size + 1 when it ends too soon), or the last byte of a token that
// stands where none of its kind may (a "1" after a member's name, a number
// too large for a double). A byte order mark is taken at the start.
struct wrong_byte_reader {
    std::string_view text;
    std::size_t taken = 0; // bytes taken, counting the end as one more

    // The next byte, or -1 at the end.
    int take() {
        const std::size_t i = taken++;
        return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
    }
    void give_back() { --taken; }

    enum class token : std::uint8_t {
        open_object,
        close_object,
        open_array,
        close_array,
        colon,
        comma,
        string,
        value, // a number, true, false or null
        end,   // the text's end, or a NUL byte
        wrong
    };

    bool word(std::string_view w) {
        for (std::size_t i = 1; i < w.size(); ++i) {
            if (take() != static_cast<unsigned char>(w[i])) {
                return false;
            }
        }
        return true;
    }

    // Whether the first m bytes at text[at] start a UTF-8 character.
    bool starts_character(std::size_t at, std::size_t m) const {
        for (const char second : {'\x80', '\x90', '\xA0'}) {
            char s[4] = {text[at], second, '\x80', '\x80'};
            for (std::size_t i = 1; i < m && i < 4; ++i) {
                s[i] = text[at + i];
            }
            std::uint32_t code = 0;
            const std::size_t n = out::utf8_length(std::string_view(s, 4), 0, code);
            if (n >= m) {
                return true;
            }
            if (m >= 2) {
                break; // the second byte is given
            }
        }
        return false;
    }

    bool hex4(unsigned& code) {
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = take();
            const int d = c < 0 ? 16 : out::digit_value(static_cast<char>(c));
            if (d >= 16) {
                return false;
            }
            code = code << 4 | static_cast<unsigned>(d);
        }
        return true;
    }

    token string() {
        for (;;) {
            const int c = take();
            if (c == '"') {
                return token::string;
            }
            if (c < 0x20) { // a control byte, or the end
                return token::wrong;
            }
            if (c == '\\') {
                const int e = take();
                if (e == 'u') {
                    unsigned code = 0;
                    if (!hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) {
                        return token::wrong;
                    }
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (take() != '\\' || take() != 'u' || !hex4(low) || low < 0xDC00 ||
                            low > 0xDFFF) {
                            return token::wrong;
                        }
                    }
                } else if (e < 0 || std::string_view("\"\\/bfnrt").find(static_cast<char>(e)) ==
                                        std::string_view::npos) {
                    return token::wrong;
                }
            } else if (c >= 0x80) {
                const std::size_t at = taken - 1;
                std::uint32_t code = 0;
                const std::size_t n = out::utf8_length(text, at, code);
                if (n != 0) {
                    taken = at + n;
                    continue;
                }
                // Taken up to the first byte that no character can hold.
                std::size_t m = 1;
                while (starts_character(at, m)) {
                    ++m;
                    if (take() < 0) {
                        return token::wrong;
                    }
                }
                return token::wrong;
            }
        }
    }

    bool digits() {
        int c = take();
        if (c < '0' || c > '9') {
            return false;
        }
        while ((c = take()) >= '0' && c <= '9') {
        }
        give_back();
        return true;
    }

    token number(std::size_t start) {
        bool real = false;
        int c = take(); // the first byte again
        if (c == '-') {
            c = take();
            if (c < '0' || c > '9') {
                return token::wrong;
            }
        }
        if (c != '0') {
            while ((c = take()) >= '0' && c <= '9') {
            }
            give_back();
        }
        c = take();
        if (c == '.') {
            real = true;
            if (!digits()) {
                return token::wrong;
            }
            c = take();
        }
        if (c == 'e' || c == 'E') {
            real = true;
            c = take();
            if (c != '+' && c != '-') {
                give_back();
            }
            if (!digits()) {
                return token::wrong;
            }
        } else {
            give_back();
        }
        const std::string digits_text(text.substr(start, taken - start));
        if (real || digits_text.size() > 18) {
            char* stop = nullptr;
            if (!std::isfinite(std::strtod(digits_text.c_str(), &stop))) {
                return token::wrong;
            }
        }
        return token::value;
    }

    token next() {
        if (taken == 0) {
            if (take() == 0xEF) {
                if (take() != 0xBB || take() != 0xBF) {
                    return token::wrong;
                }
            } else {
                give_back();
            }
        }
        int c = take();
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            c = take();
        }
        switch (c) {
        case '{':
            return token::open_object;
        case '}':
            return token::close_object;
        case '[':
            return token::open_array;
        case ']':
            return token::close_array;
        case ':':
            return token::colon;
        case ',':
            return token::comma;
        case '"':
            return string();
        case 't':
            return word("true") ? token::value : token::wrong;
        case 'f':
            return word("false") ? token::value : token::wrong;
        case 'n':
            return word("null") ? token::value : token::wrong;
        case 0:
        case -1:
            return token::end;
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                give_back();
                return number(taken);
            }
            return token::wrong;
        }
    }

    // The byte where the text is found wrong; a NUL byte after the value is
    // wrong there too. 0 when the text is JSON.
    std::size_t find() {
        std::vector<bool> arrays; // the containers open: an array, or an object
        token t = next();
        for (;;) {
            // A value.
            if (t == token::open_object) {
                t = next();
                if (t != token::close_object) {
                    if (t != token::string || next() != token::colon) {
                        return taken;
                    }
                    arrays.push_back(false);
                    t = next();
                    continue;
                }
            } else if (t == token::open_array) {
                t = next();
                if (t != token::close_array) {
                    arrays.push_back(true);
                    continue;
                }
            } else if (t != token::string && t != token::value) {
                return taken;
            }
            // After a value: the next one, or the ends of containers.
            for (;;) {
                t = next();
                if (arrays.empty()) {
                    return t == token::end && taken > text.size() ? 0 : taken;
                }
                if (t == token::comma) {
                    t = next();
                    if (!arrays.back() && (t != token::string || next() != token::colon)) {
                        return taken;
                    }
                    if (!arrays.back()) {
                        t = next();
                    }
                    break;
                }
                if (t != (arrays.back() ? token::close_array : token::close_object)) {
                    return taken;
                }
                arrays.pop_back();
            }
        }
    }
};

} // namespace

// The cursor holds pointers into text, so the bytes must outlive it and any view taken from them.
// A leading UTF-8 byte order mark is stepped over, as nlohmann-json does too.
json_cursor start_cursor(std::string_view text, int depth_limit) {
    json_cursor c{text.data(), text.data(), text.data() + text.size(), 0, depth_limit, false, {}};
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        c.at += 3;
    }
    return c;
}

// Returns the first depth beyond limit, or 0 when the limit is kept, not the depth reached: with
// limit 2, "[[[" gives 3 and "[[" gives 0. Brackets inside strings are not counted, and the byte
// after a backslash is passed over so that an escaped quote does not end the string. Kinds of
// bracket are not matched.
int nesting_depth(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return depth;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

std::size_t wrong_byte(std::string_view text) {
    return wrong_byte_reader{text}.find();
}

std::string where_wrong(std::string_view text, int depth_limit) {
    if (nesting_depth(text, depth_limit) > depth_limit) {
        return "the document nests deeper than " + std::to_string(depth_limit) + " levels";
    }
    return "not a JSON document (at byte " + std::to_string(wrong_byte(text)) + ")";
}

// Expects at to be on the opening bracket. The limit also bounds the recursion of skip, which goes
// one level down per container.
bool json_cursor::open() {
    if (++depth > depth_limit) {
        return wrong();
    }
    ++at;
    return true;
}

// first must be true for the first call on an object and is then kept by this method. On true, at
// is just past the colon and the value must be read before the next call. A name holding escapes
// is a view of scratch, so it has to be used before another string with escapes is read.
bool json_cursor::member(bool& first, std::string_view& name) {
    space();
    if (failed || at == end) {
        return wrong();
    }
    if (*at == '}' && first) {
        ++at;
        --depth;
        return false;
    }
    if (!first) {
        if (*at == '}') {
            ++at;
            --depth;
            return false;
        }
        if (*at != ',') {
            return wrong();
        }
        ++at;
        space();
    }
    // A quote is required here, which is also what refuses a comma before the closing brace, as in
    // {"a":1,}.
    first = false;
    if (at == end || *at != '"' || !string(name)) {
        return wrong();
    }
    space();
    if (at == end || *at != ':') {
        return wrong();
    }
    ++at;
    return true;
}

// Steps over the comma but does not look at what follows it, so in [1,] the call after the 1
// returns true and the bracket is left for the value's reader to meet.
bool json_cursor::element(bool& first) {
    space();
    if (failed || at == end) {
        return wrong();
    }
    if (*at == ']') {
        ++at;
        --depth;
        return false;
    }
    if (!first) {
        if (*at != ',') {
            return wrong();
        }
        ++at;
    }
    first = false;
    return true;
}

bool json_cursor::string(std::string_view& out) {
    const char* const start = at + 1; // after the quote
    const char* p = start;
    const char* const stop = end;
    for (;;) {
        p = plain_run(p, stop);
        if (p == stop) {
            at = p;
            return wrong();
        }
        const std::uint8_t k = string_classes[static_cast<unsigned char>(*p)];
        if (k == quote) {
            out = std::string_view(start, static_cast<std::size_t>(p - start));
            at = p + 1;
            return true;
        }
        if (k == backslash) {
            at = p;
            return escaped(start, out);
        }
        const std::size_t n = utf8_length(p, stop);
        if (n == 0) {
            at = p;
            return wrong();
        }
        p += n;
    }
}

bool json_cursor::escaped(const char* start, std::string_view& out) {
    scratch.assign(start, at);
    for (;;) {
        if (at == end) {
            return wrong();
        }
        const std::uint8_t k = string_classes[static_cast<unsigned char>(*at)];
        if (k == quote) {
            ++at;
            out = scratch;
            return true;
        }
        if (k == plain) {
            scratch.push_back(*at++);
            continue;
        }
        if (k != backslash) {
            const std::size_t n = utf8_length(at, end);
            if (n == 0) {
                return wrong();
            }
            scratch.append(at, n);
            at += n;
            continue;
        }
        if (end - at < 2) {
            return wrong();
        }
        const char e = at[1];
        at += 2;
        switch (e) {
        case '"':
        case '\\':
        case '/':
            scratch.push_back(e);
            break;
        case 'b':
            scratch.push_back('\b');
            break;
        case 'f':
            scratch.push_back('\f');
            break;
        case 'n':
            scratch.push_back('\n');
            break;
        case 'r':
            scratch.push_back('\r');
            break;
        case 't':
            scratch.push_back('\t');
            break;
        case 'u': {
            unsigned code = 0;
            if (!hex4(at, end, code)) {
                return wrong();
            }
            at += 4;
            if (code >= 0xDC00 && code <= 0xDFFF) {
                return wrong(); // a second half without its first
            }
            if (code >= 0xD800 && code <= 0xDBFF) {
                unsigned low = 0;
                if (end - at < 6 || at[0] != '\\' || at[1] != 'u' || !hex4(at + 2, end, low) ||
                    low < 0xDC00 || low > 0xDFFF) {
                    return wrong();
                }
                at += 6;
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(scratch, code);
            break;
        }
        default:
            return wrong();
        }
    }
}

// Reads up to 18 digits without a library call; at must be on a byte of the text, as it is read
// unchecked. Anything longer, or with a fraction or exponent, goes on in slow_number from the end
// of the digits.
bool json_cursor::number(json_number& out) {
    const char* const start = at;
    const char* p = at;
    const char* const stop = end;
    const bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    const char* const digits = p;
    std::uint64_t v = 0;
    while (p != stop && is_digit(*p)) {
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
        ++p;
    }
    at = p;
    const auto n = p - digits;
    // Refuses a lone minus and leading zeros: "0" and "-0" pass, "01" does not.
    if (n == 0 || (n > 1 && *digits == '0')) {
        return wrong();
    }
    // The largest 18-digit value, 999999999999999999, is below 2^63, so v fits with either sign.
    // With more digits v may have wrapped, but it is then thrown away.
    if (n > 18 || (p != stop && (*p == '.' || *p == 'e' || *p == 'E'))) {
        return slow_number(start, out);
    }
    out.integer = true;
    out.negative = negative;
    // Negative values are kept in two's complement, so -1 has all 64 bits set, the same form
    // slow_number stores from strtoll.
    out.bits = negative ? 0 - v : v;
    return true;
}

// A number with a fraction, an exponent or many digits: its grammar, then
// strtoll, strtoull or strtod.
bool json_cursor::slow_number(const char* start, json_number& out) {
    bool integer = true;
    if (at != end && *at == '.') {
        integer = false;
        ++at;
        const char* const fraction = at;
        while (at != end && is_digit(*at)) {
            ++at;
        }
        if (at == fraction) {
            return wrong();
        }
    }
    if (at != end && (*at == 'e' || *at == 'E')) {
        integer = false;
        ++at;
        if (at != end && (*at == '+' || *at == '-')) {
            ++at;
        }
        const char* const exponent = at;
        while (at != end && is_digit(*at)) {
            ++at;
        }
        if (at == exponent) {
            return wrong();
        }
    }
    const std::string token(start, at);
    out = json_number{};
    if (integer) {
        errno = 0;
        char* stop = nullptr;
        if (*start == '-') {
            const long long v = std::strtoll(token.c_str(), &stop, 10);
            if (errno == 0) {
                out.integer = true;
                out.negative = true;
                out.bits = static_cast<std::uint64_t>(v);
                return true;
            }
        } else {
            const unsigned long long v = std::strtoull(token.c_str(), &stop, 10);
            if (errno == 0) {
                out.integer = true;
                out.bits = v;
                return true;
            }
        }
    }
    char* stop = nullptr;
    out.real = std::strtod(token.c_str(), &stop);
    return std::isfinite(out.real) || wrong();
}

bool json_cursor::word(std::string_view w) {
    // The length is compared first so that the view stays inside the text. What follows the word
    // is not examined here: in "truex" the x is left for the next step.
    if (static_cast<std::size_t>(end - at) < w.size() || std::string_view(at, w.size()) != w) {
        return wrong();
    }
    at += w.size();
    return true;
}

bool json_cursor::boolean(bool& out) {
    out = *at == 't';
    return word(out ? "true" : "false");
}

bool json_cursor::null() {
    return word("null");
}

namespace {

inline const char* string_end(const char* p, const char* end) {
    ++p;
    for (;;) {
        p = plain_run(p, end);
        if (p == end) {
            return nullptr;
        }
        const std::uint8_t k = string_classes[static_cast<unsigned char>(*p)];
        if (k == quote) {
            return p + 1;
        }
        if (k != high) {
            return nullptr;
        }
        const std::size_t n = utf8_length(p, end);
        if (n == 0) {
            return nullptr;
        }
        p += n;
    }
}

} // namespace

const char* plain_string_end(const char* p, const char* end) {
    return string_end(p, end);
}

namespace {

// Whether a byte may follow a number or a word that the quick reading
// takes: white space, or a comma or a bracket that closes.
bool ends_value(const char* p, const char* end) {
    return p == end || *p == ',' || *p == ']' || *p == '}' || is_space(*p);
}

} // namespace

// Reads over one value in a single pass when it holds nothing the pass
// does not know (an escape, a number with a fraction or an exponent or of
// many digits, a wrong byte): then true with the cursor past it; otherwise
// false with the cursor where it was, for skip() to read the general way.
// What it takes, skip() takes alike.
bool json_cursor::quick_skip() {
    const char* p = at;
    const char* const stop = end;
    std::uint64_t objects = 0; // bit i: container i (from the value's) is an object
    int open = 0;              // containers open within the value
    const auto blank = [&p, stop] {
        while (p != stop && is_space(*p)) {
            ++p;
        }
    };
value:
    blank();
    if (p == stop) {
        return false;
    }
    switch (*p) {
    case '{':
    case '[': {
        if (open == 63 || depth + open + 1 > depth_limit) {
            return false;
        }
        const bool object = *p == '{';
        objects =
            object ? objects | std::uint64_t{1} << open : objects & ~(std::uint64_t{1} << open);
        ++open;
        ++p;
        blank();
        if (p != stop && *p == (object ? '}' : ']')) {
            ++p;
            --open;
            goto after;
        }
        if (object) {
            goto name;
        }
        goto value;
    }
    case '"':
        p = string_end(p, stop);
        if (p == nullptr) {
            return false;
        }
        goto after;
    case 't':
    case 'f':
    case 'n': {
        const std::string_view w = *p == 't' ? "true" : *p == 'f' ? "false" : "null";
        if (static_cast<std::size_t>(stop - p) < w.size() || std::string_view(p, w.size()) != w) {
            return false;
        }
        p += w.size();
        if (!ends_value(p, stop)) {
            return false;
        }
        goto after;
    }
    default: {
        p += *p == '-' ? 1 : 0;
        const char* const digits = p;
        while (p != stop && is_digit(*p)) {
            ++p;
        }
        const auto n = p - digits;
        if (n == 0 || n > 18 || (n > 1 && *digits == '0') || !ends_value(p, stop)) {
            return false;
        }
        goto after;
    }
    }
name:
    if (p == stop || *p != '"' || (p = string_end(p, stop)) == nullptr) {
        return false;
    }
    blank();
    if (p == stop || *p != ':') {
        return false;
    }
    ++p;
    goto value;
after:
    if (open == 0) {
        at = p;
        return true;
    }
    blank();
    if (p == stop) {
        return false;
    }
    {
        const bool object = (objects >> (open - 1) & 1) != 0;
        if (*p == ',') {
            ++p;
            if (object) {
                blank();
                goto name;
            }
            goto value;
        }
        if (*p == (object ? '}' : ']')) {
            ++p;
            --open;
            goto after;
        }
    }
    return false;
}

bool json_cursor::skip() {
    space();
    if (!failed && quick_skip()) {
        return true;
    }
    switch (next()) {
    case json_token::object: {
        open();
        bool first = true;
        std::string_view name;
        while (member(first, name)) {
            if (!skip()) {
                return false;
            }
        }
        return !failed;
    }
    case json_token::array: {
        open();
        bool first = true;
        std::int64_t v = 0;
        for (;;) {
            const quick q = quick_element(first, v);
            if (q == quick::end) {
                return !failed;
            }
            if (q == quick::other && !skip()) {
                return false;
            }
        }
    }
    case json_token::string: {
        std::string_view s;
        return string(s);
    }
    case json_token::number: {
        json_number n;
        return number(n);
    }
    case json_token::boolean: {
        bool b = false;
        return boolean(b);
    }
    case json_token::null:
        return null();
    case json_token::wrong:
        break;
    }
    return wrong();
}

// To be called after the outermost value; a second value or stray text behind it gives false.
bool json_cursor::finish() {
    space();
    return !failed && at == end;
}

} // namespace organdump::edit
