// The fuzz harnesses' terminal check (fuzz_terminal.hpp) finds every byte
// and character that a terminal acts on or that reorders a line, and only
// those; the door script's first byte names each program once.
#include "fuzz/fuzz_doors.hpp"
#include "fuzz/fuzz_terminal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace organdump::fuzz {
namespace {

TEST(FuzzTerminal, FindsTheFirstControl) {
    constexpr std::size_t none = std::string_view::npos;
    const struct {
        std::string_view text;
        std::size_t at;
    } cases[] = {
        {"", none},
        {"organdump-edit: plain text\n\tand a tab\n", none},
        {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb9 \xe2\x80\x8b", none}, // é, dash, emoji, ZWSP
        {"\xff\xfe lone bytes of no character, above C1", none},
        {"\xe2\x80 a cut character", 1},   // its 0x80 alone: a C1 byte
        {"a\x1b[2J", 1},                   // ESC
        {"ab\x07", 2},                     // BEL
        {"\r", 0},                         // CR
        {std::string_view("x\0y", 3), 1},  // NUL
        {"ok\x7f", 2},                     // DEL
        {"C1 byte \x9b", 8},               // CSI as a byte
        {"C1 char \xc2\x9b", 8},           // CSI as UTF-8
        {"\xc2\x80", 0},                   // U+0080
        {"\xc2\x9f", 0},                   // U+009F
        {"\xc2\xa0 no-break space", none}, // U+00A0
        {"rtl \xe2\x80\xae override", 4},  // U+202E
        {"\xe2\x80\xaa", 0},               // U+202A
        {"\xe2\x80\x8e", 0},               // U+200E
        {"\xe2\x80\x8f", 0},               // U+200F
        {"\xe2\x81\xa6", 0},               // U+2066
        {"\xe2\x81\xa9", 0},               // U+2069
        {"\xe2\x81\xaa", none},            // U+206A, past the isolates
        {"\xe2\x80\xa8", 0},               // U+2028
        {"\xe2\x80\xa9", 0},               // U+2029
        {"\xe2\x80\xab\xe2\x80\xad", 0},   // U+202B, U+202D
        {"overlong \xc0\x9b", 10},         // an overlong form: the 0x9B byte
        {"\xe0\x82\x9b", 1},               // likewise, three bytes long: its 0x82
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_control(c.text), c.at) << c.text;
        EXPECT_EQ(terminal_safe(c.text), c.at == none) << c.text;
    }
}

TEST(FuzzTerminal, DoorCodesNameEveryProgramOnce) {
    for (const door_program p : {door_program::report, door_program::json, door_program::diff,
                                 door_program::html, door_program::edit}) {
        EXPECT_EQ(program_of(door_code(p)), p);
        // The other flags leave the program as it is.
        const auto others = static_cast<std::uint8_t>(door_length | door_same_b | door_markers |
                                                      door_stdin_b | door_few_descriptors);
        EXPECT_EQ(program_of(static_cast<std::uint8_t>(door_code(p) | others)), p);
    }
    // organdump's output taken for a terminal is organdump still.
    EXPECT_EQ(program_of(door_terminal), door_program::report);
    EXPECT_EQ(program_of(3 | door_terminal), door_program::edit);
}

} // namespace
} // namespace organdump::fuzz
