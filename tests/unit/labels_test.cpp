// Label tables and the shared value formatting: which value selects which
// entry, and what a value outside a table shows.
#include "output/labels.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace organdump {
namespace {

// One expected row per label table: the value its first entry stands for, its number of entries,
// and the texts at both ends. The numbers are written out here instead of being taken from the
// table, so an entry dropped, added or moved at an end fails a test. The first two tests walk all
// rows, one looking at the ends, the other at each value of a byte.
struct table_case {
    const char* name;
    const label_table& table;
    int first;
    int count;
    const char* first_entry;
    const char* last_entry;
};

// Most tables count from 0, but dyn_curve_names starts at -3, keyb_map_names at -2 and
// main_page_names at 3, so its four entries stand for 3 to 6. Leading spaces, as in "  NONE",
// belong to the text and are compared too.
const table_case table_cases[] = {
    {"note_names", note_names, 0, 12, "C_", "B_"},
    {"temperament_names", temperament_names, 0, 23, "EQUAL", "CUSTOM 4"},
    {"windmodel_names", windmodel_names, 0, 5, "STANDARD", "GENTLY FLEXIBLE"},
    {"dyn_curve_names", dyn_curve_names, -3, 4, "SOFT", "FIX"},
    {"short_octave_names", short_octave_names, 0, 2, "OFF", "ON"},
    {"keyb_map_names", keyb_map_names, -2, 9, "CDE", "EXTRA2"},
    {"swellbox_steps_names", swellbox_steps_names, 0, 4, "4", "FULL"},
    {"swellbox_range_names", swellbox_range_names, 0, 6, "NONE", "FULL"},
    {"organ_solo_names", organ_solo_names, 0, 4, "AUTO", "SUPER"},
    {"pot_link_names", pot_link_names, 0, 4, "INTERNAL", "NONE"},
    {"ampl_switch_mode_names", ampl_switch_mode_names, 0, 10, "AMPL_SWITCH_MODE_NOSWITCHES",
     "AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_OFF"},
    {"general_insert_names", general_insert_names, 0, 4, "  NONE", "  BOTH"},
    {"coupler_mode_names", coupler_mode_names, 0, 3, "OFF", "ALL"},
    {"main_page_names", main_page_names, 3, 4, "TEMPERAMENT", "REVERB"},
    {"rev_type_names", rev_type_names, 0, 5, "NORMAL", "TYPE 4"},
    {"pipes_conf_names", pipes_conf_names, 0, 5, "NO VPI", "OFF"},
    {"keyboard_type_names", keyboard_type_names, 0, 4, "HARDWARE DETECTED", "AWK"},
    {"appel_type_names", appel_type_names, 0, 5, "TYPE 1", "NONE"},
    {"canc_type_names", canc_type_names, 0, 5, "REED", "NONE"},
    {"cp_pol_names", cp_pol_names, 0, 3, "ALL", "NONE"},
    {"airp_type_names", airp_type_names, 0, 8, "ORIG", "+3"},
    {"cel_type_names", cel_type_names, 0, 7, "ORIG", "+C"},
    {"int_pan_names", int_pan_names, 0, 12, "CC", "OFF"},
    {"ext_pan_names", ext_pan_names, 0, 10, "CC", "OFF"},
    {"piston_combine_names", piston_combine_names, 0, 4, "off", "KB+PD"},
};

// The text expected for a value without an entry: unknown(-4) gives "[?-4]".
std::string unknown(int v) {
    return "[?" + std::to_string(v) + "]";
}

// The text of a label; its counted length is that of its zero-terminated
// bytes.
std::string shown(const label_text& l) {
    // A mismatch here doesn't stop the test; the caller still gets the text, built from the
    // counted size and not from the zero byte.
    EXPECT_EQ(l.text.size, std::strlen(l.text.data));
    return std::string(l.text.data, l.text.size);
}

// A copy would go on pointing at the text inside the record it was copied from, and dangle once
// that record is gone. Initialising a variable straight from a call's result needs no copy, so the
// tests can still keep a label by name.
static_assert(!std::is_copy_constructible_v<label_text>,
              "an out-of-table label points into its own record");

// Each table: its first value and size, the entries at both ends, and the
// out-of-table form for the values just outside.
TEST(Labels, EveryTableHasItsFirstValueCountAndEnds) {
    for (const table_case& c : table_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table.first, c.first);
        EXPECT_EQ(c.table.count, c.count);
        // For dyn_curve_names this is -3 + 4 - 1 = 0, so the values just outside are -4 and 1.
        const int last = c.first + c.count - 1;
        EXPECT_EQ(shown(label(c.table, c.first)), c.first_entry);
        EXPECT_EQ(shown(label(c.table, last)), c.last_entry);
        EXPECT_EQ(shown(label(c.table, c.first - 1)), unknown(c.first - 1));
        EXPECT_EQ(shown(label(c.table, last + 1)), unknown(last + 1));
    }
}

