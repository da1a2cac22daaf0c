// The stops section in voice mode, run through the tool: the section runs
// from the first "\n----- DUMPING " to the end of standard output.
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_tool;
using testkit::temp_dir;
namespace V = layout::voice;

// Both the expected text and the width test use this one constant, so a changed column has to be
// changed here once and in the value lines by hand. It must stay above every_voice_class_section:
// globals of one source file are initialised in the order they are written, and that string is
// built from this one.
const std::string column_line =
    "CP_POL NOTE_RANGE TREM_IDX TREM_SENS SWL_RANGE ENS_RESC ENS_LINK AIRP_TYPE ___VOLUMES___ "
    "___ATTACKS___ ___CHARACTERS___ ____NOISES___ AEOLIAN CEL_TYPE CEL_DEPTH HARMNOISE "
    "RELDETUNE FREQSKEW MIXBRILL RANKS_SWIRL __INT_PAN__ __________EXT_PAN_1__________ "
    "__________EXT_PAN_2__________";

struct stops_run {
    std::string out;
    std::string section; // empty when the output holds no stops heading
    // Tells a run without any stops heading from one whose section merely compares unequal, since
    // section is empty in the first case.
    bool has_heading;
    int status;
    std::string err;
};

// Writes the model to a fresh folder, runs the tool on it without a timbre map, and cuts the stops
// section out of its output. keyb_number is passed as text and sets how many keyboards are dumped,
// counted from keyboard 0.
stops_run run_stops(const model_builder& m, const char* keyb_number) {
    temp_dir dir;
    const auto r = run_tool({dir.write_model("organ.bin", m.image), keyb_number, "0"});
    // The first match is taken, so with several keyboards the section holds all their headings and
    // stops. The leading newline is part of the match and therefore of every expected text.
    const auto start = r.out.find("\n----- DUMPING ");
    return {r.out, start == std::string::npos ? std::string{} : r.out.substr(start),
            start != std::string::npos, r.status, r.err};
}

// An id_num of -1 is what makes a stop empty. A stop that is merely left at zero prints as a PM
// voice, so tests must mark unused stops with this.
void set_empty(model_builder& m, int k, int s) {
    m.set_voice(k, s, V::id_num, -1);
}

