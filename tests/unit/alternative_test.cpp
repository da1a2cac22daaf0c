// Alternative voices: the timbre filename line, the class byte, the counters
// and slot numbers of a stop, and the timbre header of a timbre-file voice.
#include "kit/testkit.hpp"
#include "timbre_map/alternative.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::temp_dir;

// Drives read_alternative and assign_orch_slots with hand-written lines and with timbre files in
// temporary folders. The tests of single lines go through read_line and get back the filled voice,
// the stop whose counters the line raised, and the joined message text. Counters add up on a stop
// before its slots are assigned, so the mixed-stop test calls read_alternative itself on one
// shared stop. The header tests write a file from timbre_file where the line's second name leads,
// then compare the voice's fields with the bytes of that file.
struct alternative_reading {
    alternative_voice alt{};
    stop_entry stop{};
    std::string out;
};

// Voice and stop start zeroed, so a count of 1 comes from this line alone. Messages are joined
// without a separator, which means that an expected text has to include its own newline. A message
// marked as an error fails the calling test, while a warning only ends up in out.
alternative_reading read_line(const std::string& line, const std::string& timbres_dir) {
    alternative_reading r;
    map_messages messages;
    testing::internal::CaptureStdout();
    read_alternative(line.c_str(), timbres_dir.c_str(), r.alt, r.stop, messages);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing is printed while reading";
    for (const map_message& m : messages) {
        EXPECT_FALSE(m.error) << m.text;
        r.out += m.text;
    }
    return r;
}

// A timbre file of the given size whose bytes are their offsets (mod 251),
// with a few fields set on top.
std::vector<std::uint8_t> timbre_file(std::size_t size, std::uint8_t type, std::uint8_t param_28,
                                      std::uint32_t param_20) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // With 251 as the modulus, the first 251 bytes are all different, so a field copied from a
        // wrong offset there shows up as a wrong value.
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    }
    // Offset 28 is the highest one written below, so a shorter file, such as the empty one, keeps
    // its plain pattern and is not written past its end.
    if (size > 28) {
        bytes[4] = type;
        bytes[28] = param_28;
        for (std::size_t i = 0; i < 4; ++i) {
            // Lowest byte first: 300 (0x12C) becomes 44, 1, 0, 0 at offsets 20 to 23.
            bytes[20 + i] = static_cast<std::uint8_t>(param_20 >> (8 * i));
        }
    }
    return bytes;
}

TEST(TimbreFilenameLine, NamesAndTimbreId) {
    struct line_case {
        const char* line;
        const char* short_name;
        const char* file_name;
        std::uint32_t timbre_id;
    };
    // The number counts only directly after the second name, so "x 42" gives 0, as does a missing
    // number. Spaces between the parts are optional, and a short name of 16 letters is cut to 12.
    const line_case cases[] = {
        {"v1.2.3 \"Flute\" \"Flute8\" 42 whatever follows\n", "Flute", "Flute8", 42},
        {"v1.0.0 \"F\" \"G\" x 42\n", "F", "G", 0},
        {"v1.0.0 \"ABCDEFGHIJKLMNOP\" \"Q\" 7\n", "ABCDEFGHIJKL", "Q", 7},
        {"v1.0.0\"a\"\"b\"65536", "a", "b", 65536},
        {"v1.0.0 \"a\" \"b\"\n", "a", "b", 0},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        const auto r = read_line(c.line, dir.path());
        EXPECT_STREQ(r.alt.short_name, c.short_name) << c.line;
        EXPECT_STREQ(r.alt.file_name, c.file_name) << c.line;
        EXPECT_EQ(r.alt.timbre_id, c.timbre_id) << c.line;
    }
}

TEST(TimbreFilenameLine, LongFileNameIsCutTo64) {
    const std::string name(70, 'n');
    temp_dir dir;
    const auto r = read_line("v1.0.0 \"a\" \"" + name + "\" 0\n", dir.path());
    // The conversion to std::string stops at the terminator, so this also requires one right after
    // the 64th character.
    EXPECT_EQ(std::string(r.alt.file_name), name.substr(0, 64));
}

