// The map's numbers: one scanning rule on every platform, the instrument's,
// whose C library has a 32-bit unsigned long.
#include "timbre_map/map_number.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace organdump {
namespace {

struct number_case {
    const char* text;
    unsigned base;
    bool scans;
    std::uint32_t value; // when it scans
    int used;            // characters taken, when it scans
    bool past_32_bits;   // a magnitude past 2^32 - 1
};

// Written from the instrument's rule: blanks, one sign, for base 16 a 0x
// prefix, the digits; a magnitude past 2^32 - 1 is 2^32 - 1 whatever the
// sign, a negative one within range its two's complement.
const number_case number_cases[] = {
    {"0", 10, true, 0, 1, false},
    {"32", 10, true, 32, 2, false},
    {" \t\n\v\f\r7 tail", 10, true, 7, 7, false},
    {"4294967295", 10, true, 4294967295U, 10, false},
    {"4294967296", 10, true, 4294967295U, 10, true},
    {"4294967328", 10, true, 4294967295U, 10, true},
    {"18446744073709551616", 10, true, 4294967295U, 20, true},
    {"99999999999999999999999999999999", 10, true, 4294967295U, 32, true},
    {"00000000000000000000000000000042", 10, true, 42, 32, false},
    {"+5", 10, true, 5, 2, false},
    {"-1", 10, true, 4294967295U, 2, false},
    {"-32", 10, true, 4294967264U, 3, false},
    {"-4294967295", 10, true, 1, 11, false},
    {"-4294967296", 10, true, 4294967295U, 11, true},
    {"-18446744073709551615", 10, true, 4294967295U, 21, true},
    {"12abc", 10, true, 12, 2, false},
    {"0x10", 10, true, 0, 1, false},
    {"1F", 16, true, 0x1F, 2, false},
    {"0x1F", 16, true, 0x1F, 4, false},
    {"0X1f", 16, true, 0x1F, 4, false},
    {"-0x1", 16, true, 4294967295U, 4, false},
    {"FFFFFFFF", 16, true, 0xFFFFFFFFU, 8, false},
    {"100000000", 16, true, 0xFFFFFFFFU, 9, true},
    {"0x100000020", 16, true, 0xFFFFFFFFU, 11, true},
    {"0xg", 16, true, 0, 2, false},
    {"0", 16, true, 0, 1, false},
    {"", 10, false, 0, 0, false},
    {"   ", 10, false, 0, 0, false},
    {"-", 10, false, 0, 0, false},
    {"+-1", 10, false, 0, 0, false},
    {"- 1", 10, false, 0, 0, false},
    {"x1", 16, false, 0, 0, false},
    {"g", 16, false, 0, 0, false},
};

TEST(MapNumber, InstrumentRule) {
    for (const auto& c : number_cases) {
        const char* p = c.text;
        std::uint32_t value = 12345;
        const bool scans = scan_map_number(p, c.base, value);
        EXPECT_EQ(scans, c.scans) << c.text;
        if (c.scans) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(p - c.text, c.used) << c.text;
        } else {
            EXPECT_EQ(value, 12345U) << c.text;
            EXPECT_EQ(p, c.text) << c.text;
        }
    }
}

TEST(MapNumber, AgreesWithTheCLibraryWhereItsUnsignedLongHas32Bits) {
    // On a platform like the instrument's (the armhf suite) the C library's
    // own scan must give every value of the table; elsewhere only the
    // values whose magnitude fits in 32 bits, where both rules meet.
    for (const auto& c : number_cases) {
        if (!c.scans) {
            continue;
        }
        if (sizeof(unsigned long) != 4 && c.past_32_bits) {
            continue;
        }
        unsigned value = 0;
        int used = 0;
        const int n = std::sscanf(c.text, c.base == 16 ? "%x%n" : "%u%n", &value, &used);
        EXPECT_EQ(n, 1) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

} // namespace
} // namespace organdump
