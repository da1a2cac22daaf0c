// The fuzz input container: seeds written with encode() decode as written,
// and any bytes at all decode into some run.
#include "fuzz/fuzz_input.hpp"

#include <gtest/gtest.h>

#include <string>

namespace organdump::fuzz {
namespace {

TEST(FuzzInput, EncodedRunDecodesAsWritten) {
    run_input in;
    in.keyb = 200;
    in.phys = 3;
    in.flags = flag_map | flag_short_model;
    in.door = std::string("\x03\x00\x05", 3);
    // 600 bytes: three patches of at most 255 on the wire.
    std::string long_patch(600, '\0');
    for (std::size_t i = 0; i < long_patch.size(); ++i) {
        long_patch[i] = static_cast<char>(i);
    }
    in.patches = {{0x1234, long_patch}, {7, "ab"}};
    in.map_text = "TIMBRE_MAP_VERSION 1\nSECTION_INFO Great 0\n";
    in.timbre_files = {std::string(256, '\x02'), "", "short"};

    const run_input out = decode(encode(in));
    EXPECT_EQ(out.keyb, 200);
    EXPECT_EQ(out.phys, 3);
    EXPECT_EQ(out.flags, flag_map | flag_short_model);
    EXPECT_EQ(out.door, in.door);
    ASSERT_EQ(out.patches.size(), 4U);
    EXPECT_EQ(out.patches[0].offset, 0x1234);
    EXPECT_EQ(out.patches[1].offset, 0x1234 + 255);
    EXPECT_EQ(out.patches[2].offset, 0x1234 + 510);
    EXPECT_EQ(out.patches[0].bytes + out.patches[1].bytes + out.patches[2].bytes, long_patch);
    EXPECT_EQ(out.patches[3].offset, 7);
    EXPECT_EQ(out.patches[3].bytes, "ab");
    EXPECT_EQ(out.map_text, in.map_text);
    EXPECT_EQ(out.timbre_files, in.timbre_files);
}

TEST(FuzzInput, AnyBytesDecode) {
    const struct {
        std::string data;
        std::size_t patches;
        std::size_t timbre_files;
    } cases[] = {
        {"", 0, 0},
        {"\x05", 0, 0},
        // A patch whose length runs past the end keeps what there is.
        {std::string("\x01\x02\x00", 3) + std::string(part_separator) +
             std::string("\x10\x00\xFFxyz", 6),
         1, 0},
        {"abc" + std::string(part_separator) + std::string(part_separator) + "map" +
             std::string(part_separator) + "t0",
         0, 1},
    };
    for (const auto& c : cases) {
        const run_input in = decode(c.data);
        EXPECT_EQ(in.patches.size(), c.patches);
        EXPECT_EQ(in.timbre_files.size(), c.timbre_files);
    }
    EXPECT_EQ(decode(cases[2].data).patches.at(0).bytes, "xyz");
    EXPECT_EQ(decode(cases[3].data).map_text, "map");
    // Part 0 past its third byte is the door script; three bytes give none.
    EXPECT_EQ(decode(cases[3].data).door, "");
    EXPECT_EQ(decode("abcde").door, "de");
}

} // namespace
} // namespace organdump::fuzz