// Gives the stop labels of the report: 1 becomes "01" and 32 stays "32". Meant for 0 to 99.
std::string two_digits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Keyboard 0 holds one voice of every class; stops 09 to 31 are empty and
// stop 32 is left all zero, which reads as a PM voice with id 0.
model_builder every_voice_class() {
    model_builder m;
    // Stops are indexed from 0 but printed from 1, so index 1 here is the block headed "02-" in
    // the expected text.
    const int k = 0;
    // 01: empty, voice_kind 0, other bytes set all the same.
    m.set_voice(k, 0, V::id_num, -1).set_voice(k, 0, V::voice_kind, 0);
    // None of these values may show: the expected text for this stop is the single line "01- EMPTY
    // VOICE", so id_num decides before any other field is looked at.
    m.set_voice(k, 0, V::swl_keyb, 3).set_voice(k, 0, V::note_range_from, 6);
    m.set(layout::int_pan, stop_index(k, 0), 4);

    // 02: PM voice linked to stop index 5.
    m.set_voice(k, 1, V::signature, 0x7F00ABCD);
    // The signature above prints in decimal: 0x7F00ABCD is 2130750413. Keyboard 2 prints as SWELL.
    m.set_voice(k, 1, V::id_num, 12).set_voice(k, 1, V::swl_keyb, 2);
    m.set_voice(k, 1, V::rev_type, 1).set_voice(k, 1, V::canc_type, 1);
    m.set_voice(k, 1, V::appel_type, 4).set_voice(k, 1, V::cp_pol, 1);
    // Range notes count semitones up from F#1, which is 0. So 6 prints as C_2, and 66, five
    // octaves higher, as C_7.
    m.set_voice(k, 1, V::note_range_from, 6).set_voice(k, 1, V::note_range_to, 66);
    m.set_voice(k, 1, V::trem_idx, 2).set_voice(k, 1, V::trem_sens, -10);
    // By the same count 16 is A#2 (12 for the octave to F#2, then 4) and 56 is D_6.
    m.set_voice(k, 1, V::swl_range_from, 16).set_voice(k, 1, V::swl_range_to, 56);
    // The link prints as the stored index, 5, and not as the stop number 06 that the reader would
    // see in the list.
    m.set_voice(k, 1, V::ens_resc, 3).set_voice(k, 1, V::ens_link, 5);
    // 5 prints as "+1", and 7 in stop 03 as "+3": four is taken off. Stop 32 shows that 0 prints
    // as ORIG.
    m.set_voice(k, 1, V::airp_type, 5);
    // The template argument picks one of the three elements of the field. All three differ here,
    // so a swapped or repeated element would change the value line.
    m.set_voice<0>(k, 1, V::volumes, 100).set_voice<1>(k, 1, V::volumes, 90);
    m.set_voice<2>(k, 1, V::volumes, -5);
    m.set_voice<0>(k, 1, V::attacks, 1).set_voice<1>(k, 1, V::attacks, 2);
    m.set_voice<2>(k, 1, V::attacks, 3);
    m.set_voice<0>(k, 1, V::characters, -12).set_voice<1>(k, 1, V::characters, 0);
    m.set_voice<2>(k, 1, V::characters, 127);
    m.set_voice<0>(k, 1, V::noises, 4).set_voice<1>(k, 1, V::noises, 5);
    m.set_voice<2>(k, 1, V::noises, 6);
    m.set_voice(k, 1, V::aeolian, 7).set_voice(k, 1, V::cel_type, 3);
    m.set_voice(k, 1, V::cel_depth, 20).set_voice(k, 1, V::harmnoise, -1);
    m.set_voice(k, 1, V::reldetune, 2).set_voice(k, 1, V::freqskew, -3);
    m.set_voice(k, 1, V::mixbrill, 4).set_voice(k, 1, V::ranks_swirl, 5);
    m.set(layout::int_pan, stop_index(k, 1), 6);
    m.set(layout::ext_pan, 0, stop_index(k, 1), 7);
    // With external pan 7 the start value is printed one higher, so 4 reads "POLY 5 on SPK 05".
    // The end value 2 set below does not appear for this kind.
    m.set(layout::ext_pan_from, 0, stop_index(k, 1), 4);
    m.set(layout::ext_pan_to, 0, stop_index(k, 1), 2);
    m.set(layout::ext_pan, 1, stop_index(k, 1), 2);
    // With external pan 2 both ends print as stored, without the added one: 1 and 8 read "from 01
    // to 08".
    m.set(layout::ext_pan_from, 1, stop_index(k, 1), 1);
    m.set(layout::ext_pan_to, 1, stop_index(k, 1), 8);

    // 03: PM voice linked to itself (stop index 2).
    m.set_voice(k, 2, V::signature, 1);
    m.set_voice(k, 2, V::id_num, 127).set_voice(k, 2, V::swl_keyb, 0);
    // rev_type is not set for this stop and prints as NORMAL, the name for 0; appel_type is also
    // left at 0, which prints as TYPE 1.
    m.set_voice(k, 2, V::canc_type, 4).set_voice(k, 2, V::cp_pol, 2);
    m.set_voice(k, 2, V::note_range_from, 0).set_voice(k, 2, V::note_range_to, 36);
    m.set_voice(k, 2, V::trem_idx, -1).set_voice(k, 2, V::trem_sens, 99);
    m.set_voice(k, 2, V::swl_range_from, 18).set_voice(k, 2, V::swl_range_to, 42);
    // The link equals this stop's own index, so the column reads SELF instead of 2.
    m.set_voice(k, 2, V::ens_resc, -4).set_voice(k, 2, V::ens_link, 2);
    m.set_voice(k, 2, V::airp_type, 7);
    // Only one element of each triple is set, at differing places; the others must print as 0.
    m.set_voice<1>(k, 2, V::volumes, 64).set_voice<2>(k, 2, V::attacks, -9);
    // 1000 leaves 232 when divided by 256, and 232 held in a signed byte is -24, the value the
    // report shows.
    m.set_voice<0>(k, 2, V::characters, 1000 % 256 - 256); // -24
    m.set_voice<1>(k, 2, V::noises, 10);
    m.set_voice(k, 2, V::cel_type, 6).set_voice(k, 2, V::cel_depth, -100);
    m.set_voice(k, 2, V::ranks_swirl, -128);
    m.set(layout::int_pan, stop_index(k, 2), 11);
    m.set(layout::ext_pan, 0, stop_index(k, 2), 9);
    // External pan 9 prints as OFF, so the 3 in both range ends must not show up in the line.
    m.set(layout::ext_pan_from, 0, stop_index(k, 2), 3);
    m.set(layout::ext_pan_to, 0, stop_index(k, 2), 3);
    // The second external pan has the kind the first one had in stop 02. Its start value stays 0
    // and prints as "POLY 1 on SPK 01".
    m.set(layout::ext_pan, 1, stop_index(k, 2), 7);

    // 04: single orchestra voice; the second sound's bytes are not shown.
    m.set_voice(k, 3, V::voice_kind, 1).set_voice(k, 3, V::id_num, 40);
    m.set_voice(k, 3, V::swl_keyb, 1).set_voice(k, 3, V::canc_type, 4);
    m.set_voice(k, 3, V::appel_type, 4);
    // The top bit of a program byte is not printed: 0x85 appears as the hex number 05. The second
    // byte, 0x22, belongs to the unused second sound.
    m.set_voice(k, 3, V::pg_0, 0x85).set_voice(k, 3, V::pg_1, 0x22);
    m.set_voice(k, 3, V::vol_0, 90).set_voice(k, 3, V::bri_0, -64);
    m.set_voice(k, 3, V::oct_0, -1).set_voice(k, 3, V::sus_0, 127);
    m.set_voice(k, 3, V::pan_0, -20).set_voice(k, 3, V::vol_1, 55);
    m.set_voice(k, 3, V::split_note, 60);

    // 05: layer; its split_note is not shown.
    m.set_voice(k, 4, V::voice_kind, 3).set_voice(k, 4, V::id_num, 41);
    m.set_voice(k, 4, V::swl_keyb, 7).set_voice(k, 4, V::rev_type, 4);
    // These two names run one ahead of the stored number, so 3 prints as TYPE 4, while rev_type 4
    // also prints as TYPE 4.
    m.set_voice(k, 4, V::canc_type, 3).set_voice(k, 4, V::appel_type, 3);
    // 0x30 has no top bit and prints as 30; 0xB4 loses it and prints as 34.
    m.set_voice(k, 4, V::pg_0, 0x30).set_voice(k, 4, V::pg_1, 0xB4);
    m.set_voice(k, 4, V::vol_0, 80).set_voice(k, 4, V::vol_1, 70);
    m.set_voice(k, 4, V::bri_0, 60).set_voice(k, 4, V::bri_1, 55);
    m.set_voice(k, 4, V::oct_0, 0).set_voice(k, 4, V::oct_1, 1);
    m.set_voice(k, 4, V::sus_0, 40).set_voice(k, 4, V::sus_1, 60);
    m.set_voice(k, 4, V::pan_0, -20).set_voice(k, 4, V::pan_1, 20);
    m.set_voice(k, 4, V::split_note, 60);

    // 06 to 08: splits of kinds 2, 4 and 255.
    const int kinds[3] = {2, 4, 255};
    // Split notes count from C_-1, unlike the range notes of PM voices: 60 is C_4, 61 is C#4 and 0
    // is C_-1.
    const int notes[3] = {60, 61, 0};
    for (int i = 0; i < 3; ++i) {
        const int s = 5 + i;
        m.set_voice(k, s, V::voice_kind, kinds[i]).set_voice(k, s, V::id_num, 42 + i);
        m.set_voice(k, s, V::swl_keyb, 0).set_voice(k, s, V::canc_type, 4);
        m.set_voice(k, s, V::appel_type, 4);
        m.set_voice(k, s, V::pg_0, 0x20).set_voice(k, s, V::pg_1, 0x00);
        m.set_voice(k, s, V::vol_0, 95).set_voice(k, s, V::vol_1, 85);
        m.set_voice(k, s, V::bri_0, 50).set_voice(k, s, V::bri_1, 70);
        m.set_voice(k, s, V::oct_0, -1).set_voice(k, s, V::oct_1, 0);
        m.set_voice(k, s, V::sus_0, 30).set_voice(k, s, V::sus_1, 90);
        // The second pan becomes 0, -1 and -2, which together with the ids 42 to 44 keeps the
        // three blocks distinct.
        m.set_voice(k, s, V::pan_0, 0).set_voice(k, s, V::pan_1, -i);
        m.set_voice(k, s, V::split_note, notes[i]);
    }
    // Ends before index 31 on purpose, so that stop 32 keeps the builder's zeros and covers the
    // lowest value of every field.
    for (int s = 8; s < 31; ++s) {
        set_empty(m, k, s);
    }
    // Keyboard 1 has a voice, but only keyboard 0 is asked for.
    m.set_voice(1, 0, V::id_num, 5);
    return m;
}

