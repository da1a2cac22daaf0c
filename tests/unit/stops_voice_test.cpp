// The voice-mode entry of one stop, printed for single records: program
// numbers, note ranges, the ENS_LINK rule, the external panning forms and
// values that lie outside their label tables.
#include "kit/testkit.hpp"
#include "model/voice.hpp"
#include "report/report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
namespace V = layout::voice;

// Prints the entry of stop s in section k and splits the captured text into lines, so that tests
// can pick a line by its index.
std::vector<std::string> entry_lines(const model_image& image, int k, int s) {
    testing::internal::CaptureStdout();
    print_voice_entry(image, keyboard_names, k, s);
    const std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // std::getline gives the same lines with or without a final newline, so the newline is checked
    // on its own.
    EXPECT_EQ(out.back(), '\n');
    return lines;
}

// Line 5 of a PM entry: stop number and column names, ID values, PM line,
// column names, values.
std::string pm_value_line(const model_image& image, int k, int s) {
    const auto lines = entry_lines(image, k, s);
    // A GoogleTest ASSERT cannot be used in a function that returns a value. The mismatch is
    // recorded here, and the empty string below keeps the index from running past the end.
    EXPECT_EQ(lines.size(), 5U);
    return lines.size() == 5 ? lines[4] : std::string{};
}

// One pair of stored program bytes and the line it gives for voice kind 1 and for voice kind 3.
struct pg_case {
    std::uint8_t pg_0;
    std::uint8_t pg_1;
    const char* single_line;
    const char* dual_line;
};

// The top bit is masked off and the rest printed as two hex digits: 0x85 gives 05, 0x80 gives 00
// and 0xFF gives 7F.
TEST(StopsVoiceEntry, ProgramNumbersDropBitSeven) {
    const pg_case cases[] = {
        {0x85, 0x00, "SINGLE ORCH VOICE, PG = 05", "LAYER ORCH VOICE, PG = 05 00"},
        {0x7F, 0x80, "SINGLE ORCH VOICE, PG = 7F", "LAYER ORCH VOICE, PG = 7F 00"},
        {0x00, 0xFF, "SINGLE ORCH VOICE, PG = 00", "LAYER ORCH VOICE, PG = 00 7F"},
        {0x8A, 0x1B, "SINGLE ORCH VOICE, PG = 0A", "LAYER ORCH VOICE, PG = 0A 1B"},
    };
    for (const auto& c : cases) {
        model_builder m;
        // Both voices hold the same two bytes. Kind 1 shows pg_0 alone, whatever pg_1 holds; kind
        // 3 shows both.
        m.set_voice(0, 0, V::voice_kind, 1).set_voice(0, 0, V::pg_0, c.pg_0);
        m.set_voice(0, 0, V::pg_1, c.pg_1);
        m.set_voice(0, 1, V::voice_kind, 3).set_voice(0, 1, V::pg_0, c.pg_0);
        m.set_voice(0, 1, V::pg_1, c.pg_1);
        // Index 2 is the voice line, after the column names and the ID values.
        EXPECT_EQ(entry_lines(m.image, 0, 0).at(2), c.single_line);
        EXPECT_EQ(entry_lines(m.image, 0, 1).at(2), c.dual_line);
    }
}

struct range_case {
    int from;
    int to;
    const char* shown;
};

// Both ranges get the same stored ends; the value line starts with CP_POL,
// NOTE_RANGE, TREM_IDX, TREM_SENS and SWL_RANGE.
TEST(StopsVoiceEntry, RangeEndsAreStoredNotesPlusThirty) {
    // The note is the stored value plus 30; its remainder by 12 picks the name, and its quotient
    // less 1 is the octave. Stored 6 is note 36, C_2. Division rounds towards zero, so -31 is note
    // -1 with remainder -1, which has no name, and octave -1.
    const range_case cases[] = {
        {6, 66, "C_2--C_7"},          {0, 0, "F#1--F#1"},   {-30, -30, "C_-1--C_-1"},
        {30, 31, "C_4--C#4"},         {29, 41, "B_3--B_4"}, {-18, -19, "C_0--B_-1"},
        {-128, 127, "[?-2]-9--C#12"}, // notes -98 (pitch class -2) and 157
        {-31, -42, "[?-1]-1--C_-2"},  // notes -1 and -12: octave quotients 0 and -1
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set_voice(4, 9, V::note_range_from, c.from).set_voice(4, 9, V::note_range_to, c.to);
        m.set_voice(4, 9, V::swl_range_from, c.from).set_voice(4, 9, V::swl_range_to, c.to);
        // The blanks before a range are fixed and not fitted to its length, so a long range shifts
        // what follows. The last blank already belongs to ENS_LINK.
        const std::string expected =
            std::string("   ALL   ") + c.shown + "        0         0  " + c.shown + "        0 ";
        EXPECT_EQ(pm_value_line(m.image, 4, 9).substr(0, expected.size()), expected)
            << c.from << ".." << c.to;
    }
}