TEST(TimbreFilenameLine, FewerThanTwoNamesNameNoFile) {
    temp_dir dir;
    // Were the empty name looked up, this short file would draw a warning.
    dir.write(".bin", std::string(10, 'x'));
    // 65536 would make an orchestra voice if it were taken as the timbre id. With one name missing
    // the id stays 0, and the line counts as a timbre-file voice without a header.
    const auto r = read_line("v1.0.0 \"Only\" 65536\n", dir.path());
    EXPECT_STREQ(r.alt.short_name, "Only");
    EXPECT_STREQ(r.alt.file_name, "");
    EXPECT_EQ(r.alt.timbre_id, 0U);
    EXPECT_EQ(r.alt.header_missing, 1);
    EXPECT_EQ(r.stop.file_alt_count, 1);
    EXPECT_EQ(r.out, "");
}

TEST(AlternativeClass, ByteTwoOfTheTimbreId) {
    struct class_case {
        std::uint32_t timbre_id;
        int timbre_type;
        int file, orch, dual;
        int header_missing;
    };
    // Byte 2 is (id >> 16) & 255. Values 1, 2 and 3 give types 5, 6 and 7, and the other values
    // tried mean a timbre file: 262144 has 4 there, 65535 has 0. A dual voice raises the orchestra
    // counter as well as its own. 16842752 is 0x01010000, so its byte 2 is 1.
    const class_case cases[] = {
        {65536, 5, 0, 1, 0, 0},    {131072, 6, 0, 1, 1, 0},   {196608, 7, 0, 1, 1, 0},
        {0, 0, 1, 0, 0, 1},        {65535, 0, 1, 0, 0, 1},    {262144, 0, 1, 0, 0, 1},
        {16777216, 0, 1, 0, 0, 1}, {16842752, 5, 0, 1, 0, 0}, // byte 3 plays no part
    };
    temp_dir dir; // holds no timbre file at all
    for (const auto& c : cases) {
        const auto r =
            read_line("v1.0.0 \"a\" \"Missing\" " + std::to_string(c.timbre_id) + "\n", dir.path());
        EXPECT_EQ(r.alt.timbre_type(), c.timbre_type) << c.timbre_id;
        EXPECT_EQ(r.stop.file_alt_count, c.file) << c.timbre_id;
        EXPECT_EQ(r.stop.orch_alt_count, c.orch) << c.timbre_id;
        EXPECT_EQ(r.stop.dual_orch_alt_count, c.dual) << c.timbre_id;
        EXPECT_EQ(r.alt.header_missing, c.header_missing) << c.timbre_id;
        EXPECT_EQ(r.out, "") << "a missing timbre file is no error";
    }
}

TEST(AlternativeClass, TimbreIdPast32BitsSaturates) {
    // 2^32 + 65536 would be a single orchestra voice if its upper bits were
    // dropped; saturated to 2^32 - 1 its byte 2 is 255, a timbre-file voice.
    temp_dir dir;
    // The second id is 2^64 + 65536, too large even for a 64-bit integer. The negative one is not
    // saturated but wraps: 2^32 - 4294901760 = 65536.
    const struct {
        const char* id;
        std::uint32_t timbre_id;
        int orch;
    } cases[] = {
        {"4295032832", 0xFFFFFFFFU, 0},
        {"18446744073709617152", 0xFFFFFFFFU, 0},
        {"-4294901760", 65536U, 1},
        {"+65536", 65536U, 1},
    };
    for (const auto& c : cases) {
        const auto r =
            read_line(std::string("v1.0.0 \"a\" \"Missing\" ") + c.id + "\n", dir.path());
        EXPECT_EQ(r.alt.timbre_id, c.timbre_id) << c.id;
        EXPECT_EQ(r.stop.orch_alt_count, c.orch) << c.id;
        // A line raises exactly one of these two counters, so one follows from the other.
        EXPECT_EQ(r.stop.file_alt_count, 1 - c.orch) << c.id;
    }
}

