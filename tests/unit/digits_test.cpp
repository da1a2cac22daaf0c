// The one reading of a number as organdump-edit's assignments write it,
// which the flat form also asks before it writes a label: where the two
// disagreed, a label that reads as a number would come back as that number.
#include "output/digits.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace organdump {
namespace {

TEST(ReadNumber, SignDecimalHexadecimalAndBlanks) {
    struct row {
        std::string_view text;
        bool taken;
        std::int64_t value;
    };
    const row rows[] = {
        {"0", true, 0},
        {"255", true, 255},
        {"-3", true, -3},
        {"+1", true, 1},
        {"0x1F", true, 31},
        {"0Xff", true, 255},
        {"-0x10", true, -16},
        {" 5 ", true, 5},
        {"\t7\t", true, 7},
        {"0xFFFFFFFFFFFFFFFF", true, -1},
        {"9999999999999999", true, 9999999999999999},
        {"-0x8000000000000000", true, INT64_MIN},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"0x", false, 0},
        {"1 2", false, 0},
        {"12a", false, 0},
        {"0x12G", false, 0},
        {"+-1", false, 0},
        {"1.5", false, 0},
        {"\n5", false, 0},
        {"12345678901234567", false, 0},
        {"NONE", false, 0},
    };
    for (const row& r : rows) {
        std::int64_t v = 0;
        EXPECT_EQ(out::read_number(r.text, v), r.taken) << '"' << r.text << '"';
        if (r.taken) {
            EXPECT_EQ(v, r.value) << '"' << r.text << '"';
        }
    }
}

TEST(ReadNumber, BlanksAreSpacesAndTabsOnly) {
    EXPECT_EQ(out::trim_blanks(" \t VALLOTTI \t"), "VALLOTTI");
    EXPECT_EQ(out::trim_blanks("A B"), "A B");
    EXPECT_EQ(out::trim_blanks("\nX\r"), "\nX\r");
    EXPECT_EQ(out::trim_blanks("  "), "");
}

} // namespace
} // namespace organdump