struct link_case {
    int s;
    int ens_link;
    const char* shown;
};

// The link is compared with the stop's index, which counts from 0, while the printed stop number
// counts from 1. For index 2, printed as 03, a link of 2 is SELF and a link of 3 is another stop.
TEST(StopsVoiceEntry, EnsLinkToTheStopItselfIsSelf) {
    const link_case cases[] = {
        {2, 2, "     SELF"}, // stop number 03
        {2, 3, "        3"}, // the printed stop number is not the index
        {0, 0, "     SELF"},  {31, 31, "     SELF"},  {31, 0, "        0"},
        {5, -1, "       -1"}, {5, -128, "     -128"},
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set_voice(1, c.s, V::ens_link, c.ens_link);
        // CP_POL 6, NOTE_RANGE 11, TREM_IDX 9, TREM_SENS 10, SWL_RANGE 10 and
        // ENS_RESC 9 columns come first.
        EXPECT_EQ(pm_value_line(m.image, 1, c.s).substr(55, 9), c.shown)
            << "stop " << c.s << " ens_link " << c.ens_link;
    }
}

struct ext_case {
    int type;
    int from;
    int to;
    const char* shown;
};

// OFF padded to the same width as the other panning forms, so it can stand for either output
// column.
constexpr const char* ext_off = "                           OFF";

// Each form is tried on output 1 with output 2 OFF, then the other way round.
TEST(StopsVoiceEntry, ExternalPanningForms) {
    // Type 7 shows twice the "to" value plus 1 as its POLY number and "from" plus 1 as the
    // speaker: 4 and 2 give POLY 5 on SPK 05. Type 9 ignores both values. The others print them as
    // stored, with at least two digits.
    const ext_case cases[] = {
        {7, 4, 2, "              POLY 5 on SPK 05"},
        {7, 0, 0, "              POLY 1 on SPK 01"},
        {7, -1, -1, "              POLY -1 on SPK 00"},
        {9, 3, 4, ext_off},
        {2, 1, 8, "       LEFT_WING from 01 to 08"},
        {0, 0, 0, "              CC from 00 to 00"},
        {8, 12, 16, "            MONO from 12 to 16"},
        {6, 100, -5, "     DOUBLE_WING from 100 to -5"},
        {10, 1, 2, "           [?10] from 01 to 02"},
        {-1, 0, 0, "           [?-1] from 00 to 00"},
    };
    const int k = 2;
    const int s = 5;
    // The panning arrays are indexed by output and then by this combined stop index, not through
    // set_voice.
    const std::size_t stop = stop_index(k, s);
    for (const auto& c : cases) {
        for (std::size_t o = 0; o < 2; ++o) {
            model_builder m;
            m.set(layout::ext_pan, o, stop, c.type);
            m.set(layout::ext_pan_from, o, stop, c.from);
            m.set(layout::ext_pan_to, o, stop, c.to);
            // The other output is switched off but keeps 6 in both its range values, which must
            // not show.
            m.set(layout::ext_pan, 1 - o, stop, 9);
            m.set(layout::ext_pan_from, 1 - o, stop, 6).set(layout::ext_pan_to, 1 - o, stop, 6);
            const std::string tail =
                o == 0 ? std::string(c.shown) + ext_off : std::string(ext_off) + c.shown;
            const std::string line = pm_value_line(m.image, k, s);
            // The sizes are unsigned, so a line shorter than the tail would make the subtraction
            // below wrap.
            ASSERT_GE(line.size(), tail.size());
            EXPECT_EQ(line.substr(line.size() - tail.size()), tail)
                << "output " << o + 1 << " ext_pan " << c.type;
        }
    }
}