TEST(AlternativeClass, OrchestraVoicesTouchNoFile) {
    temp_dir dir;
    dir.write("Short.bin", std::string(10, 'x')); // would draw a warning
    const auto r = read_line("v1.0.0 \"a\" \"Short\" 196608\n", dir.path());
    EXPECT_EQ(r.out, "");
    // The flag stays 0 although no header was read: it marks a timbre-file voice whose header
    // could not be had.
    EXPECT_EQ(r.alt.header_missing, 0);
    EXPECT_EQ(r.alt.param_28_class, 0);
}

TEST(StopCounters, MixedStopAndItsSlots) {
    temp_dir dir;
    stop_entry stop{};
    alternative_voice alts[3]{};
    map_messages messages;
    const char* lines[3] = {"v1.0.0 \"f\" \"File\" 5\n", "v1.0.0 \"s\" \"Single\" 65536\n",
                            "v1.0.0 \"l\" \"Layer\" 196608\n"};
    for (int j = 0; j < 3; ++j) {
        // The same stop is passed for all three lines, so its counters add up, while each line has
        // a voice of its own.
        read_alternative(lines[j], dir.path().c_str(), alts[j], stop, messages);
    }
    EXPECT_EQ(stop.file_alt_count, 1);
    EXPECT_EQ(stop.orch_alt_count, 2);
    EXPECT_EQ(stop.dual_orch_alt_count, 1);
    std::uint8_t next = 16;
    // Slots go to the stop, not to its single voices: two orchestra voices, one of them dual, use
    // 16 and 17 and leave next at 18.
    assign_orch_slots(stop, next);
    EXPECT_EQ(stop.orch_slot, 16);
    EXPECT_EQ(stop.dual_orch_slot, 17);
    EXPECT_EQ(next, 18);
}

TEST(StopCounters, SlotAssignment) {
    struct slot_case {
        int orch, dual;
        std::uint8_t next;
        int orch_slot, dual_orch_slot;
        int next_after;
    };
    // A stop takes one slot if it has orchestra voices and a second if any is dual, however many
    // there are. The 8-bit counter wraps, so from 255 the dual slot is 0 and next ends at 1. An
    // unassigned slot is also 0, so only the counters tell the two apart.
    const slot_case cases[] = {
        {0, 0, 16, 0, 0, 16},   {1, 0, 16, 16, 0, 17},  {2, 1, 16, 16, 17, 18},
        {1, 0, 255, 255, 0, 0}, {1, 1, 255, 255, 0, 1}, {3, 3, 0, 0, 1, 2},
    };
    for (const auto& c : cases) {
        stop_entry stop{};
        stop.orch_alt_count = static_cast<std::uint8_t>(c.orch);
        stop.dual_orch_alt_count = static_cast<std::uint8_t>(c.dual);
        std::uint8_t next = c.next;
        assign_orch_slots(stop, next);
        // The int conversion makes a failure print the number; a std::uint8_t would be streamed as
        // a character.
        EXPECT_EQ(stop.orch_slot, c.orch_slot) << int{c.next};
        EXPECT_EQ(stop.dual_orch_slot, c.dual_orch_slot) << int{c.next};
        EXPECT_EQ(next, c.next_after) << int{c.next};
    }
}