// Every entry's length, counted when the tool is compiled, is that of its
// text; every value of a byte, in or out of the table, prints as the C
// string it stands for, padded or not.
TEST(Labels, EveryValueOfAByteShowsItsCountedText) {
    for (const table_case& c : table_cases) {
        SCOPED_TRACE(c.name);
        // Here i is a position from 0, not a value; the table's first value plays no part.
        for (int i = 0; i < c.table.count; ++i) {
            EXPECT_EQ(c.table.entries[i].length, std::strlen(c.table.entries[i].text));
        }
        // The range takes in a byte read as signed (-128 to 127) and as unsigned (0 to 255).
        for (int v = -128; v <= 255; ++v) {
            // The label stays in a named variable because l.text may point into it and is used
            // again for the padded print.
            const label_text l = label(c.table, v);
            // A null result means the value has no entry, so the two lookups are checked against
            // each other as well.
            const char* entry = find_label(c.table, v);
            const std::string expected = entry != nullptr ? std::string(entry) : unknown(v);
            EXPECT_EQ(shown(l), expected) << "value " << v;
            char padded[64];
            // The width of 15 pads short texts on the left and never cuts long ones. The longest
            // text listed above has 52 characters, which with the brackets and the zero byte takes
            // 55 of the 64.
            std::snprintf(padded, sizeof padded, "<%15s>", expected.c_str());
            std::string printed;
            out::write_into<"<%15s>">(printed, l.text);
            EXPECT_EQ(printed, padded) << "value " << v;
        }
    }
}

// These values also reach entries between the ends: in keyb_map_names, which starts at -2, the
// value 1 selects the fourth entry.
TEST(Labels, SignedTablesCountFromTheirFirstValue) {
    struct signed_case {
        const label_table& table;
        int value;
        const char* text;
    };
    const signed_case cases[] = {
        {dyn_curve_names, -3, "SOFT"}, {dyn_curve_names, -2, "NORM"},
        {dyn_curve_names, -1, "HARD"}, {dyn_curve_names, 0, "FIX"},
        {keyb_map_names, -2, "CDE"},   {keyb_map_names, -1, "OFF"},
        {keyb_map_names, 0, "GT/PD"},  {keyb_map_names, 1, "SWELL"},
        {keyb_map_names, 6, "EXTRA2"}, {general_insert_names, 2, " RIGHT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(label(c.table, c.value)), c.text) << "value " << c.value;
    }
}

// Taking a first value of -2 away from INT_MAX would overflow an int, so the range test must not
// depend on that difference.
TEST(Labels, ValuesFarOutsideShowTheValueWithoutOverflow) {
    EXPECT_EQ(shown(label(temperament_names, -128)), "[?-128]");
    EXPECT_EQ(shown(label(temperament_names, 127)), "[?127]");
    EXPECT_EQ(shown(label(dyn_curve_names, INT_MIN)), "[?-2147483648]");
    EXPECT_EQ(shown(label(keyb_map_names, INT_MAX)), "[?2147483647]");
}

TEST(Labels, SectionLabelNamesOnlyTheEightSections) {
    // The renamed and the null entry go into a local copy; keyboard_names keeps its own.
    section_name_table names = keyboard_names;
    names[2] = "Recit expressif";
    // A null name inside the range must show the same form as a section outside it.
    names[6] = nullptr;
    EXPECT_EQ(shown(section_label(names, 0)), "PEDAL");
    EXPECT_EQ(shown(section_label(names, 2)), "Recit expressif");
    EXPECT_EQ(shown(section_label(names, 7)), "EXTRA2");
    EXPECT_EQ(shown(section_label(names, 8)), "[?8]");
    EXPECT_EQ(shown(section_label(names, -1)), "[?-1]");
    EXPECT_EQ(shown(section_label(names, 6)), "[?6]");
}

// 0x80 has its lowest bit clear, so testing that bit alone would fail here.
TEST(Labels, OnOffTextIsOnForAnyNonZero) {
    EXPECT_STREQ(on_off_text(1), "ON");
    EXPECT_STREQ(on_off_text(255), "ON");
    EXPECT_STREQ(on_off_text(0x80), "ON");
    EXPECT_STREQ(on_off_text(-1), "ON");
    EXPECT_STREQ(on_off_text(0), "off");
}

// The expected values follow C++ division, which rounds toward zero: 60 / 12 - 1 is octave 4, and
// -1 / 12 - 1 is octave -1. A negative remainder has no name, so -128, with remainder -8, shows
// "[?-8]" in octave -11.
TEST(Labels, NoteTextGivesNameAndOctave) {
    struct note_case {
        int n;
        const char* name;
        int octave;
    };
    const note_case cases[] = {
        {60, "C_", 4},     {61, "C#", 4},      {59, "B_", 3},        {12, "C_", 0},
        {0, "C_", -1},     {11, "B_", -1},     {127, "G_", 9},       {-12, "C_", -2},
        {-1, "[?-1]", -1}, {-13, "[?-1]", -2}, {-128, "[?-8]", -11},
    };
    for (const auto& c : cases) {
        const note_parts parts = note_text(c.n);
        EXPECT_EQ(shown(parts.name), c.name) << "note " << c.n;
        EXPECT_EQ(parts.octave, c.octave) << "note " << c.n;
    }
}

} // namespace
} // namespace organdump
