// A reader of JSON text that is pulled one value at a time: the import walks
// an export document with it and stores each source member as it reaches
// it, without building the document's values. It takes RFC 8259 JSON
// (valid UTF-8 in strings; a number with a fraction or an exponent, or an
// integer too large for 64 bits, is a floating-point number and must be
// finite; a UTF-8 byte order mark before the value), and no nesting deeper
// than its limit. The tests and the fuzzing hold it to a second reader.
//
// Use:
//   json_cursor c = start_cursor(text, 32);
//   if (c.next() == json_token::object) {
//       c.open();
//       bool first = true;
//       std::string_view name;
//       while (c.member(first, name)) { ... read or skip the value ... }
//   }
//   if (!c.finish()) ... the text is not JSON, or too deep: where_wrong() says where
// Every read gives false once the text is found wrong, and the cursor
// stays failed. A string's text is a view of the document, or of the
// cursor's scratch when it holds an escape (good until the next string).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace organdump::edit {

enum class json_token : std::uint8_t { object, array, string, number, boolean, null, wrong };

// A number as it is typed: an integer (negative: a signed one, otherwise an
// unsigned one) or a floating-point number.
struct json_number {
    bool integer = false;
    bool negative = false;
    std::uint64_t bits = 0; // an integer's value; a negative one in two's complement
    double real = 0;        // a floating-point number's value

    // The value as a signed integer (an unsigned one past its range wraps).
    constexpr std::int64_t as_int64() const { return static_cast<std::int64_t>(bits); }
};

// JSON's white space: a byte no greater than a space, checked first.
constexpr bool is_space(char c) {
    return static_cast<unsigned char>(c) <= ' ' &&
           (c == ' ' || c == '\n' || c == '\r' || c == '\t');
}

struct json_cursor {
    const char* begin;
    const char* at;
    const char* end;
    int depth = 0; // containers open
    int depth_limit = 0;
    bool failed = false;
    std::string scratch;

    // The kind of the next value, after white space; wrong at the text's end
    // or before a byte that starts no value.
    json_token next() {
        space();
        if (failed || at == end) {
            return json_token::wrong;
        }
        switch (*at) {
        case '{':
            return json_token::object;
        case '[':
            return json_token::array;
        case '"':
            return json_token::string;
        case 't':
        case 'f':
            return json_token::boolean;
        case 'n':
            return json_token::null;
        default:
            return *at == '-' || (*at >= '0' && *at <= '9') ? json_token::number
                                                            : json_token::wrong;
        }
    }

    // At an object or array (next() said so): steps in.
    bool open();
    // The next member of the object stepped in, its name in name; false at
    // the object's end (stepped out) or when the text is wrong. first is
    // true before the first member and kept by the caller.
    bool member(bool& first, std::string_view& name);
    // The same for the next element of an array.
    bool element(bool& first);

    // The next member when it is named name as the export writes it (no
    // escape, no white space around the comma, the name and the colon):
    // true with the cursor at its value; otherwise false with the cursor
    // where it was, for member() to read.
    bool member_named(bool& first, std::string_view name) {
        const char* p = at;
        if (failed || (!first && (p == end || *p++ != ','))) {
            return false;
        }
        const std::size_t n = name.size();
        if (static_cast<std::size_t>(end - p) < n + 3 || p[0] != '"' || p[n + 1] != '"' ||
            p[n + 2] != ':' || std::string_view(p + 1, n) != name) {
            return false;
        }
        at = p + n + 3;
        first = false;
        return true;
    }

