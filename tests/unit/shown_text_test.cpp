// Names from the files as a terminal shows them.
#include "output/shown_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace organdump {
namespace {

// Runs write_shown into a buffer of shown_capacity size and returns the text it wrote. The count n
// leaves out the closing zero, so out[n] must be that zero and n must stay below the capacity.
std::string shown(const std::string& text) {
    // Filled with 'X' rather than zeros, so that a missing terminator is noticed.
    std::vector<char> out(shown_capacity(text.size()), 'X');
    const std::size_t n = write_shown(text, out.data());
    EXPECT_EQ(out[n], '\0') << text;
    EXPECT_LT(n, out.size()) << text;
    return {out.data(), n};
}

TEST(ShownText, ControlBytesBecomeOctalEscapes) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"Principal 8'", "Principal 8'"},
        {"~ !\"#", "~ !\"#"},
        {"\x1b]0;T\x07\x1b[2J", "\\033]0;T\\007\\033[2J"},
        {"\t\n\r", "\\011\\012\\015"},
        {std::string("\x01\x1f\x7f", 3), "\\001\\037\\177"},
        {"a\\b", "a\\\\b"},
        // C1 controls, as bytes and as UTF-8 characters.
        {"\x80\x9b\x9f", "\\200\\233\\237"},
        {"\xc2\x80\xc2\x9f", "\\302\\200\\302\\237"},
        // UTF-8 characters outside C1 stay; broken sequences do not.
        {"Fl\xc3\xbbte \xe2\x82\xac \xf0\x9f\x8e\xb9 \xc2\xa0",
         "Fl\xc3\xbbte \xe2\x82\xac \xf0\x9f\x8e\xb9 \xc2\xa0"},
        {"\xc3", "\\303"},
        {"\xe2\x82", "\\342\\202"},
        {"\xc0\xaf", "\\300\\257"},
        {"\xed\xa0\x80", "\\355\\240\\200"},
        {"\xf4\x90\x80\x80", "\\364\\220\\200\\200"},
        {"\xff\xfe", "\\377\\376"},
        {"\xe9t\xe9", "\\351t\\351"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.text), c.shown) << c.shown;
    }
}

TEST(ShownText, EveryByteFitsTheCapacity) {
    std::string all;
    // Starts at 1, so the zero byte is not part of this test. In rising order no lead byte is
    // followed by a continuation byte, so the bytes from 0x80 up are broken UTF-8 and need four
    // characters apiece.
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string out = shown(all + all);
    for (const char c : out) {
        // Where char is signed, bytes from 0x80 up would otherwise compare as less than 0x20.
        const auto u = static_cast<unsigned char>(c);
        EXPECT_FALSE(u < 0x20 || u == 0x7F) << static_cast<int>(u);
    }
}

} // namespace
} // namespace organdump