// One PM voice whose label-indexed fields all lie outside their tables.
TEST(StopsVoiceEntry, ValuesOutsideTheirTablesShowAsQuestionMarkAndNumber) {
    model_builder m;
    const int k = 1;
    const int s = 3;
    m.set_voice(k, s, V::id_num, -2).set_voice(k, s, V::swl_keyb, 8);
    m.set_voice(k, s, V::rev_type, 5).set_voice(k, s, V::canc_type, -1);
    m.set_voice(k, s, V::appel_type, 127);
    // The value 256 does not fit in a byte, so its appearance in full shows that cp_pol is read as
    // a wider field.
    m.set_voice(k, s, V::cp_pol, 256).set_voice(k, s, V::airp_type, 8);
    // The link equals the stop index 3, so this column shows SELF among the out-of-table values.
    m.set_voice(k, s, V::cel_type, -128).set_voice(k, s, V::ens_link, 3);
    m.set(layout::int_pan, stop_index(k, s), 12);
    m.set(layout::ext_pan, 0, stop_index(k, s), 9).set(layout::ext_pan, 1, stop_index(k, s), 9);
    const std::vector<std::string> expected = {
        "04- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE",
        "        -2     [?8]     [?5]     [?-1]     [?127]",
        "PM VOICE, signature 0",
        "CP_POL NOTE_RANGE TREM_IDX TREM_SENS SWL_RANGE ENS_RESC ENS_LINK AIRP_TYPE "
        "___VOLUMES___ ___ATTACKS___ ___CHARACTERS___ ____NOISES___ AEOLIAN CEL_TYPE CEL_DEPTH "
        "HARMNOISE RELDETUNE FREQSKEW MIXBRILL RANKS_SWIRL __INT_PAN__ "
        "__________EXT_PAN_1__________ __________EXT_PAN_2__________",
        "[?256]   F#1--F#1        0         0  F#1--F#1        0     SELF      [?8]"
        "   0    0    0   0    0    0    0     0     0   0    0    0"
        "       0  [?-128]         0         0         0        0        0           0"
        "       [?12]"
        "                           OFF                           OFF",
    };
    EXPECT_EQ(entry_lines(m.image, k, s), expected);

    // Values at the edges of the keyboard names: 7 still has one, EXTRA2, while 8 above and the
    // negative numbers have none.
    model_builder keyboards;
    keyboards.set_voice(0, 0, V::swl_keyb, -1).set_voice(0, 1, V::swl_keyb, 7);
    keyboards.set_voice(0, 2, V::swl_keyb, -128);
    EXPECT_EQ(entry_lines(keyboards.image, 0, 0).at(1),
              "         0    [?-1]   NORMAL      REED     TYPE 1");
    EXPECT_EQ(entry_lines(keyboards.image, 0, 1).at(1),
              "         0   EXTRA2   NORMAL      REED     TYPE 1");
    EXPECT_EQ(entry_lines(keyboards.image, 0, 2).at(1),
              "         0  [?-128]   NORMAL      REED     TYPE 1");
}

// Unlike the range ends, this note gets no 30 added: 60 is C_4 here, where a range end needs 30.
// The naming is the same, so -5 has no note name and shows "[?-5]" with octave -1, while -12
// divides evenly and gives C_-2.
TEST(StopsVoiceEntry, SplitNoteIsUsedAsStored) {
    const struct {
        int note;
        const char* tail;
    } cases[] = {
        {60, "    C_4"}, {0, "    C_-1"}, {127, "    G_9"}, {-5, " [?-5]-1"}, {-12, "    C_-2"},
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set_voice(0, 0, V::voice_kind, 2).set_voice(0, 0, V::split_note, c.note);
        const auto lines = entry_lines(m.image, 0, 0);
        ASSERT_EQ(lines.size(), 5U);
        // The split note is the last column, after ten values left at 0.
        EXPECT_EQ(lines[4], std::string("    0     0     0     0     0     0     0     0     0"
                                        "     0") +
                                c.tail)
            << "split note " << c.note;
    }
}

} // namespace
} // namespace organdump