    // The next element of an array, read at once when it is a plain
    // integer of at most 9 digits (most numbers of an export are): end at
    // the array's end (stepped out), number with the integer in v, other
    // for any other element (read it with next() and the rest) or when the
    // text is wrong.
    enum class quick : std::uint8_t { end, number, other };
    quick quick_element(bool& first, std::int64_t& v) {
        const char* p = at;
        while (p != end && is_space(*p)) {
            ++p;
        }
        if (p == end || failed) {
            at = p;
            return element(first) ? quick::other : quick::end;
        }
        if (*p == ']') {
            at = p + 1;
            --depth;
            return quick::end;
        }
        if (!first) {
            if (*p != ',') {
                at = p;
                wrong();
                return quick::other;
            }
            ++p;
            while (p != end && is_space(*p)) {
                ++p;
            }
        }
        first = false;
        at = p;
        const bool negative = p != end && *p == '-';
        p += negative ? 1 : 0;
        const char* const digits = p;
        std::uint32_t n = 0; // wraps past 9 digits, which are then read again
        while (p != end && static_cast<unsigned char>(*p - '0') < 10) {
            n = n * 10 + static_cast<std::uint32_t>(*p - '0');
            ++p;
        }
        const auto count = p - digits;
        if (count == 0 || count > 9 || (*digits == '0' && count > 1) ||
            (p != end && *p != ',' && *p != ']' && (*p == '.' || *p == 'e' || *p == 'E'))) {
            return quick::other;
        }
        at = p;
        v = negative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n);
        return quick::number;
    }

    bool string(std::string_view& out);
    bool number(json_number& out);
    bool boolean(bool& out);
    bool null();
    // Reads over one value of any kind.
    bool skip();

    // Marks the text wrong; false.
    bool wrong() {
        failed = true;
        return false;
    }

    // After the document's value: true when only white space follows and
    // nothing was found wrong.
    bool finish();

private:
    void space() {
        const char* p = at;
        while (p != end && is_space(*p)) {
            ++p;
        }
        at = p;
    }
    bool quick_skip();
    bool escaped(const char* start, std::string_view& out);
    bool slow_number(const char* start, json_number& out);
    bool word(std::string_view w);
};

// The end of the string whose opening quote is at p, past its closing
// quote, when it holds no escape (its text is then the bytes between the
// quotes); nullptr for any other, or a string that is wrong.
const char* plain_string_end(const char* p, const char* end);

// The integer at p as a cursor reads it, when it has at most 18 digits
// and is followed by no fraction or exponent: true with its value in v
// and p past it; otherwise false, p as it was.
inline bool quick_integer(const char*& p, const char* end, std::int64_t& v) {
    const char* q = p;
    const bool negative = q != end && *q == '-';
    q += negative ? 1 : 0;
    const char* const digits = q;
    std::uint64_t n = 0;
    while (q != end && static_cast<unsigned char>(*q - '0') < 10) {
        n = n * 10 + static_cast<std::uint64_t>(*q - '0');
        ++q;
    }
    const auto count = q - digits;
    if (count == 0 || count > 18 || (count > 1 && *digits == '0') ||
        (q != end && (*q == '.' || *q == 'e' || *q == 'E'))) {
        return false;
    }
    v = negative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n);
    p = q;
    return true;
}

// Whether the text at p is `before"key":` (before a comma, a brace or
// nothing), as the export writes a member's start: then p is past it.
inline bool key_text(const char*& p, const char* end, char before, std::string_view key) {
    const std::size_t lead = before != 0 ? 1 : 0;
    const std::size_t n = key.size();
    if (static_cast<std::size_t>(end - p) < lead + n + 3 || (lead != 0 && p[0] != before) ||
        p[lead] != '"' || p[lead + n + 1] != '"' || p[lead + n + 2] != ':' ||
        std::string_view(p + lead + 1, n) != key) {
        return false;
    }
    p += lead + n + 3;
    return true;
}

// A cursor at the start of text (past a byte order mark).
json_cursor start_cursor(std::string_view text, int depth_limit);

// The deepest nesting of a JSON text, counted without reading it as JSON
// (strings skipped with their escapes); 0 when it is not deeper than limit.
int nesting_depth(std::string_view text, int limit);

// The byte (counted from 1) at which a reading of a text that is not JSON
// stops: the byte that makes it wrong, the text's size + 1 when it ends too
// soon, or the last byte of a token that stands where no token of its kind
// may (a number where a member's name must be, a number too large for a
// double); a NUL byte after the value is wrong too. 0 for JSON.
std::size_t wrong_byte(std::string_view text);

// Why a text that a cursor found wrong is wrong, in the words the import
// uses: "nests deeper than N levels", or "not a JSON document (at byte N)"
// with the byte wrong_byte names.
std::string where_wrong(std::string_view text, int depth_limit);

} // namespace organdump::edit
