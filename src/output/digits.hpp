// The digit tables of every output: decimal pairs and hexadecimal digits,
// made once for the printf engine, the text policy, the comparison's lines
// and the JSON writer; and the one reading of a digit back, for the map's
// numbers and the JSON reader's \u escapes.
#pragma once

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

} // namespace organdump::out