// The exact text expected for every_voice_class(), padding included. Adjacent literals are joined
// before any + is applied, so each + has column_line or a string built from it on one side. A
// change to one stop in the builder needs the matching change here.
const std::string every_voice_class_section =
    "\n----- DUMPING PEDAL STOPS -----\n"
    "01- EMPTY VOICE\n"
    // 02
    "02- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
    "        12    SWELL FLUTE 32   MIXTURE       NONE\n"
    "PM VOICE, signature 2130750413\n" +
    column_line + "\n" +
    " INTRA   C_2--C_7        2       -10  A#2--D_6        3        5        +1"
    " 100   90   -5   1    2    3  -12     0   127   4    5    6"
    "       7       -B        20        -1         2       -3        4           5"
    " DOUBLE_WING              POLY 5 on SPK 05       LEFT_WING from 01 to 08\n"
    // 03
    "03- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
    "       127    PEDAL   NORMAL      NONE     TYPE 1\n"
    "PM VOICE, signature 1\n" +
    column_line + "\n" +
    "  NONE   F#1--F#4       -1        99  C_3--C_5       -4     SELF        +3"
    "   0   64    0   0    0   -9  -24     0     0   0   10    0"
    "       0       +C      -100         0         0        0        0        -128"
    "         OFF                           OFF              POLY 1 on SPK 01\n"
    // 04
    "04- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
    "        40    GREAT   NORMAL      NONE       NONE\n"
    "SINGLE ORCH VOICE, PG = 05\n"
    "VOL BRI OCT SUS PAN\n"
    " 90 -64  -1 127 -20\n"
    // 05
    "05- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
    "        41   EXTRA2   TYPE 4    TYPE 4     TYPE 4\n"
    "LAYER ORCH VOICE, PG = 30 34\n"
    "VOL_0 VOL_1 BRI_0 BRI_1 OCT_0 OCT_1 SUS_0 SUS_1 PAN_0 PAN_1\n"
    "   80    70    60    55     0     1    40    60   -20    20\n"
    // 06
    "06- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
    "        42    PEDAL   NORMAL      NONE       NONE\n"
    "SPLIT ORCH VOICE, PG = 20 00\n"
    "VOL_0 VOL_1 BRI_0 BRI_1 OCT_0 OCT_1 SUS_0 SUS_1 PAN_0 PAN_1 SPLIT\n"
    "   95    85    50    70    -1     0    30    90     0     0    C_4\n"
    // 07
    "07- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
    "        43    PEDAL   NORMAL      NONE       NONE\n"
    "SPLIT ORCH VOICE, PG = 20 00\n"
    "VOL_0 VOL_1 BRI_0 BRI_1 OCT_0 OCT_1 SUS_0 SUS_1 PAN_0 PAN_1 SPLIT\n"
    "   95    85    50    70    -1     0    30    90     0    -1    C#4\n"
    // 08
    "08- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
    "        44    PEDAL   NORMAL      NONE       NONE\n"
    "SPLIT ORCH VOICE, PG = 20 00\n"
    "VOL_0 VOL_1 BRI_0 BRI_1 OCT_0 OCT_1 SUS_0 SUS_1 PAN_0 PAN_1 SPLIT\n"
    "   95    85    50    70    -1     0    30    90     0    -2    C_-1\n"
    "09- EMPTY VOICE\n"
    "10- EMPTY VOICE\n"
    "11- EMPTY VOICE\n"
    "12- EMPTY VOICE\n"
    "13- EMPTY VOICE\n"
    "14- EMPTY VOICE\n"
    "15- EMPTY VOICE\n"
    "16- EMPTY VOICE\n"
    "17- EMPTY VOICE\n"
    "18- EMPTY VOICE\n"
    "19- EMPTY VOICE\n"
    "20- EMPTY VOICE\n"
    "21- EMPTY VOICE\n"
    "22- EMPTY VOICE\n"
    "23- EMPTY VOICE\n"
    "24- EMPTY VOICE\n"
    "25- EMPTY VOICE\n"
    "26- EMPTY VOICE\n"
    "27- EMPTY VOICE\n"
    "28- EMPTY VOICE\n"
    "29- EMPTY VOICE\n"
    "30- EMPTY VOICE\n"
    "31- EMPTY VOICE\n"
    // 32: all zero
    "32- ID_NUM SWL_KEYB REV_TYPE CANC_TYPE APPEL_TYPE\n"
    "         0    PEDAL   NORMAL      REED     TYPE 1\n"
    "PM VOICE, signature 0\n" +
    column_line + "\n" +
    "   ALL   F#1--F#1        0         0  F#1--F#1        0        0      ORIG"
    "   0    0    0   0    0    0    0     0     0   0    0    0"
    "       0     ORIG         0         0         0        0        0           0"
    "          CC              CC from 00 to 00              CC from 00 to 00\n";

