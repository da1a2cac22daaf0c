/*
 * Reads JSON text in one forward pass, without building a tree of values. start_cursor sets a
 * position on the caller's bytes; open then enters an array or object, and element or member is
 * called until it returns false, with one value read or skipped after each true. Both return false
 * at the closing bracket and on an error alike, so callers look at failed to tell the two apart,
 * and finish confirms that nothing but space is left. The depth count rises in open and falls when
 * element or member meets the close. The cursor gives no reason for a refusal: where_wrong goes
 * over the whole text again to word one.
 */
#include "edit/json_cursor.hpp"

#include "output/digits.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace organdump::edit {
namespace {

// What a byte is inside a string: plain (taken as it is), the closing
// quote, a backslash, a control byte (wrong), or the first byte of a UTF-8
// sequence of 2, 3 or 4 bytes (checked as nlohmann-json checks it).
enum byte_class : std::uint8_t { plain, quote, backslash, control, lead2, lead3, lead4, bad };

// Built at compile time, so the string readers classify a byte with one lookup. 0x80 to 0xC1 are
// bad as first bytes: they are continuation bytes, or (0xC0, 0xC1) could only begin an overlong
// form. From 0xF5 on, the code point would lie above 0x10FFFF.
constexpr std::array<std::uint8_t, 256> string_classes = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        t[c] = c < 0x20   ? control
               : c < 0x80 ? plain
               : c < 0xC2 ? bad
               : c < 0xE0 ? lead2
               : c < 0xF0 ? lead3
               : c < 0xF5 ? lead4
                          : bad;
    }
    t['"'] = quote;
    t['\\'] = backslash;
    return t;
}();

// Whether the 8 bytes at p are all plain bytes of a string: none a quote,
// a backslash, a control byte or above 127.
bool all_plain(const char* p) {
    // Copied with memcpy because p need not be aligned for a 64-bit read. Each test leaves a high
    // bit set in a byte that matches. A borrow may also mark a byte above a real match, but never
    // without one, so comparing the whole word with 0 is exact, whatever the byte order.
    std::uint64_t w = 0;
    std::memcpy(&w, p, sizeof w);
    constexpr std::uint64_t ones = ~std::uint64_t{0} / 255;
    constexpr std::uint64_t highs = ones * 128;
    // x - ones borrows into the high bit of a zero byte, and & ~x drops bytes whose high bit was
    // already set. The xor with a repeated quote or backslash below turns a matching byte into
    // that zero.
    const auto zero_byte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    const std::uint64_t below_space = (w - ones * 0x20) & ~w & highs;
    return ((w & highs) | below_space | zero_byte(w ^ (ones * '"')) |
            zero_byte(w ^ (ones * '\\'))) == 0;
}

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The bounds default to the general continuation range; utf8_length narrows them for the second
// byte after certain lead bytes. An end of text here counts as no continuation.
bool continuation(const char* p, const char* end, unsigned low = 0x80, unsigned high = 0xBF) {
    if (p == end) {
        return false;
    }
    const auto c = static_cast<unsigned char>(*p);
    return c >= low && c <= high;
}

// The length of the UTF-8 sequence at p (its first byte of class k), or 0
// when it is not one nlohmann-json takes.
std::size_t utf8_length(const char* p, const char* end, std::uint8_t k) {
    // The && chains matter for bounds as well: p + 2 is looked at only once p + 1 proved to be
    // inside the text. Control and bad bytes reach the default and give 0, so the callers need no
    // separate test for them.
    const auto c = static_cast<unsigned char>(*p);
    switch (k) {
    case lead2:
        return continuation(p + 1, end) ? 2 : 0;
    case lead3: {
        // After 0xE0 a second byte below 0xA0 would be an overlong form (E0 80 80 is refused), and
        // after 0xED one above 0x9F would encode a surrogate half.
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = c == 0xED ? 0x9F : 0xBF;
        return continuation(p + 1, end, low, high) && continuation(p + 2, end) ? 3 : 0;
    }
    case lead4: {
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass 0x10FFFF.
        const unsigned low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(p + 1, end, low, high) && continuation(p + 2, end) &&
                       continuation(p + 3, end)
                   ? 4
                   : 0;
    }
    default:
        return 0;
    }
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

// Takes every event of nlohmann-json's reading and keeps where it found the
// text wrong.
struct wrong_place {
    // Stays 0 unless parse_error is called, while the other events return true so that the parser
    // keeps going.
    std::size_t byte = 0;
    bool found = false;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(std::int64_t) { return true; }
    bool number_unsigned(std::uint64_t) { return true; }
    bool number_float(double, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        byte = position;
        found = true;
        return false;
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

std::string where_wrong(std::string_view text, int depth_limit) {
    // Depth is tested first, so a text that is both too deep and malformed gets the depth message,
    // even if the malformed place comes earlier.
    if (nesting_depth(text, depth_limit) > depth_limit) {
        return "the document nests deeper than " + std::to_string(depth_limit) + " levels";
    }
    wrong_place place;
    nlohmann::json::sax_parse(text.begin(), text.end(), &place);
    return "not a JSON document (at byte " + std::to_string(place.found ? place.byte : 0) + ")";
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

// Expects at to be on the opening quote. Without escapes, out is a view straight into the text and
// nothing is copied; the first backslash hands the rest to escaped.
bool json_cursor::string(std::string_view& out) {
    const char* const start = at + 1; // after the quote
    const char* p = start;
    const char* const stop = end;
    for (;;) {
        // Eight bytes at a time while that many remain, so the load never passes the end; the loop
        // after it takes single bytes up to the next one that is not plain.
        while (stop - p >= 8 && all_plain(p)) {
            p += 8;
        }
        while (p != stop && string_classes[static_cast<unsigned char>(*p)] == plain) {
            ++p;
        }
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
        const std::size_t n = utf8_length(p, stop, k);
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
            const std::size_t n = utf8_length(at, end, k);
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

// A number with a fraction, an exponent or many digits: read as
// nlohmann-json reads it (its grammar, then strtoll, strtoull or strtod).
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
    // The strto functions need a terminated string, which the text does not promise.
    const std::string token(start, at);
    out = json_number{};
    if (integer) {
        // errno is cleared because these functions set it on overflow but never reset it. An
        // integer that does not fit 64 bits falls through to strtod and is taken as a floating
        // number.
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
    // Only checks that the value is finite, so 1e400 is refused; the value itself is not kept in
    // out.
    return std::isfinite(std::strtod(token.c_str(), &stop)) || wrong();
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

// Reads one whole value of any kind and drops it, yet with the same checks as a value that is
// kept, so malformed text inside it is still refused.
bool json_cursor::skip() {
    switch (next()) {
    case json_token::object: {
        // The result can be ignored: if the depth limit is passed, failed is set, member returns
        // false at once and the return below reports it.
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
            // An element reported as other has not been read yet and is skipped here; for the
            // remaining results the loop just goes on to the next element.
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
