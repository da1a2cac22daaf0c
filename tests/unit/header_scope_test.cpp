// The scope flags: which byte and bit marks which line.
#include "kit/testkit.hpp"
#include "report/report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;

// Gives the names of the flags marked in the printed report, in printed order. The report goes to
// standard output, so the capture has to start before the call and be fetched after it.
std::vector<std::string> marked_flags(const model_image& image) {
    testing::internal::CaptureStdout();
    print_header_and_scope(image, false);
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> marked;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Finding the mark at position 0 means that the line starts with it. The mark is three
        // asterisks and two spaces, so the name begins at character 5.
        if (line.rfind("***  ", 0) == 0) {
            marked.push_back(line.substr(5));
        }
    }
    return marked;
}

struct scope_case {
    std::size_t byte;
    std::uint8_t value;
    std::vector<std::string> marked;
};

TEST(HeaderScope, EachBitMarksItsOwnFlag) {
    // Tests the first and last flags of the bytes and two pairs. The last row sets the five upper
    // bits of byte 5, which mark nothing.
    const scope_case cases[] = {
        {0, 0x01, {"localon_bit"}},
        {0, 0x80, {"midi_chan_bit"}},
        {1, 0x01, {"midi_filter_bit"}},
        {1, 0x80, {"ap_bit"}},
        {2, 0x09, {"os_bit", "int_windchest_bit"}},
        {2, 0x80, {"ampl_mode_bit"}},
        {3, 0x01, {"reversible_mode_bit"}},
        {3, 0xC0, {"ext_out_type_bit", "ext_out_general_insert_bit"}},
        {4, 0x01, {"ext_out_reverb_bit"}},
        {4, 0x80, {"main_lcd_page_return_bit"}},
        {5, 0x01, {"coupled_notes_to_midi_out_bit"}},
        {5, 0x04, {"crescendo_bit"}},
        {5, 0xF8, {}},
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set(layout::scope_bits, c.byte, c.value);
        EXPECT_EQ(marked_flags(m.image), c.marked)
            << "byte " << c.byte << " value " << int{c.value};
    }
}

TEST(HeaderScope, AllBitsSetMarkAllFortyThreeFlags) {
    model_builder m;
    for (std::size_t i = 0; i < 6; ++i) {
        m.set(layout::scope_bits, i, 0xFF);
    }
    // Five full bytes give 40 flags and byte 5 adds its lowest three.
    EXPECT_EQ(marked_flags(m.image).size(), 43U);
}

} // namespace
} // namespace organdump
