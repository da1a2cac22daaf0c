// The tuning and keyboard settings section and the sound, output and console
// settings section of the tool's report, each compared whole against text
// written from the line formats, for a model that sets every one of their
// values, with all keyboards shown and with none.
#include "kit/report_text.hpp"
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <string>

namespace organdump {
namespace {

namespace L = layout;
using testkit::between;
using testkit::model_builder;
using testkit::run_tool;
using testkit::temp_dir;

// A model whose every setting of the two sections holds a distinct value,
// negative ones and flag bytes other than 1 included.
model_builder rich_model() {
    // Most values are computed from their indexes, so a report that swaps two entries or reads a
    // neighbour prints a visibly wrong number. Both tests compare against literal text, so a
    // change to any value that is printed has to be made in their expected strings too.
    model_builder m;
    m.set_text(L::model_name, "Rich").set_text(L::model_subname, "R");
    // Only 0 prints as SIN; 1, -1 and -128 all print as TRI. The last two show that the report
    // tests for nonzero and not for 1 or for a positive value.
    const int shapes[4] = {0, 1, -1, -128};
    // Keyboard 0 is filled as well, although the report starts its tremulants at GREAT, keyboard
    // 1. For k = 1 and t = 2 the depth is 12, the speed 88 and the amplitude -12, which is the
    // line "2)" under GREAT.
    for (int k = 0; k < 8; ++k) {
        for (int t = 0; t < 4; ++t) {
            const auto kk = static_cast<std::size_t>(k);
            const auto tt = static_cast<std::size_t>(t);
            m.set(L::trem_depth, kk, tt, 10 * k + t);
            m.set(L::trem_speed, kk, tt, 100 - 10 * k - t);
            m.set(L::trem_ampli, kk, tt, -(10 * k + t));
            // The sum k + t shifts the pattern by one for each keyboard, so SIN moves: GREAT has
            // it in row 3 because (1 + 3) % 4 is 0, SWELL in row 2 and CHOIR in row 1.
            m.set(L::trem_shape, kk, tt, shapes[(k + t) % 4]);
        }
    }
    // Printed raw and again as 466.16, which is 440 * 2^(1000 / 12000) rounded to two decimals.
    m.set(L::pitch, 1000);
    // The report prints these as tenths with a sign and at least two digits before the point: 5
    // becomes +00.5, -125 becomes -12.5 and 0 becomes +00.0. The first row ends with the limits of
    // a signed 16-bit value, which print as +3276.7 and -3276.8 and so outgrow the usual width.
    const int custom[4][12] = {
        {5, -125, 0, 1000, -5, 12, -1, 99, 100, -100, 32767, -32768},
        {-55, -45, -35, -25, -15, -5, 5, 15, 25, 35, 45, 55},
        {-1, -2, -3, -4, -6, -7, -8, -9, -11, -12, -13, -14},
        {250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261},
    };
    for (std::size_t c = 0; c < 4; ++c) {
        for (std::size_t i = 0; i < 12; ++i) {
            // The table index comes first and the note second. The report numbers the tables from
            // 1, so custom[0] is its "Custom Temperament #1".
            m.set(L::temperament_custom, c, i, custom[c][i]);
        }
    }
    // Index 22 prints as CUSTOM 4. Base key 11 is the last of the twelve notes counted from C as
    // 0, printed as "B_".
    m.set(L::temperament_idx, 22).set(L::temperament_basekey, 11);
    // The wind model 4 is turned into its name, GENTLY FLEXIBLE, while the ensemble and the air
    // pressure print as plain numbers, the negative one included.
    m.set(L::ensemble, -7).set(L::windmodel, 4).set(L::airpressure, 127);

    // Keyboard numbers, printed as pairs from keyboard 1 on: entry 1 holds 2 and gives
    // GREAT-SWELL, entry 4 holds 0 and gives SOLO-PEDAL. The 7 in entry 0 is not expected in the
    // report; it would show as PEDAL-EXTRA2 if the loop began one too early.
    const int keyb_inv_target[6] = {7, 2, 1, 5, 0, 7};
    // Flags, with nonzero as ON: -1 for CHOIR and -128 for ECHO both print ON. Entry 0 is left out
    // of the line, as it is for the inversion.
    const int pist_comb_keyb[6] = {1, 0, 1, -1, 0, -128};
    // Covers the four names: -3 is SOFT, -2 NORM, -1 HARD and 0 FIX. The numbers count up to zero,
    // so FIX is the value that a zeroed entry would give.
    const int dyn_curve[6] = {-3, -2, -1, 0, -3, -1};
    // Printed in parentheses after the curve's name, also for the curve FIX, where the value is 0.
    // The last two are the limits of a signed byte.
    const int dyn_val[6] = {10, -20, 30, 0, 127, -128};
    const int short_octave[6] = {0, 1, 1, 0, 0, 1};
    // The -1 for CHOIR has to print as ON. This item writes "off" in small letters where the short
    // octave writes "OFF", and the expected text keeps that difference.
    const int sostenuto[6] = {0, 1, 0, -1, 0, 1};
    // Six entries in each of these arrays, one for each physical keyboard from PEDAL to ECHO. The
    // last argument of the report run decides how many of them are shown.
    for (std::size_t p = 0; p < 6; ++p) {
        m.set(L::keyb_inv_target, p, keyb_inv_target[p]);
        m.set(L::pist_comb_keyb, p, pist_comb_keyb[p]);
        m.set(L::dyn_curve, p, dyn_curve[p]).set(L::dyn_val, p, dyn_val[p]);
        m.set(L::short_octave, p, short_octave[p]).set(L::sostenuto, p, sostenuto[p]);
    }
    // 0x80 has only the top bit set and must still count as ON. The value 2 of pist_comb selects
    // the text "PD->KB" in the report.
    m.set(L::keyb_inv_on, 0x80).set(L::pist_comb, 2).set(L::tracker_touch, -3);

    // -2 prints as CDE, -1 as OFF and 0 as GT/PD. From 1 on the value names the keyboard one
    // higher, so 1 is SWELL and 6 is EXTRA2. The 4, ECHO, is skipped here and covered by sws_map.
    const int enc_map[8] = {-2, -1, 0, 1, 2, 3, 5, 6};
    // Runs downwards, so that no keyboard has the same value in both maps. It holds each value
    // from 6 to -1, among them the 4 that enc_map lacks.
    const int sws_map[8] = {6, 5, 4, 3, 2, 1, 0, -1};
    // An index and not a number of steps: 0 to 3 print as 4, 8, 16 and FULL. Going through them
    // twice fills the eight keyboards.
    const int steps[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    // Also an index: 0 is NONE, 1 to 4 print as 6, 12, 18 and 24, and 5 is FULL. The two entries
    // left over start again at 0.
    const int range[8] = {0, 1, 2, 3, 4, 5, 0, 1};
    // Printed as the stored number, with no name looked up, so the -8 comes out unchanged.
    const int filter[8] = {1, 2, 3, 4, 5, 6, 7, -8};
    const int divisional_vol[8] = {60, 61, 62, 63, 64, 65, 66, -1};
    // Eight entries for each field here, one for each section from PEDAL to EXTRA2. They follow
    // the first count given to the report, not the count of physical keyboards.
    for (std::size_t k = 0; k < 8; ++k) {
        const int n = static_cast<int>(k);
        // Gives -4, -1, 2 and so on up to 17. These lines print the bare number, unlike the global
        // wind model, which prints a name.
        m.set(L::keyb_windmodel, k, 3 * n - 4);
        m.set(L::enc_map, k, enc_map[k]).set(L::sws_map, k, sws_map[k]);
        m.set(L::swellbox_steps_idx, k, steps[k]).set(L::swellbox_range_table_idx, k, range[k]);
        m.set(L::swellbox_filter_table_idx, k, filter[k]);
        m.set(L::divisional_vol, k, divisional_vol[k]);
        // The three columns run in different ways, so a swapped column shows: PEDAL has 1, 16 and
        // -1, and SWELL has 3, 14 and 1.
        m.set(L::midi_tx_a, k, n + 1).set(L::midi_tx_b, k, 16 - n).set(L::midi_rx, k, n - 1);
        // Periods of two and three keep the two flag columns apart. A_INIT is ON for the odd
        // sections, and B_INIT for 0, 3 and 6, that is PEDAL, CHOIR and EXTRA1, where 0x80 again
        // stands for a flag that is set but is not 1.
        m.set(L::midi_a_init, k, n % 2).set(L::midi_b_init, k, n % 3 == 0 ? 0x80 : 0);
    }
    // Prints as "BASS from SOLO".
    m.set(L::ap_mode, 3);
    // The route goes from a higher section to a lower one: 7 is EXTRA2 and 2 is SWELL. Both names
    // appear even in the report that shows no keyboards.
    m.set(L::organ_solo_from, 7).set(L::organ_solo_to, 2);
    // Note 61 is C#4 where 60 is C4, the numbering that the expected text uses. Mode 3 prints as
    // SUPER.
    m.set(L::organ_solo_note, 61).set(L::organ_solo_mode, 3);

    // The number selects which entry of the three reverb arrays is printed, so the report has one
    // reverb line and not a table.
    m.set(L::reverb_number, 5).set(L::reverb_mode, 2);
    m.set(L::reverb_amount, 5, 33).set(L::reverb_er, 5, -44).set(L::reverb_dg, 5, 55);
    // Decoys in entries that must not be printed: one below the chosen number, one above it, and
    // the first. An index off by one would show 1 or 2 in place of 33 or -44, and an index stuck
    // at zero would show 3 in place of 55.
    m.set(L::reverb_amount, 4, 1).set(L::reverb_er, 6, 2).set(L::reverb_dg, 0, 3);
    m.set(L::int_subwoofer_vol_comp, -6);
    // Alternating signs, so a lost sign or a changed order of the bands is visible in the line "1
    // -2 3 -4 5".
    const int int_eq[5] = {1, -2, 3, -4, 5};
    for (std::size_t i = 0; i < 5; ++i) {
        m.set(L::int_equalizer, i, int_eq[i]);
    }
    // Each link is a code with a name: 3 prints as NONE for the master volume, and 2 as EXTERNAL
    // for the reverb.
    m.set(L::master_vol_pot_link, 3).set(L::reverb_vol_pot_link, 2);
    m.set(L::master_volume, 127).set(L::presence_volume, -1);
    m.set(L::surround_volume, 12).set(L::surround_balance, -12);
    // The mode prints both as its number and as its long name. The internal amplifier's flag is 0,
    // so its part of the next line reads "off".
    m.set(L::ampl_switch_mode, 9).set(L::ampl_init_int, 0);
    // Two different nonzero bytes, and both must print as ON.
    m.set(L::ampl_init_ext1, 0x80).set(L::ampl_init_ext2, 1);
    // Four neighbouring numbers from 81 to 84, each printed on a line of its own, so two fields
    // that were exchanged would show.
    m.set(L::ext_general_volume, 81).set(L::ext_reverb_volume, 82);
    m.set(L::headph_volume, 83).set(L::orchestra_vol, 84);
    // 0 prints as MAIN and the three nonzero values as ANTI, so in the table one MAIN is followed
    // by three ANTI.
    const int anti[4] = {0, 1, -128, -1};
    // 29 outputs. Number 0 is the row "LSUB" of the table and 1 to 28 are the numbered ones. The
    // volumes run from 4 * 0 - 50 = -50 to 4 * 28 - 50 = 62.
    for (int n = 0; n <= 28; ++n) {
        const auto e = static_cast<std::size_t>(n);
        m.set(L::ext_outs_vol, e, 4 * n - 50);
        // Output 0 gets values outside the formula, -100 here and 127 on the right, where the
        // formulas would give -56 and 100. The other rows climb on the left from -52 to 56 and
        // fall on the right from 93 to -96, so exchanged columns cannot match.
        m.set(L::ext_out_l_rev_ins, e, n == 0 ? -100 : 4 * n - 56);
        m.set(L::ext_out_r_rev_ins, e, n == 0 ? 127 : 100 - 7 * n);
        // The next three fields have no entry for output 0 and are indexed from output 1, hence e
        // - 1. Without this condition e - 1 would wrap around to a huge index, because e is
        // unsigned.
        if (n >= 1) {
            for (std::size_t i = 0; i < 5; ++i) {
                // Each output continues where the one before it stopped: output 1 has -65 to -61,
                // output 2 has -60 to -56 and output 28 ends at 74. No number occurs twice, so
                // each one tells its output and its band.
                m.set(L::ext_equalizer, e - 1, i, 5 * n + static_cast<int>(i) - 70);
            }
            m.set(L::ext_out_anti, e - 1, anti[(n - 1) % 4]);
            // 0 to 3 print as NONE, LEFT, RIGHT and BOTH. This has the same period as the anti
            // flags, so output 1 is MAIN with NONE and output 3 is ANTI with RIGHT.
            m.set(L::ext_out_general_insert, e - 1, (n - 1) % 4);
        }
    }
    // Printed on the same line as the 29 volumes, after "DANTE->".
    const int dante_vol[4] = {91, 92, 93, -94};
    // Nonzero means ANTI here too: -128 and 1 give ANTI, and the zeros between them give MAIN.
    const int dante_anti[4] = {-128, 0, 1, 0};
    // The order is CC, PG, SX, RT. A nonzero byte prints as XX and zero as two dots, so 0xFF and
    // 0x80 look the same as 1.
    const int tx_filter[4] = {1, 0, 0xFF, 0x80};
    const int rx_filter[4] = {0, 1, 0, 1};
    // 0 prints as MEMORY, and 1 and -1 both as STOP. The first two entries have labels of their
    // own, FLUTE 32 and REED 32; the others are called TYPE 3 and TYPE 4.
    const int reversible[4] = {0, 1, -1, 0};
    for (std::size_t j = 0; j < 4; ++j) {
        m.set(L::dante_outs_vol, j, dante_vol[j]).set(L::dante_last4_anti, j, dante_anti[j]);
        m.set(L::midi_tx_filter, j, tx_filter[j]).set(L::midi_rx_filter, j, rx_filter[j]);
        m.set(L::reversible_mode, j, reversible[j]);
    }
    // With a count of 6 the report lists seven rows, so the loop below also has to fill entry 6;
    // it is the row "90 -42 6 16".
    m.set(L::ext_subwoofer_count, 6);
    for (int i = 0; i < 7; ++i) {
        const auto e = static_cast<std::size_t>(i);
        // Frequency and slope move in opposite directions by 10 and by 6, and the range moves up
        // by one in each row: entry 2 prints as 50, -18, 2 and 12.
        m.set(L::ext_subwoofer_freq, e, 30 + 10 * i).set(L::ext_subwoofer_slope, e, -6 - 6 * i);
        m.set(L::ext_subwoofer_from, e, i).set(L::ext_subwoofer_to, e, 10 + i);
    }
    m.set(L::orch_router_first, 0, 3).set(L::orch_router_second, 0, 4);
    // A first number of -1 makes the whole router OFF, and the 9 beside it must not appear in the
    // report.
    m.set(L::orch_router_first, 1, -1).set(L::orch_router_second, 1, 9);
    // Not every negative number is OFF: -2 prints as it is. In the next router the first number is
    // 0 and the second negative, and both are shown too, as "0 - -5".
    m.set(L::extin_router_first, 0, -2).set(L::extin_router_second, 0, 7);
    m.set(L::extin_router_first, 1, 0).set(L::extin_router_second, 1, -5);
    // A flag next to a code: 1 prints as ON, while the coupler mode 2 prints as ALL. In the next
    // line the code 0 of the other coupler mode prints as OFF.
    m.set(L::main_page_autoreturn, 1).set(L::orchestra_coupler_mode, 2);
    m.set(L::midi_out_coupler_mode, 0).set(L::crescendo_enable, 3);
    // The sub-index prints as the stored number. The 6 is looked up and appears as REVERB.
    m.set(L::crescendo2_subidx, -4).set(L::main_page_plus_minus, 6);
    // The delay is stored in units of ten milliseconds, so -1 prints as -10 msec.
    m.set(L::thumb_pistons_delay, -1).set(L::phone_sense_ext_outs, 0);
    // The impulse prints its stored -2 and then 0 msec. 0xFF is one more nonzero byte that has to
    // count as ON.
    m.set(L::em_impulse, -2).set(L::divisional_mem_inversion, 0xFF);
    m.set(L::crescendo_switch_init, 0).set(L::auto_inter_cp_all_off, 1);
    // The value 3 prints as "PIPES & DIGITAL ON".
    m.set(L::unison_off_all_8_off, 0x80).set(L::pipes_conf, 3);
    // The two LED flags differ because they share one line of the report, where an exchange would
    // otherwise go unseen. The keyboard type prints with its name and its number, "AWK (3)".
    m.set(L::thumb_leds, 0).set(L::foot_leds, 1).set(L::keyboard_type, 3);
    m.set(L::additional_ext_outs_racks, 2).set(L::midi_pedalboard_rx_chan, -1);
    // Opposite signs, so that the crescendo and the expression line cannot be mistaken for each
    // other.
    m.set(L::midishoe_crescendo, 100).set(L::midishoe_expression, -100);
    // Type 0 prints as GRAPHIC. The index prints as stored and is the last value before the
    // closing line.
    m.set(L::dante_eq_type, 0).set(L::dante_tdm_do4_index, -9);
    return m;
}

// The two pieces of one report that the tests compare. Both stay empty when the report cannot be
// cut, so the comparisons then fail as well.
struct sections {
    std::string tuning;
    std::string sound;
};

// The tuning section runs from just after the scope's closing rule to just
// before the reverb line; the sound section from there through the DANTE
// closing line.
sections report_sections(const model_builder& m, const char* keyb, const char* phys) {
    temp_dir dir;
    // The two counts are passed on as text, as on a command line: first the sections to show, then
    // the physical keyboards.
    const auto r = run_tool({dir.write_model("m.bin", m.image), keyb, phys});
    // EXPECT lets the function go on after a failure, so the sections are still compared and the
    // output can be seen. ASSERT would not compile here, because it returns without a value.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Includes the blank line after the dashes, so the tuning section starts with the first
    // character of its own text.
    const std::string rule = "\n-------------\n\n";
    const std::size_t begin = r.out.find(rule);
    const std::size_t end = r.out.find("\nREVERB #");
    // The last condition keeps the length computed below from wrapping around: the sizes are
    // unsigned, and a reverb line found before the end of the rule would give an enormous count.
    if (begin == std::string::npos || end == std::string::npos || end < begin + rule.size()) {
        // Prints the whole report, since a failed comparison with empty strings would not show
        // what the tool had written.
        ADD_FAILURE() << "sections not found in:\n" << r.out;
        return {};
    }
    // The newline that starts the end mark belongs to the second piece. So the tuning text ends
    // with the newline of its last line, and the sound text begins with the blank line before
    // REVERB.
    return {r.out.substr(begin + rule.size(), end - begin - rule.size()),
            between(r.out, "\nREVERB #", "DANTE EQ DATA NOT DISPLAYED.\n")};
}

// Eight sections and six physical keyboards: every loop runs in full, the
// tremulants and the inversion and piston items from keyboard 1.
TEST(GlobalSettingsReport, AllKeyboardsShown) {
    // 8 governs the tremulants, wind models, maps, swell boxes, divisional volumes and MIDI rows;
    // 6 governs the inversion, the piston combine, the touch curves, the short octaves and the
    // sostenuto.
    const sections s = report_sections(rich_model(), "8", "6");
    // Seven tremulant tables for eight sections, since PEDAL has none. In the same way the
    // inversion and piston lines list five items for six keyboards.
    EXPECT_EQ(s.tuning,
              "--- GREAT TREMULANTS ---\n"
              "\tDEPTH\tSPEED\tAMPLI\tSHAPE\n"
              "0)\t10\t90\t-10\tTRI\n"
              "1)\t11\t89\t-11\tTRI\n"
              "2)\t12\t88\t-12\tTRI\n"
              "3)\t13\t87\t-13\tSIN\n"
              "--- SWELL TREMULANTS ---\n"
              "\tDEPTH\tSPEED\tAMPLI\tSHAPE\n"
              "0)\t20\t80\t-20\tTRI\n"
              "1)\t21\t79\t-21\tTRI\n"
              "2)\t22\t78\t-22\tSIN\n"
              "3)\t23\t77\t-23\tTRI\n"
              "--- CHOIR TREMULANTS ---\n"
              "\tDEPTH\tSPEED\tAMPLI\tSHAPE\n"
              "0)\t30\t70\t-30\tTRI\n"
              "1)\t31\t69\t-31\tSIN\n"
              "2)\t32\t68\t-32\tTRI\n"
              "3)\t33\t67\t-33\tTRI\n"
              "--- SOLO TREMULANTS ---\n"
              "\tDEPTH\tSPEED\tAMPLI\tSHAPE\n"
              "0)\t40\t60\t-40\tSIN\n"
              "1)\t41\t59\t-41\tTRI\n"
              "2)\t42\t58\t-42\tTRI\n"
              "3)\t43\t57\t-43\tTRI\n"
              "--- ECHO TREMULANTS ---\n"
              "\tDEPTH\tSPEED\tAMPLI\tSHAPE\n"
              "0)\t50\t50\t-50\tTRI\n"
              "1)\t51\t49\t-51\tTRI\n"
              "2)\t52\t48\t-52\tTRI\n"
              "3)\t53\t47\t-53\tSIN\n"
              "--- EXTRA1 TREMULANTS ---\n"
              "\tDEPTH\tSPEED\tAMPLI\tSHAPE\n"
              "0)\t60\t40\t-60\tTRI\n"
              "1)\t61\t39\t-61\tTRI\n"
              "2)\t62\t38\t-62\tSIN\n"
              "3)\t63\t37\t-63\tTRI\n"
              "--- EXTRA2 TREMULANTS ---\n"
              "\tDEPTH\tSPEED\tAMPLI\tSHAPE\n"
              "0)\t70\t30\t-70\tTRI\n"
              "1)\t71\t29\t-71\tSIN\n"
              "2)\t72\t28\t-72\tTRI\n"
              "3)\t73\t27\t-73\tTRI\n"
              "\n"
              "Pitch: 1000 (466.16 cents)\n"
              "Temperament type CUSTOM 4, basekey B_\n"
              "Custom Temperament #1: +00.5 -12.5 +00.0 +100.0 -00.5 +01.2 -00.1 +09.9 +10.0 -10.0 "
              "+3276.7 -3276.8\n"
              "Custom Temperament #2: -05.5 -04.5 -03.5 -02.5 -01.5 -00.5 +00.5 +01.5 +02.5 +03.5 "
              "+04.5 +05.5\n"
              "Custom Temperament #3: -00.1 -00.2 -00.3 -00.4 -00.6 -00.7 -00.8 -00.9 -01.1 -01.2 "
              "-01.3 -01.4\n"
              "Custom Temperament #4: +25.0 +25.1 +25.2 +25.3 +25.4 +25.5 +25.6 +25.7 +25.8 +25.9 "
              "+26.0 +26.1\n"
              "Ensemble: -7\n"
              "WINDMODEL \"GENTLY FLEXIBLE\" AIRPRESSURE 127\n"
              "PEDAL WINDMODEL: -4\n"
              "GREAT WINDMODEL: -1\n"
              "SWELL WINDMODEL: 2\n"
              "CHOIR WINDMODEL: 5\n"
              "SOLO WINDMODEL: 8\n"
              "ECHO WINDMODEL: 11\n"
              "EXTRA1 WINDMODEL: 14\n"
              "EXTRA2 WINDMODEL: 17\n"
              "\n"
              "Keyb Inversion ON - GREAT-SWELL SWELL-GREAT CHOIR-ECHO SOLO-PEDAL ECHO-EXTRA2\n"
              "Piston Combine PD->KB - GREAT off - SWELL ON - CHOIR ON - SOLO off - ECHO ON\n"
              "Tracker touch: -3\n"
              "PEDAL DYN CURVE: SOFT (10)\n"
              "GREAT DYN CURVE: NORM (-20)\n"
              "SWELL DYN CURVE: HARD (30)\n"
              "CHOIR DYN CURVE: FIX (0)\n"
              "SOLO DYN CURVE: SOFT (127)\n"
              "ECHO DYN CURVE: HARD (-128)\n"
              "PEDAL SHORT OCTAVE: OFF\n"
              "GREAT SHORT OCTAVE: ON\n"
              "SWELL SHORT OCTAVE: ON\n"
              "CHOIR SHORT OCTAVE: OFF\n"
              "SOLO SHORT OCTAVE: OFF\n"
              "ECHO SHORT OCTAVE: ON\n"
              "PEDAL SOSTENUTO off\n"
              "GREAT SOSTENUTO ON\n"
              "SWELL SOSTENUTO off\n"
              "CHOIR SOSTENUTO ON\n"
              "SOLO SOSTENUTO off\n"
              "ECHO SOSTENUTO ON\n"
              "PEDAL ENC MAP: CDE\n"
              "GREAT ENC MAP: OFF\n"
              "SWELL ENC MAP: GT/PD\n"
              "CHOIR ENC MAP: SWELL\n"
              "SOLO ENC MAP: CHOIR\n"
              "ECHO ENC MAP: SOLO\n"
              "EXTRA1 ENC MAP: EXTRA1\n"
              "EXTRA2 ENC MAP: EXTRA2\n"
              "PEDAL SWS MAP: EXTRA2\n"
              "GREAT SWS MAP: EXTRA1\n"
              "SWELL SWS MAP: ECHO\n"
              "CHOIR SWS MAP: SOLO\n"
              "SOLO SWS MAP: CHOIR\n"
              "ECHO SWS MAP: SWELL\n"
              "EXTRA1 SWS MAP: GT/PD\n"
              "EXTRA2 SWS MAP: OFF\n"
              "PEDAL SWELLBOX STEPS: 4\n"
              "GREAT SWELLBOX STEPS: 8\n"
              "SWELL SWELLBOX STEPS: 16\n"
              "CHOIR SWELLBOX STEPS: FULL\n"
              "SOLO SWELLBOX STEPS: 4\n"
              "ECHO SWELLBOX STEPS: 8\n"
              "EXTRA1 SWELLBOX STEPS: 16\n"
              "EXTRA2 SWELLBOX STEPS: FULL\n"
              "PEDAL SWELLBOX RANGE TABLE: NONE\n"
              "GREAT SWELLBOX RANGE TABLE: 6\n"
              "SWELL SWELLBOX RANGE TABLE: 12\n"
              "CHOIR SWELLBOX RANGE TABLE: 18\n"
              "SOLO SWELLBOX RANGE TABLE: 24\n"
              "ECHO SWELLBOX RANGE TABLE: FULL\n"
              "EXTRA1 SWELLBOX RANGE TABLE: NONE\n"
              "EXTRA2 SWELLBOX RANGE TABLE: 6\n"
              "PEDAL SWELLBOX FILTER TABLE IDX: 1\n"
              "GREAT SWELLBOX FILTER TABLE IDX: 2\n"
              "SWELL SWELLBOX FILTER TABLE IDX: 3\n"
              "CHOIR SWELLBOX FILTER TABLE IDX: 4\n"
              "SOLO SWELLBOX FILTER TABLE IDX: 5\n"
              "ECHO SWELLBOX FILTER TABLE IDX: 6\n"
              "EXTRA1 SWELLBOX FILTER TABLE IDX: 7\n"
              "EXTRA2 SWELLBOX FILTER TABLE IDX: -8\n"
              "AP_MODE: BASS from SOLO\n"
              "ORGAN SOLO: EXTRA2->SWELL from note C#4, SUPER\n");
    // The names in the MIDI rows are set flush right, and the numbers of the output and subwoofer
    // tables have fixed widths, so the spaces in these strings count as much as the digits.
    EXPECT_EQ(
        s.sound,
        "\n"
        "REVERB #5: MODE 2 - AMOUNT 33 - E.R. -44 - D.G. 55\n"
        "INTERNAL SUBWOOFER COMPENSATION: -6\n"
        "INTERNAL EQ: 1 -2 3 -4 5\n"
        "MASTER VOL POT LINK: NONE\n"
        "TALVORIN REVERB VOL POT LINK: EXTERNAL\n"
        "MASTER VOLUME: 127\n"
        "PRESENCE VOLUME: -1\n"
        "SURROUND VOLUME: 12\n"
        "SURROUND BALANCE: -12\n"
        "AMPLIFICATION SWITCHES MODE: (9) AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_OFF\n"
        "AMPLIFICATION INIT: INT off - EXT1 ON - EXT2 ON\n"
        "EXTERNAL GENERAL VOLUME: 81\n"
        "EXTERNAL REVERB VOLUME: 82\n"
        "HEADPH VOLUME: 83\n"
        "PEDAL DIVISIONAL VOL: 60\n"
        "GREAT DIVISIONAL VOL: 61\n"
        "SWELL DIVISIONAL VOL: 62\n"
        "CHOIR DIVISIONAL VOL: 63\n"
        "SOLO DIVISIONAL VOL: 64\n"
        "ECHO DIVISIONAL VOL: 65\n"
        "EXTRA1 DIVISIONAL VOL: 66\n"
        "EXTRA2 DIVISIONAL VOL: -1\n"
        "ORCHESTRA VOLUME: 84\n"
        "EXT OUT VOLUMES (including quorel1): -50 -46 -42 -38 -34 -30 -26 -22 -18 -14 -10 -6 -2 2 "
        "6 10 14 18 22 26 30 34 38 42 46 50 54 58 62 DANTE-> 91 92 93 -94\n"
        "EXT OUT #01 EQ: -65 -64 -63 -62 -61\n"
        "EXT OUT #02 EQ: -60 -59 -58 -57 -56\n"
        "EXT OUT #03 EQ: -55 -54 -53 -52 -51\n"
        "EXT OUT #04 EQ: -50 -49 -48 -47 -46\n"
        "EXT OUT #05 EQ: -45 -44 -43 -42 -41\n"
        "EXT OUT #06 EQ: -40 -39 -38 -37 -36\n"
        "EXT OUT #07 EQ: -35 -34 -33 -32 -31\n"
        "EXT OUT #08 EQ: -30 -29 -28 -27 -26\n"
        "EXT OUT #09 EQ: -25 -24 -23 -22 -21\n"
        "EXT OUT #10 EQ: -20 -19 -18 -17 -16\n"
        "EXT OUT #11 EQ: -15 -14 -13 -12 -11\n"
        "EXT OUT #12 EQ: -10 -9 -8 -7 -6\n"
        "EXT OUT #13 EQ: -5 -4 -3 -2 -1\n"
        "EXT OUT #14 EQ: 0 1 2 3 4\n"
        "EXT OUT #15 EQ: 5 6 7 8 9\n"
        "EXT OUT #16 EQ: 10 11 12 13 14\n"
        "EXT OUT #17 EQ: 15 16 17 18 19\n"
        "EXT OUT #18 EQ: 20 21 22 23 24\n"
        "EXT OUT #19 EQ: 25 26 27 28 29\n"
        "EXT OUT #20 EQ: 30 31 32 33 34\n"
        "EXT OUT #21 EQ: 35 36 37 38 39\n"
        "EXT OUT #22 EQ: 40 41 42 43 44\n"
        "EXT OUT #23 EQ: 45 46 47 48 49\n"
        "EXT OUT #24 EQ: 50 51 52 53 54\n"
        "EXT OUT #25 EQ: 55 56 57 58 59\n"
        "EXT OUT #26 EQ: 60 61 62 63 64\n"
        "EXT OUT #27 EQ: 65 66 67 68 69\n"
        "EXT OUT #28 EQ: 70 71 72 73 74\n"
        "EXTOUT TYPE GENINS L_REV_INS R_REV_INS\n"
        "  LSUB ---- ------      -100       127\n"
        "     1 MAIN   NONE       -52        93\n"
        "     2 ANTI   LEFT       -48        86\n"
        "     3 ANTI  RIGHT       -44        79\n"
        "     4 ANTI   BOTH       -40        72\n"
        "     5 MAIN   NONE       -36        65\n"
        "     6 ANTI   LEFT       -32        58\n"
        "     7 ANTI  RIGHT       -28        51\n"
        "     8 ANTI   BOTH       -24        44\n"
        "     9 MAIN   NONE       -20        37\n"
        "    10 ANTI   LEFT       -16        30\n"
        "    11 ANTI  RIGHT       -12        23\n"
        "    12 ANTI   BOTH        -8        16\n"
        "    13 MAIN   NONE        -4         9\n"
        "    14 ANTI   LEFT         0         2\n"
        "    15 ANTI  RIGHT         4        -5\n"
        "    16 ANTI   BOTH         8       -12\n"
        "    17 MAIN   NONE        12       -19\n"
        "    18 ANTI   LEFT        16       -26\n"
        "    19 ANTI  RIGHT        20       -33\n"
        "    20 ANTI   BOTH        24       -40\n"
        "    21 MAIN   NONE        28       -47\n"
        "    22 ANTI   LEFT        32       -54\n"
        "    23 ANTI  RIGHT        36       -61\n"
        "    24 ANTI   BOTH        40       -68\n"
        "    25 MAIN   NONE        44       -75\n"
        "    26 ANTI   LEFT        48       -82\n"
        "    27 ANTI  RIGHT        52       -89\n"
        "    28 ANTI   BOTH        56       -96\n"
        "DANTE LAST 4 OUTS type: ANTI MAIN ANTI MAIN\n"
        "EXTRA SUBWOOFERS (including quorel1): FREQ SLOPE FROM TO\n"
        "                                        30    -6    0 10\n"
        "                                        40   -12    1 11\n"
        "                                        50   -18    2 12\n"
        "                                        60   -24    3 13\n"
        "                                        70   -30    4 14\n"
        "                                        80   -36    5 15\n"
        "                                        90   -42    6 16\n"
        "\n"
        "MIDI:      TX_A TX_B  RX A_INIT B_INIT\n"
        "     PEDAL    1   16  -1    off     ON\n"
        "     GREAT    2   15   0     ON    off\n"
        "     SWELL    3   14   1    off    off\n"
        "     CHOIR    4   13   2     ON     ON\n"
        "      SOLO    5   12   3    off    off\n"
        "      ECHO    6   11   4     ON    off\n"
        "    EXTRA1    7   10   5    off     ON\n"
        "    EXTRA2    8    9   6     ON    off\n"
        "MIDI FILTERS: CC PG SX RT\n"
        "          tx  XX .. XX XX\n"
        "          rx  .. XX .. XX\n"
        "\n"
        "ORCHESTRA ROUTER #1: 3 - 4\n"
        "ORCHESTRA ROUTER #2: OFF\n"
        "EXT IN ROUTER #1: -2 - 7\n"
        "EXT IN ROUTER #2: 0 - -5\n"
        "\n"
        "MAIN PAGE AUTORETURN: ON\n"
        "ORCHESTRA COUPLER MODE: ALL\n"
        "MIDI OUT COUPLER MODE: OFF\n"
        "CRESCENDO ENABLE: 3\n"
        "2nd CRESCENDO SUBIDX: -4\n"
        "MAIN PAGE +/-: REVERB\n"
        "\n"
        "FLUTE 32 REVERSIBLE MODE: MEMORY\n"
        "REED 32 REVERSIBLE MODE: STOP\n"
        "TYPE 3 REVERSIBLE MODE: STOP\n"
        "TYPE 4 REVERSIBLE MODE: MEMORY\n"
        "\n"
        "THUMB PISTONS DELAY: -10 msec\n"
        "PHONE SENSE for EXT OUTS: off\n"
        "E.M. IMPULSE: -2 - 0 msec\n"
        "DIVISIONAL MEM INVERSION WITH KEYB: ON\n"
        "CRESCENDO SWITCH INIT: off\n"
        "AUTO INTER CP ALL OFF: ON\n"
        "UNISON OFF -> ALL 8 OFF: ON\n"
        "PIPES CONF: PIPES & DIGITAL ON\n"
        "THUMB LEDS off, FOOT LEDS ON\n"
        "KEYBOARD TYPE: AWK (3)\n"
        "ADDITIONAL EXT OUTS RACKS: 2\n"
        "TALVORIN MIDI PEDALBOARD RX CHAN: -1\n"
        "TALVORIN MIDISHOE CRESCENDO: 100\n"
        "TALVORIN MIDISHOE EXPRESSION: -100\n"
        "DANTE EQ TYPE: GRAPHIC\n"
        "\n"
        "DANTE_TDM_DO4 index: -9\n"
        "DANTE EQ DATA NOT DISPLAYED.\n");
}

// No section and no physical keyboard: every per-keyboard line goes, the
// inversion and piston combine lines keep their literal and label, and the
// MIDI heading runs straight into the filters.
TEST(GlobalSettingsReport, NoKeyboardsShown) {
    // The model is the same as in the test above and only the two counts differ, so whatever
    // differs between the expected texts depends on the counts alone.
    const sections s = report_sections(rich_model(), "0", "0");
    // Starts with the blank line that otherwise follows the tremulants. The inversion line ends in
    // a dash with no space after it, while the piston line has no dash at all, because there each
    // dash comes with an item.
    EXPECT_EQ(s.tuning, "\n"
                        "Pitch: 1000 (466.16 cents)\n"
                        "Temperament type CUSTOM 4, basekey B_\n"
                        "Custom Temperament #1: +00.5 -12.5 +00.0 +100.0 -00.5 +01.2 -00.1 +09.9 "
                        "+10.0 -10.0 +3276.7 -3276.8\n"
                        "Custom Temperament #2: -05.5 -04.5 -03.5 -02.5 -01.5 -00.5 +00.5 +01.5 "
                        "+02.5 +03.5 +04.5 +05.5\n"
                        "Custom Temperament #3: -00.1 -00.2 -00.3 -00.4 -00.6 -00.7 -00.8 -00.9 "
                        "-01.1 -01.2 -01.3 -01.4\n"
                        "Custom Temperament #4: +25.0 +25.1 +25.2 +25.3 +25.4 +25.5 +25.6 +25.7 "
                        "+25.8 +25.9 +26.0 +26.1\n"
                        "Ensemble: -7\n"
                        "WINDMODEL \"GENTLY FLEXIBLE\" AIRPRESSURE 127\n"
                        "\n"
                        "Keyb Inversion ON -\n"
                        "Piston Combine PD->KB\n"
                        "Tracker touch: -3\n"
                        "AP_MODE: BASS from SOLO\n"
                        "ORGAN SOLO: EXTRA2->SWELL from note C#4, SUPER\n");
    // Differs from the full report only by the missing eight divisional volumes and eight MIDI
    // rows. The outputs, subwoofers, filters and routers do not depend on the number of keyboards
    // and are all expected here too.
    EXPECT_EQ(
        s.sound,
        "\n"
        "REVERB #5: MODE 2 - AMOUNT 33 - E.R. -44 - D.G. 55\n"
        "INTERNAL SUBWOOFER COMPENSATION: -6\n"
        "INTERNAL EQ: 1 -2 3 -4 5\n"
        "MASTER VOL POT LINK: NONE\n"
        "TALVORIN REVERB VOL POT LINK: EXTERNAL\n"
        "MASTER VOLUME: 127\n"
        "PRESENCE VOLUME: -1\n"
        "SURROUND VOLUME: 12\n"
        "SURROUND BALANCE: -12\n"
        "AMPLIFICATION SWITCHES MODE: (9) AMPL_SWITCH_MODE_2SW_MAIN_ANTIPH_INT_WITH_ANTIPH_OFF\n"
        "AMPLIFICATION INIT: INT off - EXT1 ON - EXT2 ON\n"
        "EXTERNAL GENERAL VOLUME: 81\n"
        "EXTERNAL REVERB VOLUME: 82\n"
        "HEADPH VOLUME: 83\n"
        "ORCHESTRA VOLUME: 84\n"
        "EXT OUT VOLUMES (including quorel1): -50 -46 -42 -38 -34 -30 -26 -22 -18 -14 -10 -6 -2 2 "
        "6 10 14 18 22 26 30 34 38 42 46 50 54 58 62 DANTE-> 91 92 93 -94\n"
        "EXT OUT #01 EQ: -65 -64 -63 -62 -61\n"
        "EXT OUT #02 EQ: -60 -59 -58 -57 -56\n"
        "EXT OUT #03 EQ: -55 -54 -53 -52 -51\n"
        "EXT OUT #04 EQ: -50 -49 -48 -47 -46\n"
        "EXT OUT #05 EQ: -45 -44 -43 -42 -41\n"
        "EXT OUT #06 EQ: -40 -39 -38 -37 -36\n"
        "EXT OUT #07 EQ: -35 -34 -33 -32 -31\n"
        "EXT OUT #08 EQ: -30 -29 -28 -27 -26\n"
        "EXT OUT #09 EQ: -25 -24 -23 -22 -21\n"
        "EXT OUT #10 EQ: -20 -19 -18 -17 -16\n"
        "EXT OUT #11 EQ: -15 -14 -13 -12 -11\n"
        "EXT OUT #12 EQ: -10 -9 -8 -7 -6\n"
        "EXT OUT #13 EQ: -5 -4 -3 -2 -1\n"
        "EXT OUT #14 EQ: 0 1 2 3 4\n"
        "EXT OUT #15 EQ: 5 6 7 8 9\n"
        "EXT OUT #16 EQ: 10 11 12 13 14\n"
        "EXT OUT #17 EQ: 15 16 17 18 19\n"
        "EXT OUT #18 EQ: 20 21 22 23 24\n"
        "EXT OUT #19 EQ: 25 26 27 28 29\n"
        "EXT OUT #20 EQ: 30 31 32 33 34\n"
        "EXT OUT #21 EQ: 35 36 37 38 39\n"
        "EXT OUT #22 EQ: 40 41 42 43 44\n"
        "EXT OUT #23 EQ: 45 46 47 48 49\n"
        "EXT OUT #24 EQ: 50 51 52 53 54\n"
        "EXT OUT #25 EQ: 55 56 57 58 59\n"
        "EXT OUT #26 EQ: 60 61 62 63 64\n"
        "EXT OUT #27 EQ: 65 66 67 68 69\n"
        "EXT OUT #28 EQ: 70 71 72 73 74\n"
        "EXTOUT TYPE GENINS L_REV_INS R_REV_INS\n"
        "  LSUB ---- ------      -100       127\n"
        "     1 MAIN   NONE       -52        93\n"
        "     2 ANTI   LEFT       -48        86\n"
        "     3 ANTI  RIGHT       -44        79\n"
        "     4 ANTI   BOTH       -40        72\n"
        "     5 MAIN   NONE       -36        65\n"
        "     6 ANTI   LEFT       -32        58\n"
        "     7 ANTI  RIGHT       -28        51\n"
        "     8 ANTI   BOTH       -24        44\n"
        "     9 MAIN   NONE       -20        37\n"
        "    10 ANTI   LEFT       -16        30\n"
        "    11 ANTI  RIGHT       -12        23\n"
        "    12 ANTI   BOTH        -8        16\n"
        "    13 MAIN   NONE        -4         9\n"
        "    14 ANTI   LEFT         0         2\n"
        "    15 ANTI  RIGHT         4        -5\n"
        "    16 ANTI   BOTH         8       -12\n"
        "    17 MAIN   NONE        12       -19\n"
        "    18 ANTI   LEFT        16       -26\n"
        "    19 ANTI  RIGHT        20       -33\n"
        "    20 ANTI   BOTH        24       -40\n"
        "    21 MAIN   NONE        28       -47\n"
        "    22 ANTI   LEFT        32       -54\n"
        "    23 ANTI  RIGHT        36       -61\n"
        "    24 ANTI   BOTH        40       -68\n"
        "    25 MAIN   NONE        44       -75\n"
        "    26 ANTI   LEFT        48       -82\n"
        "    27 ANTI  RIGHT        52       -89\n"
        "    28 ANTI   BOTH        56       -96\n"
        "DANTE LAST 4 OUTS type: ANTI MAIN ANTI MAIN\n"
        "EXTRA SUBWOOFERS (including quorel1): FREQ SLOPE FROM TO\n"
        "                                        30    -6    0 10\n"
        "                                        40   -12    1 11\n"
        "                                        50   -18    2 12\n"
        "                                        60   -24    3 13\n"
        "                                        70   -30    4 14\n"
        "                                        80   -36    5 15\n"
        "                                        90   -42    6 16\n"
        "\n"
        "MIDI:      TX_A TX_B  RX A_INIT B_INIT\n"
        "MIDI FILTERS: CC PG SX RT\n"
        "          tx  XX .. XX XX\n"
        "          rx  .. XX .. XX\n"
        "\n"
        "ORCHESTRA ROUTER #1: 3 - 4\n"
        "ORCHESTRA ROUTER #2: OFF\n"
        "EXT IN ROUTER #1: -2 - 7\n"
        "EXT IN ROUTER #2: 0 - -5\n"
        "\n"
        "MAIN PAGE AUTORETURN: ON\n"
        "ORCHESTRA COUPLER MODE: ALL\n"
        "MIDI OUT COUPLER MODE: OFF\n"
        "CRESCENDO ENABLE: 3\n"
        "2nd CRESCENDO SUBIDX: -4\n"
        "MAIN PAGE +/-: REVERB\n"
        "\n"
        "FLUTE 32 REVERSIBLE MODE: MEMORY\n"
        "REED 32 REVERSIBLE MODE: STOP\n"
        "TYPE 3 REVERSIBLE MODE: STOP\n"
        "TYPE 4 REVERSIBLE MODE: MEMORY\n"
        "\n"
        "THUMB PISTONS DELAY: -10 msec\n"
        "PHONE SENSE for EXT OUTS: off\n"
        "E.M. IMPULSE: -2 - 0 msec\n"
        "DIVISIONAL MEM INVERSION WITH KEYB: ON\n"
        "CRESCENDO SWITCH INIT: off\n"
        "AUTO INTER CP ALL OFF: ON\n"
        "UNISON OFF -> ALL 8 OFF: ON\n"
        "PIPES CONF: PIPES & DIGITAL ON\n"
        "THUMB LEDS off, FOOT LEDS ON\n"
        "KEYBOARD TYPE: AWK (3)\n"
        "ADDITIONAL EXT OUTS RACKS: 2\n"
        "TALVORIN MIDI PEDALBOARD RX CHAN: -1\n"
        "TALVORIN MIDISHOE CRESCENDO: 100\n"
        "TALVORIN MIDISHOE EXPRESSION: -100\n"
        "DANTE EQ TYPE: GRAPHIC\n"
        "\n"
        "DANTE_TDM_DO4 index: -9\n"
        "DANTE EQ DATA NOT DISPLAYED.\n");
}

} // namespace
} // namespace organdump