TEST(StopsVoiceReport, OneKeyboardHoldingEveryVoiceClass) {
    const stops_run r = run_stops(every_voice_class(), "1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The section reaches to the end of the output, so this also fails if keyboard 1 is dumped or
    // anything follows stop 32.
    EXPECT_EQ(r.section, every_voice_class_section);
}

// While its values fit their fields, a PM value line is exactly as wide as
// the column line above it.
TEST(StopsVoiceReport, PmValueLinesAreAsWideAsTheColumnLine) {
    // Pins the heading itself first; otherwise heading and values could drift together unnoticed.
    ASSERT_EQ(column_line.size(), 282U);
    const stops_run r = run_stops(every_voice_class(), "1");
    std::istringstream lines(r.section);
    int value_lines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line == column_line) {
            std::string values;
            // Takes the line after the heading out of the stream, so the outer loop goes on behind
            // it. A heading with no line below ends the test.
            ASSERT_TRUE(std::getline(lines, values));
            EXPECT_EQ(values.size(), 282U) << values;
            ++value_lines;
        }
    }
    // Without this count the test would pass even if no column line were ever found.
    EXPECT_EQ(value_lines, 3); // stops 02, 03 and 32
}

// Searches the whole output as well as the heading flag, so stop lines printed without their
// heading would be caught too.
TEST(StopsVoiceReport, KeybNumberZeroPrintsNoStops) {
    const stops_run r = run_stops(every_voice_class(), "0");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(r.has_heading);
    EXPECT_EQ(r.out.find("DUMPING"), std::string::npos);
    EXPECT_EQ(r.out.find("EMPTY VOICE"), std::string::npos);
    EXPECT_EQ(r.out.find("ID_NUM"), std::string::npos);
}

TEST(StopsVoiceReport, KeybNumberThreeDumpsSectionsZeroToTwo) {
    model_builder m;
    // All eight keyboards are emptied, because zeroed stops would print as PM voices and not as
    // the single line expected below.
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            set_empty(m, k, s);
        }
    }
    // Keyboard 3 holds a voice that must not be dumped.
    m.set_voice(3, 0, V::id_num, 9).set_voice(3, 0, V::voice_kind, 1);
    std::string expected;
    // Builds three sections of one heading and 32 empty stops, in keyboard order 0, 1, 2.
    for (const char* name : {"PEDAL", "GREAT", "SWELL"}) {
        expected += std::string("\n----- DUMPING ") + name + " STOPS -----\n";
        for (int n = 1; n <= 32; ++n) {
            expected += two_digits(n) + "- EMPTY VOICE\n";
        }
    }
    const stops_run r = run_stops(m, "3");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.section, expected);
}

} // namespace
} // namespace organdump