TEST(TimbreHeader, FieldsTakenIn) {
    struct header_case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int timbre_type;
        int param_28_class;
        int param_20;
        bool type2_copied;
    };
    // Only the low byte of param_20 is kept: 300 gives 44 and 256 gives 0. A param_28 of 9 still
    // has a class, while 10 and 255 give unknown_param_28_class. A file longer than 256 bytes is
    // accepted.
    const header_case cases[] = {
        {"256 bytes, type 2", timbre_file(256, 2, 9, 300), 2, 5, 44, true},
        {"1000 bytes, type 1", timbre_file(1000, 1, 3, 0x12345678), 1, 1, 0x78, false},
        {"param_28 0", timbre_file(256, 0, 0, 255), 0, 0, 255, false},
        {"param_28 8", timbre_file(256, 3, 8, 256), 3, 4, 0, false},
        {"param_28 10", timbre_file(256, 2, 10, 1), 2, unknown_param_28_class, 1, true},
        {"param_28 255", timbre_file(256, 4, 255, 1), 4, unknown_param_28_class, 1, false},
    };
    for (const auto& c : cases) {
        temp_dir dir;
        dir.write("Voice.bin", c.bytes);
        const auto r = read_line("v1.0.0 \"a\" \"Voice\" 0\n", dir.path());
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.alt.header_missing, 0) << c.what;
        EXPECT_EQ(r.stop.file_alt_count, 1) << c.what;
        EXPECT_EQ(r.alt.timbre_type(), c.timbre_type) << c.what;
        EXPECT_EQ(r.alt.param_28_class, c.param_28_class) << c.what;
        EXPECT_EQ(r.alt.param_20, c.param_20) << c.what;
        // Offsets 4 to 15 of the file are taken, so element 0 is the type byte.
        for (std::size_t i = 0; i < 12; ++i) {
            EXPECT_EQ(r.alt.timbre_info[i], c.bytes[4 + i]) << c.what << " info " << i;
        }
        // Offsets 105 to 176 are copied for type 2 only. The pattern has no zero there, so a copy
        // made for another type cannot pass for the zeroed array.
        for (std::size_t i = 0; i < 72; ++i) {
            EXPECT_EQ(r.alt.type2_data[i], c.type2_copied ? c.bytes[105 + i] : 0)
                << c.what << " type2 " << i;
        }
    }
}

TEST(TimbreHeader, FilesThatCannotBeReadInFull) {
    struct unreadable_case {
        const char* what;
        bool folder;
        std::size_t size;
    };
    // 255 is one byte short of the smallest file accepted above. Unlike a missing file, something
    // that exists but cannot be read in full draws a warning.
    const unreadable_case cases[] = {
        {"255 bytes", false, 255}, {"empty", false, 0}, {"a folder", true, 0}};
    for (const auto& c : cases) {
        // A new folder for each case, since Voice.bin is a file in some cases and a directory in
        // another.
        temp_dir dir;
        if (c.folder) {
            dir.make_dir("Voice.bin");
        } else {
            dir.write("Voice.bin", timbre_file(c.size, 2, 9, 300));
        }
        const auto r = read_line("v1.0.0 \"a\" \"Voice\" 0\n", dir.path());
        EXPECT_EQ(r.out, "Warning! unable to read " + dir.path() + "/Voice.bin timbre header.\n")
            << c.what;
        EXPECT_EQ(r.alt.header_missing, 1) << c.what;
        // The 255-byte file holds type 2 and param_28 9, so the zeros here show that nothing is
        // taken from a partial header.
        EXPECT_EQ(r.alt.timbre_type(), 0) << c.what;
        EXPECT_EQ(r.alt.param_28_class, 0) << c.what;
        EXPECT_EQ(r.stop.file_alt_count, 1) << c.what;
    }
}

TEST(TimbreHeader, PathOfAnyLength) {
    temp_dir dir;
    std::string sub;
    for (int i = 0; i < 6; ++i) {
        // Each folder name has 100 characters, within the usual limit for one path component, so
        // only the whole path gets long: six times 101 is 606 characters before the file name.
        sub += "/" + std::string(100, static_cast<char>('a' + i));
    }
    const std::string timbres = dir.make_dir(sub.substr(1));
    ASSERT_GT(timbres.size() + std::string("/Voice.bin").size(), 600U);
    dir.write(sub.substr(1) + "/Voice.bin", timbre_file(256, 1, 2, 7));
    const auto ok = read_line("v1.0.0 \"a\" \"Voice\" 0\n", timbres);
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.alt.header_missing, 0);
    EXPECT_EQ(ok.alt.timbre_type(), 1);
    EXPECT_EQ(ok.alt.param_28_class, 1);

    dir.write(sub.substr(1) + "/Short.bin", timbre_file(100, 1, 2, 7));
    const auto warned = read_line("v1.0.0 \"a\" \"Short\" 0\n", timbres);
    // The warning has to carry the long path uncut as well.
    EXPECT_EQ(warned.out, "Warning! unable to read " + timbres + "/Short.bin timbre header.\n");
}

} // namespace
} // namespace organdump
