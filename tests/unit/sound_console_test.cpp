// The sound, output and console settings section: the signed reverb index
// and subwoofer count, routers, flags, console values and out-of-table labels.
#include "kit/report_text.hpp"
#include "kit/testkit.hpp"
#include "report/report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace organdump {
namespace {

namespace L = layout;
using testkit::between;
using testkit::has_line;
using testkit::line_starting;
using testkit::model_builder;

// Captures what print_sound_console_report writes to stdout and returns it as one string.
// keyb_number sets how many section rows are printed: 0 leaves them out, 1 gives the PEDAL row
// alone, 3 the first three sections. The capture has to start before the call and be fetched after
// it, because GoogleTest allows one stdout capture at a time.
std::string sound_of(const model_image& image, int keyb_number,
                     const section_name_table& names = keyboard_names) {
    testing::internal::CaptureStdout();
    print_sound_console_report(image, keyb_number, names);
    return testing::internal::GetCapturedStdout();
}

// The width of "EXTRA SUBWOOFERS (including quorel1): ", so that the numbers of a subwoofer row
// stand under FREQ, SLOPE, FROM and TO.
const std::string pad38(38, ' ');

// The stored reverb number is a signed byte that is added to the start of three arrays without
// clamping. Inside 0 to 31 it picks ordinary elements; outside, it reads whatever byte lies there,
// and the test plants known values at those places.
TEST(SoundReport, ReverbValuesAreTakenAtTheSignedReverbNumber) {
    struct reverb_case {
        int number;
        const char* line;
    };
    const reverb_case cases[] = {
        {2, "REVERB #2: MODE 4 - AMOUNT 45 - E.R. 12 - D.G. -3"},
        {0, "REVERB #0: MODE 4 - AMOUNT 10 - E.R. 20 - D.G. 30"},
        // The byte before reverb_amount is reverb_number itself; before
        // reverb_er an uninterpreted byte; before reverb_dg the last of reverb_er.
        {-1, "REVERB #-1: MODE 4 - AMOUNT -1 - E.R. 7 - D.G. 9"},
        // Past the 32 amounts lies swellbox_range_table_idx.
        {32, "REVERB #32: MODE 4 - AMOUNT 5 - E.R. 6 - D.G. 8"},
        // The far ends: 127 reaches reverb_mode, -128 the pan arrays.
        {127, "REVERB #127: MODE 4 - AMOUNT 7 - E.R. 9 - D.G. 4"},
        {-128, "REVERB #-128: MODE 4 - AMOUNT 11 - E.R. 10 - D.G. 20"},
    };
    for (const auto& c : cases) {
        // A fresh model for each number, so that one case leaves nothing behind for the next.
        model_builder m;
        m.set(L::reverb_mode, 4);
        m.set(L::reverb_amount, 0, 10).set(L::reverb_er, 0, 20).set(L::reverb_dg, 0, 30);
        m.set(L::reverb_amount, 1, 44).set(L::reverb_er, 1, 11).set(L::reverb_dg, 1, -2);
        m.set(L::reverb_amount, 2, 45).set(L::reverb_er, 2, 12).set(L::reverb_dg, 2, -3);
        m.set(L::reverb_amount, 3, 46).set(L::reverb_er, 3, 13).set(L::reverb_dg, 3, -4);
        // reverb_er starts 128 bytes after reverb_amount, and reverb_dg 128 bytes after reverb_er,
        // so these two bytes serve two cases. The 7 is E.R. for number -1 and AMOUNT for number
        // 127; the 9 is D.G. for -1 and E.R. for 127.
        m.set_byte(L::reverb_er.offset - 1, 7).set(L::reverb_er, 127, 9);
        // With the reverb_dg value on the next line, these are what number 32 reads: 5, 6 and 8.
        m.set(L::swellbox_range_table_idx, 0, 5).set(L::reverb_er, 32, 6);
        m.set(L::reverb_dg, 32, 8);
        // Number -128 reads this 11 as its amount. Its other two values are the first elements of
        // the neighbouring arrays: E.R. is reverb_amount 0, which holds 10, and D.G. is reverb_er
        // 0, which holds 20.
        m.set_byte(L::reverb_amount.offset - 128, 11);
        m.set(L::reverb_number, c.number);
        EXPECT_EQ(line_starting(sound_of(m.image, 0), "REVERB #"), c.line);
    }
}

// The count byte is the index of the last row, not the number of rows: 0 prints one row, 6 prints
// seven. Read as signed, 0xFF is -1 and 0x80 is -128, and both print none.
TEST(SoundReport, SubwooferRowsRunToTheSignedCount) {
    model_builder m;
    // The four columns get different number series, so that a swapped column or a shifted row
    // shows. Element 6, for example, holds 90, -42, 6 and 16.
    for (std::size_t i = 0; i < 7; ++i) {
        m.set(L::ext_subwoofer_freq, i, 30 + 10 * i);
        // The cast keeps the sum signed; with the unsigned i the negative slopes would wrap to
        // huge values.
        m.set(L::ext_subwoofer_slope, i, -6 - 6 * static_cast<int>(i));
        m.set(L::ext_subwoofer_from, i, i);
        m.set(L::ext_subwoofer_to, i, 10 + i);
    }
    m.set(L::reverb_number, 3); // the byte after ext_subwoofer_to
    const std::string heading = "\nEXTRA SUBWOOFERS (including quorel1): FREQ SLOPE FROM TO\n";
    // Row 7 shows how the arrays adjoin: its slope 30 is ext_subwoofer_freq 0, its FROM 10 is
    // ext_subwoofer_to 0, and its TO 3 is the reverb number set above.
    const std::string rows[8] = {
        pad38 + "  30    -6    0 10\n",
        pad38 + "  40   -12    1 11\n",
        pad38 + "  50   -18    2 12\n",
        pad38 + "  60   -24    3 13\n",
        pad38 + "  70   -30    4 14\n",
        pad38 + "  80   -36    5 15\n",
        pad38 + "  90   -42    6 16\n",
        // Row 7 reads the first byte after each array.
        pad38 + "   0    30   10  3\n",
    };
    struct count_case {
        std::uint8_t byte;
        int rows;
    };
    const count_case cases[] = {{0xFF, 0}, {0x80, 0}, {0, 1}, {1, 2}, {6, 7}, {7, 8}};
    for (const auto& c : cases) {
        // One model serves the whole loop, as this byte is the one thing that changes between
        // cases.
        m.set_byte(L::ext_subwoofer_count.offset, c.byte);
        std::string expected = heading;
        for (int i = 0; i < c.rows; ++i) {
            expected += rows[i];
        }
        // The text from between() includes both markers, so the expected string has to begin with
        // the heading and end with the MIDI line.
        EXPECT_EQ(between(sound_of(m.image, 0), heading, "\nMIDI:"), expected + "\nMIDI:")
            << "count byte " << int{c.byte};
    }
}

// A count of 127 asks for rows 0 to 127, far past the seven stored elements. The reads must still
// fall within the model image.
TEST(SoundReport, LargestSubwooferCountStaysInsideTheImage) {
    model_builder m;
    m.set(L::ext_subwoofer_count, 127);
    // Marks both ends of the TO column: the 1 belongs to row 0 and the 2 to row 127, so finding
    // the 2 shows that the last row was reached.
    m.set(L::ext_subwoofer_to, 0, 1).set_byte(L::ext_subwoofer_to.offset + 127, 2);
    const std::string out = sound_of(m.image, 0);
    // between() keeps its start marker, so the heading is cut off before the newlines are counted.
    const std::string block = between(out, "FREQ SLOPE FROM TO\n", "\nMIDI:")
                                  .substr(std::string("FREQ SLOPE FROM TO\n").size());
    std::size_t rows = 0;
    for (char ch : block) {
        rows += ch == '\n' ? 1 : 0;
    }
    EXPECT_EQ(rows, 128U + 1U); // 128 rows and the blank line before MIDI
    const std::string first_row = pad38 + "   0     0    0  1\n";
    EXPECT_EQ(block.substr(0, first_row.size()), first_row);
    EXPECT_TRUE(has_line(out, pad38 + "   0     0    0  2")) << out;
}

// A first value of -1 switches the router off whatever the second value holds. The test is for
// exactly -1: 0xFE is -2 and still prints as a pair, "-2 - 9", and 0 is a valid first value.
TEST(SoundReport, RouterOffOnlyWhenTheFirstValueIsMinusOne) {
    struct router_case {
        std::uint8_t first;
        const char* shown; // what follows "#n: " for a second value of 9
    };
    const router_case cases[] = {{0xFF, "OFF"}, {0, "0 - 9"}, {0xFE, "-2 - 9"}, {1, "1 - 9"}};
    for (const auto& c : cases) {
        model_builder m;
        // Both elements of both router kinds get the same pair. The second value stays 9 even in
        // the OFF case, to show that it is then left out.
        for (std::size_t r = 0; r < 2; ++r) {
            m.set_byte(L::orch_router_first.offset + r, c.first);
            m.set_byte(L::extin_router_first.offset + r, c.first);
            m.set(L::orch_router_second, r, 9).set(L::extin_router_second, r, 9);
        }
        const std::string shown = c.shown;
        // Comparing the whole block also fixes the order, with both orchestra routers before both
        // external ones, and the single empty line before MAIN PAGE.
        EXPECT_EQ(between(sound_of(m.image, 0), "ORCHESTRA ROUTER #1", "\n\nMAIN PAGE"),
                  "ORCHESTRA ROUTER #1: " + shown + "\nORCHESTRA ROUTER #2: " + shown +
                      "\nEXT IN ROUTER #1: " + shown + "\nEXT IN ROUTER #2: " + shown +
                      "\n\nMAIN PAGE")
            << "first byte " << int{c.first};
    }
}

// The values differ from one another, so reading the wrong array or element gives a wrong line. A
// negative second value prints as it is, "5 - -6", and the 8 stays hidden because its first value
// is -1.
TEST(SoundReport, RoutersReadTheirOwnElements) {
    model_builder m;
    m.set(L::orch_router_first, 0, 1).set(L::orch_router_second, 0, 2);
    m.set(L::orch_router_first, 1, 3).set(L::orch_router_second, 1, 4);
    m.set(L::extin_router_first, 0, 5).set(L::extin_router_second, 0, -6);
    m.set(L::extin_router_first, 1, -1).set(L::extin_router_second, 1, 8);
    EXPECT_EQ(between(sound_of(m.image, 0), "ORCHESTRA ROUTER #1", "\n\nMAIN PAGE"),
              "ORCHESTRA ROUTER #1: 1 - 2\n"
              "ORCHESTRA ROUTER #2: 3 - 4\n"
              "EXT IN ROUTER #1: 5 - -6\n"
              "EXT IN ROUTER #2: OFF\n"
              "\nMAIN PAGE");
}

// Values 3 to 6 print a name; others print as signed numbers without the "[?" form, so 0x80 gives
// -128. The cases include 2 and 7, the neighbours of the named range.
TEST(SoundReport, MainPagePlusMinusNamesOnlyThreeToSix) {
    struct page_case {
        std::uint8_t byte;
        const char* shown;
    };
    const page_case cases[] = {{2, "2"},         {3, "TEMPERAMENT"}, {4, "PITCH"},
                               {5, "TRANSPOSE"}, {6, "REVERB"},      {7, "7"},
                               {0xFF, "-1"},     {0, "0"},           {0x80, "-128"}};
    for (const auto& c : cases) {
        model_builder m;
        m.set_byte(L::main_page_plus_minus.offset, c.byte);
        EXPECT_EQ(between(sound_of(m.image, 0), "MAIN PAGE +/-: ", "FLUTE 32"),
                  std::string("MAIN PAGE +/-: ") + c.shown + "\n\nFLUTE 32")
            << "byte " << int{c.byte};
    }
}

// The delay prints as ten times the stored value. The impulse prints the stored value and then 20
// times it plus 40: 3 gives 100, -2 gives 0, 127 gives 2580 and -128 gives -2520. The results
// outgrow a byte, so they must be worked out in a wider type.
TEST(SoundReport, ThumbPistonDelayAndImpulseLengths) {
    struct timing_case {
        int delay;
        int impulse;
        const char* delay_line;
        const char* impulse_line;
    };
    const timing_case cases[] = {
        {25, 0, "THUMB PISTONS DELAY: 250 msec", "E.M. IMPULSE: 0 - 40 msec"},
        {-1, 3, "THUMB PISTONS DELAY: -10 msec", "E.M. IMPULSE: 3 - 100 msec"},
        {0, -2, "THUMB PISTONS DELAY: 0 msec", "E.M. IMPULSE: -2 - 0 msec"},
        {127, 127, "THUMB PISTONS DELAY: 1270 msec", "E.M. IMPULSE: 127 - 2580 msec"},
        {-128, -128, "THUMB PISTONS DELAY: -1280 msec", "E.M. IMPULSE: -128 - -2520 msec"},
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set(L::thumb_pistons_delay, c.delay).set(L::em_impulse, c.impulse);
        const std::string out = sound_of(m.image, 0);
        EXPECT_EQ(line_starting(out, "THUMB PISTONS DELAY: "), c.delay_line);
        EXPECT_EQ(line_starting(out, "E.M. IMPULSE: "), c.impulse_line);
        // The delay line follows an empty line.
        EXPECT_NE(out.find(std::string("\n\n") + c.delay_line + "\n"), std::string::npos);
    }
}

// Every flag of the section is tested against zero only: 0x80 and 0xFF are
// as much on as 1.
TEST(SoundReport, FlagsAreOnForAnyNonZeroByte) {
    // Plain offsets, so that the loop below can write the same raw byte to fields of different
    // names.
    const std::size_t flag_offsets[] = {
        L::ampl_init_int.offset,
        L::ampl_init_ext1.offset,
        L::ampl_init_ext2.offset,
        L::main_page_autoreturn.offset,
        L::phone_sense_ext_outs.offset,
        L::divisional_mem_inversion.offset,
        L::crescendo_switch_init.offset,
        L::auto_inter_cp_all_off.offset,
        L::unison_off_all_8_off.offset,
        L::thumb_leds.offset,
        L::foot_leds.offset,
        L::dante_eq_type.offset,
        L::midi_a_init.offset,
        L::midi_b_init.offset,
    };
    // As signed bytes 0x80 and 0xFF are negative, so a check for "greater than zero" or "equal to
    // 1" would fail on them.
    for (const std::uint8_t byte :
         {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
        // Adds the byte under test to the failure messages of this round.
        SCOPED_TRACE(int{byte});
        model_builder m;
        for (const std::size_t offset : flag_offsets) {
            m.set_byte(offset, byte);
        }
        // These fields are arrays of four, one element for each value shown on their lines, so
        // each element is set.
        for (std::size_t i = 0; i < 4; ++i) {
            m.set_byte(L::midi_tx_filter.offset + i, byte)
                .set_byte(L::midi_rx_filter.offset + i, byte);
            m.set_byte(L::reversible_mode.offset + i, byte);
            m.set_byte(L::dante_last4_anti.offset + i, byte);
        }
        for (std::size_t n = 0; n < 28; ++n) {
            m.set_byte(L::ext_out_anti.offset + n, byte);
        }
        // One section is asked for, as the two MIDI init flags are shown in the section's own row.
        const std::string out = sound_of(m.image, 1);
        const std::string on = byte != 0 ? "ON" : "off";
        const std::string filter = byte != 0 ? "XX" : "..";
        const std::string mode = byte != 0 ? "STOP" : "MEMORY";
        const std::string anti = byte != 0 ? "ANTI" : "MAIN";
        // ON and off differ in length, so the PEDAL row pads them to six columns, the width of
        // A_INIT and B_INIT: four blanks before ON, three before off.
        const std::string lines[] = {
            "AMPLIFICATION INIT: INT " + on + " - EXT1 " + on + " - EXT2 " + on,
            "MAIN PAGE AUTORETURN: " + on,
            "PHONE SENSE for EXT OUTS: " + on,
            "DIVISIONAL MEM INVERSION WITH KEYB: " + on,
            "CRESCENDO SWITCH INIT: " + on,
            "AUTO INTER CP ALL OFF: " + on,
            "UNISON OFF -> ALL 8 OFF: " + on,
            "THUMB LEDS " + on + ", FOOT LEDS " + on,
            byte != 0 ? "DANTE EQ TYPE: PARAMETRIC" : "DANTE EQ TYPE: GRAPHIC",
            "          tx  " + filter + " " + filter + " " + filter + " " + filter,
            "          rx  " + filter + " " + filter + " " + filter + " " + filter,
            "FLUTE 32 REVERSIBLE MODE: " + mode,
            "REED 32 REVERSIBLE MODE: " + mode,
            "TYPE 3 REVERSIBLE MODE: " + mode,
            "TYPE 4 REVERSIBLE MODE: " + mode,
            "DANTE LAST 4 OUTS type: " + anti + " " + anti + " " + anti + " " + anti,
            "     1 " + anti + "   NONE         0         0",
            "    28 " + anti + "   NONE         0         0",
            "     PEDAL    0    0   0 " + std::string(6 - on.size(), ' ') + on + " " +
                std::string(6 - on.size(), ' ') + on,
        };
        for (const std::string& line : lines) {
            EXPECT_TRUE(has_line(out, line)) << "expected line: " << line << "\nin:\n" << out;
        }
    }
}

// Values outside their label tables show the stored value in the
// out-of-table form, "[?" and the value and "]".
TEST(SoundReport, ValuesOutsideTheirTablesShowTheStoredValue) {
    // A single raw byte to store and the full report line that it must produce.
    struct field_case {
        std::size_t offset;
        std::uint8_t byte;
        const char* line;
    };
    // Bytes are read as signed, so 0xFF shows as -1 rather than 255. Two fields print the number
    // beside the label as well, and so show it twice, as in "(10) [?10]". In the external output
    // rows the out-of-table form follows a single blank without padding, which makes the row
    // shorter than one with a label.
    const field_case cases[] = {
        {L::master_vol_pot_link.offset, 4, "MASTER VOL POT LINK: [?4]"},
        {L::master_vol_pot_link.offset, 0xFF, "MASTER VOL POT LINK: [?-1]"},
        {L::reverb_vol_pot_link.offset, 4, "TALVORIN REVERB VOL POT LINK: [?4]"},
        {L::reverb_vol_pot_link.offset, 0x80, "TALVORIN REVERB VOL POT LINK: [?-128]"},
        {L::ampl_switch_mode.offset, 10, "AMPLIFICATION SWITCHES MODE: (10) [?10]"},
        {L::ampl_switch_mode.offset, 0xFF, "AMPLIFICATION SWITCHES MODE: (-1) [?-1]"},
        {L::ext_out_general_insert.offset, 4, "     1 MAIN [?4]         0         0"},
        {L::ext_out_general_insert.offset + 27, 0xFF, "    28 MAIN [?-1]         0         0"},
        {L::orchestra_coupler_mode.offset, 3, "ORCHESTRA COUPLER MODE: [?3]"},
        {L::orchestra_coupler_mode.offset, 0xFF, "ORCHESTRA COUPLER MODE: [?-1]"},
        {L::midi_out_coupler_mode.offset, 3, "MIDI OUT COUPLER MODE: [?3]"},
        {L::midi_out_coupler_mode.offset, 0xFF, "MIDI OUT COUPLER MODE: [?-1]"},
        {L::pipes_conf.offset, 5, "PIPES CONF: [?5]"},
        {L::pipes_conf.offset, 0xFF, "PIPES CONF: [?-1]"},
        {L::keyboard_type.offset, 4, "KEYBOARD TYPE: [?4] (4)"},
        {L::keyboard_type.offset, 0xFF, "KEYBOARD TYPE: [?-1] (-1)"},
    };
    for (const auto& c : cases) {
        model_builder m;
        // Nothing else is changed, so a wrong line can be traced to this one field.
        m.set_byte(c.offset, c.byte);
        const std::string out = sound_of(m.image, 0);
        EXPECT_TRUE(has_line(out, c.line)) << "expected line: " << c.line << "\nin:\n" << out;
    }
}

// The counterpart of the test above: 3 is still a label of the master volume link where 4 is not,
// 9 of the amplification mode where 10 is not, and 4 of the pipes setting where 5 is not. Output 3
// is left as built and shows NONE.
TEST(SoundReport, LabelledValuesAtTheirTableEnds) {
    model_builder m;
    m.set(L::master_vol_pot_link, 3).set(L::reverb_vol_pot_link, 0);
    m.set(L::ampl_switch_mode, 9).set(L::ext_out_general_insert, 0, 3);
    m.set(L::ext_out_general_insert, 1, 2).set(L::orchestra_coupler_mode, 2);
    m.set(L::midi_out_coupler_mode, 1).set(L::pipes_conf, 4).set(L::keyboard_type, 3);
    const std::string out = sound_of(m.image, 0);
    for (const char* line :
         {"MASTER VOL POT LINK: NONE", "TALVORIN REVERB VOL POT LINK: INTERNAL",
          "AMPLIFICATION SWITCHES MODE: (9) AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_OFF",
          "     1 MAIN   BOTH         0         0", "     2 MAIN  RIGHT         0         0",
          "     3 MAIN   NONE         0         0", "ORCHESTRA COUPLER MODE: ALL",
          "MIDI OUT COUPLER MODE: STD", "PIPES CONF: OFF", "KEYBOARD TYPE: AWK (3)"}) {
        EXPECT_TRUE(has_line(out, line)) << "expected line: " << line << "\nin:\n" << out;
    }
}

// A section name longer than ten characters widens its MIDI row and is not
// cut; the divisional volume lines carry the same names.
TEST(SoundReport, LongSectionNamesWidenTheirMidiRows) {
    // A copy with its first three names replaced; the shared keyboard_names stays as it is for the
    // other tests.
    section_name_table names = keyboard_names;
    names[0] = "Pedale";
    names[1] = "Grand Orgue";      // 11 characters
    names[2] = "Recit expressif!"; // 16 characters
    model_builder m;
    for (std::size_t k = 0; k < 3; ++k) {
        // Section 2, for instance, gets 3, -3, 20 and volume 92. The cast keeps the TX_B value
        // signed, as k is unsigned.
        m.set(L::midi_tx_a, k, k + 1).set(L::midi_tx_b, k, -1 - static_cast<int>(k));
        m.set(L::midi_rx, k, 10 * k).set(L::divisional_vol, k, 90 + k);
    }
    // A flag in section 1 and the other in section 2, so that mixing up the two columns or their
    // rows would show.
    m.set(L::midi_a_init, 1, 1).set(L::midi_b_init, 2, 1);
    const std::string out = sound_of(m.image, 3, names);
    EXPECT_EQ(between(out, "HEADPH VOLUME", "ORCHESTRA VOLUME"),
              "HEADPH VOLUME: 0\n"
              "Pedale DIVISIONAL VOL: 90\n"
              "Grand Orgue DIVISIONAL VOL: 91\n"
              "Recit expressif! DIVISIONAL VOL: 92\n"
              "ORCHESTRA VOLUME");
    // "Pedale" is padded to ten columns. The longer names push their numbers to the right, so
    // those rows no longer line up with the heading.
    EXPECT_EQ(between(out, "\nMIDI:", "MIDI FILTERS"),
              "\nMIDI:      TX_A TX_B  RX A_INIT B_INIT\n"
              "    Pedale    1   -1   0    off    off\n"
              "Grand Orgue    2   -2  10     ON    off\n"
              "Recit expressif!    3   -3  20    off     ON\n"
              "MIDI FILTERS");
}

} // namespace
} // namespace organdump
