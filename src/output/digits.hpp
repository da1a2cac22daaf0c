// The digit tables of every output: decimal pairs and hexadecimal digits,
// made once for the printf engine, the text policy, the comparison's lines
// and the JSON writer; and the one reading of a digit back, for the map's
// numbers and the JSON reader's \u escapes.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace organdump::out {

// "00" to "99", two characters each: the pair of v at 2 * v.
inline constexpr char digit_pairs[] = "00010203040506070809"
                                      "10111213141516171819"
                                      "20212223242526272829"
                                      "30313233343536373839"
                                      "40414243444546474849"
                                      "50515253545556575859"
                                      "60616263646566676869"
                                      "70717273747576777879"
                                      "80818283848586878889"
                                      "90919293949596979899";

// Hexadecimal digits, the digit of v at v: upper case as %X writes them
// (and the text policy's \xHH), lower case as %x.
inline constexpr char hex_upper[] = "0123456789ABCDEF";
inline constexpr char hex_lower[] = "0123456789abcdef";

// The value of a digit of any base up to 16, either case, read back: 16 for
// a character that is no such digit, so that a digit of base b is below b.
constexpr int digit_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return 16;
}

// The blanks around a value that organdump-edit takes (a number, a label, a
// flag value) are no part of it: spaces and tabs, off both ends for every
// kind alike. A text is taken as it is.
constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
constexpr std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A number as an assignment writes it, blanks around it aside: an optional
// sign, then decimal digits, or 0x and hexadecimal digits (at most 16). The
// one reading, for organdump-edit's values and for the flat form, which
// writes a label as its number where the label would read as one.
inline bool read_number(std::string_view s, std::int64_t& out) {
    // Plain decimal digits, as most values are written, at once.
    if (!s.empty() && s.size() <= 9) {
        std::int64_t v = 0;
        std::size_t i = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i++] - '0');
        }
        if (i == s.size()) {
            out = v;
            return true;
        }
    }
    s = trim_blanks(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty() || s.size() > 16) {
        return false;
    }
    std::uint64_t v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (error != std::errc() || end != s.data() + s.size()) {
        return false;
    }
    // Negated and turned signed modulo 2^64, as two's complement reads it:
    // no overflow for -0x8000000000000000.
    out = static_cast<std::int64_t>(negative ? ~v + 1 : v);
    return true;
}

} // namespace organdump::out
