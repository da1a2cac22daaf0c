// The tuning and keyboard settings section, line by line: values, labels,
// loop starts and the form of values that name no table entry or section.
#include "kit/report_text.hpp"
#include "kit/testkit.hpp"
#include "report/report.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace organdump {
namespace {

namespace L = layout;
using testkit::between;
using testkit::has_line;
using testkit::line_starting;
using testkit::model_builder;

// Returns what the section prints for one model image. The two counts work separately: keyb_number
// decides which tremulant tables appear, keyb_phys_number how far the inversion and piston lists
// run. Tests pass 0 for the one they do not look at, which keeps the output short.
std::string tuning_of(const model_image& image, int keyb_number, int keyb_phys_number,
                      const section_name_table& names = keyboard_names) {
    testing::internal::CaptureStdout();
    print_tuning_and_keyboards(image, keyb_number, keyb_phys_number, names);
    return testing::internal::GetCapturedStdout();
}

TEST(TuningReport, PitchShowsTheFrequency) {
    struct pitch_case {
        int pitch;
        const char* line;
    };
    // The frequency is 440 * 2^(pitch / 12000), so 1000 is one semitone up, 466.16, and 12000
    // doubles the value. The last two rows are the ends of the signed 16-bit range.
    const pitch_case cases[] = {
        {0, "Pitch: 0 (440.00 cents)"},           {12000, "Pitch: 12000 (880.00 cents)"},
        {-12000, "Pitch: -12000 (220.00 cents)"}, {1000, "Pitch: 1000 (466.16 cents)"},
        {100, "Pitch: 100 (442.55 cents)"},       {-1000, "Pitch: -1000 (415.30 cents)"},
        {32767, "Pitch: 32767 (2920.39 cents)"},  {-32768, "Pitch: -32768 (66.29 cents)"},
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set(L::pitch, c.pitch);
        const std::string out = tuning_of(m.image, 0, 0);
        EXPECT_EQ(line_starting(out, "Pitch: "), c.line);
        // The pitch line follows an empty line, the section's first here.
        EXPECT_EQ(out.substr(0, 8), "\nPitch: ");
    }
}

TEST(TuningReport, CustomTemperamentValuesAreTenthsWithSignAndWidth) {
    struct value_case {
        int value;
        const char* shown;
    };
    // The sign is printed apart from the digits. -5 has a whole part of 0, which could not carry a
    // minus by itself, and must still read -00.5. The whole part has at least two digits and grows
    // when it needs more.
    const value_case cases[] = {
        {5, " +00.5"},  {-125, " -12.5"}, {0, " +00.0"},       {1000, " +100.0"},
        {-5, " -00.5"}, {99, " +09.9"},   {32767, " +3276.7"}, {-32768, " -3276.8"},
    };
    for (const auto& c : cases) {
        model_builder m;
        // Temperament index 2 is shown as #3, and index 11 is its last value, so eleven untouched
        // zeros stand before the one under test.
        m.set(L::temperament_custom, 2, 11, c.value);
        std::string expected = "Custom Temperament #3:";
        for (int i = 0; i < 11; ++i) {
            expected += " +00.0";
        }
        expected += c.shown;
        EXPECT_EQ(line_starting(tuning_of(m.image, 0, 0), "Custom Temperament #3:"), expected);
    }
}

// Every 16-bit value prints with the digits of value / 10, the product being
// formed in single precision.
TEST(TuningReport, EveryCustomTemperamentValuePrintsItsExactTenths) {
    // Four temperaments of twelve values hold 48 numbers, so each model covers the next 48 of the
    // 65536. The last round starts at 32752 and has only 16 left.
    for (int first = -32768; first <= 32767; first += 48) {
        model_builder m;
        std::string expected;
        for (int c = 0; c < 4; ++c) {
            expected += "Custom Temperament #" + std::to_string(c + 1) + ":";
            for (int i = 0; i < 12; ++i) {
                int v = first + 12 * c + i;
                // Numbers past the 16-bit range fill the rest of the last round as 0, both in the
                // model and in the expected text.
                if (v > 32767) {
                    v = 0;
                }
                m.set(L::temperament_custom, static_cast<std::size_t>(c),
                      static_cast<std::size_t>(i), v);
                // The expected digits come from integer division and remainder, so no rounding can
                // enter them. In an int the magnitude of -32768 is representable.
                const int magnitude = v < 0 ? -v : v;
                char shown[32];
                std::snprintf(shown, sizeof shown, " %c%02d.%d", v < 0 ? '-' : '+', magnitude / 10,
                              magnitude % 10);
                expected += shown;
            }
            expected += "\n";
        }
        const std::string out = tuning_of(m.image, 0, 0);
        // The text returned includes both markers, which is why Ensemble: is added here; its line
        // break is already the last character of the expected text.
        ASSERT_EQ(between(out, "Custom Temperament #1:", "\nEnsemble:"), expected + "Ensemble:")
            << "values from " << first;
    }
}

TEST(TuningReport, TremulantsStartAtKeyboardOne) {
    model_builder m;
    for (std::size_t t = 0; t < 4; ++t) {
        // The value 99 occurs nowhere else in the tables, so a loop starting at keyboard 0 would
        // be noticed.
        m.set(L::trem_depth, 0, t, 99); // the pedal's, never shown
        m.set(L::trem_depth, 1, t, 10 + t);
        m.set(L::trem_speed, 1, t, -20 - static_cast<int>(t));
        m.set(L::trem_ampli, 1, t, 127 - t);
    }
    // Shape 0 is the sine and any other value here, 1, -1 and 0x80, shows as TRI: the label
    // depends on zero or not, and not on the sign.
    m.set(L::trem_shape, 1, 0, 0).set(L::trem_shape, 1, 1, 1);
    m.set(L::trem_shape, 1, 2, -1).set(L::trem_shape, 1, 3, 0x80);
    // A single section is the pedal alone, so no table is printed and the pitch line comes first.
    EXPECT_EQ(tuning_of(m.image, 1, 0).substr(0, 8), "\nPitch: ");
    const std::string out = tuning_of(m.image, 2, 0);
    EXPECT_EQ(out.substr(0, out.find("\nPitch: ")), "--- GREAT TREMULANTS ---\n"
                                                    "\tDEPTH\tSPEED\tAMPLI\tSHAPE\n"
                                                    "0)\t10\t-20\t127\tSIN\n"
                                                    "1)\t11\t-21\t126\tTRI\n"
                                                    "2)\t12\t-22\t125\tTRI\n"
                                                    "3)\t13\t-23\t124\tTRI\n");
}

// Values outside their label tables show the stored value in the
// out-of-table form, "[?" and the value and "]".
TEST(TuningReport, ValuesOutsideTheirTablesShowTheStoredValue) {
    struct field_case {
        std::size_t offset;
        std::uint8_t byte;
        const char* line;
    };
    // The bytes are read as signed, so 0xFF shows as -1 and 0x80 as -128. Many rows lie just past
    // an end of their table: temperament 22 still has a name and 23 has none, and the dynamic
    // curves run from -3 to 0, so both 1 and 0xFC, which is -4, are outside. For settings kept per
    // keyboard the bare offset is that of the first entry, hence PEDAL in those lines.
    const field_case cases[] = {
        {L::temperament_idx.offset, 23, "Temperament type [?23], basekey C_"},
        {L::temperament_idx.offset, 0xFF, "Temperament type [?-1], basekey C_"},
        {L::temperament_basekey.offset, 12, "Temperament type EQUAL, basekey [?12]"},
        {L::temperament_basekey.offset, 0xFF, "Temperament type EQUAL, basekey [?-1]"},
        {L::windmodel.offset, 5, "WINDMODEL \"[?5]\" AIRPRESSURE 0"},
        {L::windmodel.offset, 0xFF, "WINDMODEL \"[?-1]\" AIRPRESSURE 0"},
        {L::pist_comb.offset, 4, "Piston Combine [?4]"},
        {L::pist_comb.offset, 0xFF, "Piston Combine [?-1]"},
        {L::dyn_curve.offset, 1, "PEDAL DYN CURVE: [?1] (0)"},
        {L::dyn_curve.offset, 0xFC, "PEDAL DYN CURVE: [?-4] (0)"},
        {L::short_octave.offset, 2, "PEDAL SHORT OCTAVE: [?2]"},
        {L::short_octave.offset, 0xFF, "PEDAL SHORT OCTAVE: [?-1]"},
        {L::enc_map.offset, 7, "PEDAL ENC MAP: [?7]"},
        {L::enc_map.offset, 0xFD, "PEDAL ENC MAP: [?-3]"},
        {L::sws_map.offset, 7, "PEDAL SWS MAP: [?7]"},
        {L::sws_map.offset, 0xFD, "PEDAL SWS MAP: [?-3]"},
        {L::swellbox_steps_idx.offset, 4, "PEDAL SWELLBOX STEPS: [?4]"},
        {L::swellbox_steps_idx.offset, 0xFF, "PEDAL SWELLBOX STEPS: [?-1]"},
        {L::swellbox_range_table_idx.offset, 6, "PEDAL SWELLBOX RANGE TABLE: [?6]"},
        {L::swellbox_range_table_idx.offset, 0x80, "PEDAL SWELLBOX RANGE TABLE: [?-128]"},
        {L::organ_solo_mode.offset, 4, "ORGAN SOLO: PEDAL->PEDAL from note C_-1, [?4]"},
        {L::organ_solo_mode.offset, 0xFF, "ORGAN SOLO: PEDAL->PEDAL from note C_-1, [?-1]"},
    };
    for (const auto& c : cases) {
        // A new model for each row, with one byte set. The other settings keep their defaults,
        // which is why the expected lines also hold labels such as EQUAL and C_.
        model_builder m;
        m.set_byte(c.offset, c.byte);
        const std::string out = tuning_of(m.image, 1, 1);
        EXPECT_TRUE(has_line(out, c.line)) << "expected line: " << c.line << "\nin:\n" << out;
    }
}

// The counterpart of the test above: the last values that still have a label. Some tables begin
// below zero, such as the dynamic curves at -3 and the encoder maps at -2. Pedal and Great get
// different values, so one model shows two labels of a setting and also that its entries are not
// mixed up.
TEST(TuningReport, LabelledValuesAtTheirTableEnds) {
    model_builder m;
    m.set(L::temperament_idx, 22).set(L::temperament_basekey, 11).set(L::windmodel, 4);
    m.set(L::pist_comb, 3).set(L::dyn_curve, 0, -3).set(L::dyn_curve, 1, 0);
    m.set(L::short_octave, 1, 1).set(L::enc_map, 0, -2).set(L::enc_map, 1, 6);
    m.set(L::sws_map, 0, -1).set(L::sws_map, 1, 0);
    m.set(L::swellbox_steps_idx, 1, 3).set(L::swellbox_range_table_idx, 1, 5);
    m.set(L::organ_solo_mode, 3);
    const std::string out = tuning_of(m.image, 2, 2);
    for (const char* line :
         {"Temperament type CUSTOM 4, basekey B_", "WINDMODEL \"GENTLY FLEXIBLE\" AIRPRESSURE 0",
          "Piston Combine KB+PD - GREAT off", "PEDAL DYN CURVE: SOFT (0)",
          "GREAT DYN CURVE: FIX (0)", "PEDAL SHORT OCTAVE: OFF", "GREAT SHORT OCTAVE: ON",
          "PEDAL ENC MAP: CDE", "GREAT ENC MAP: EXTRA2", "PEDAL SWS MAP: OFF",
          "GREAT SWS MAP: GT/PD", "PEDAL SWELLBOX STEPS: 4", "GREAT SWELLBOX STEPS: FULL",
          "PEDAL SWELLBOX RANGE TABLE: NONE", "GREAT SWELLBOX RANGE TABLE: FULL",
          "ORGAN SOLO: PEDAL->PEDAL from note C_-1, SUPER"}) {
        EXPECT_TRUE(has_line(out, line)) << "expected line: " << line << "\nin:\n" << out;
    }
}

TEST(TuningReport, ApModeNamesTheKeyboardAboveItsValue) {
    struct ap_case {
        std::uint8_t byte;
        const char* line;
    };
    // -2 and -1 have labels of their own, and from 0 up the value names the keyboard one above it,
    // so 0 is GREAT and 6 is EXTRA2. A number without a keyboard is shown after the 1 is added: 7
    // gives [?8], 0xFD is -3 and gives [?-2], and 0x80 gives [?-127].
    const ap_case cases[] = {
        {0xFE, "AP_MODE: P.A.P."},
        {0xFF, "AP_MODE: BASS from KEYBOARDS"},
        {0, "AP_MODE: BASS from GREAT"},
        {3, "AP_MODE: BASS from SOLO"},
        {6, "AP_MODE: BASS from EXTRA2"},
        {7, "AP_MODE: BASS from [?8]"},
        {127, "AP_MODE: BASS from [?128]"},
        {0xFD, "AP_MODE: BASS from [?-2]"},
        {0x80, "AP_MODE: BASS from [?-127]"},
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set_byte(L::ap_mode.offset, c.byte);
        EXPECT_EQ(line_starting(tuning_of(m.image, 0, 0), "AP_MODE: "), c.line);
    }
}

TEST(TuningReport, OrganSoloNamesItsKeyboardsAndNote) {
    struct solo_case {
        int from;
        int to;
        int note;
        int mode;
        const char* line;
    };
    // The octave is note / 12 - 1 and the name comes from note % 12, so 60 is C_4 and 127 is G_9.
    // Both operations round toward zero for negative notes: -1 gives octave -1 and remainder -1,
    // which has no name, while -12 gives remainder 0 and octave -2, printed as C_-2.
    const solo_case cases[] = {
        {4, 1, 60, 0, "ORGAN SOLO: SOLO->GREAT from note C_4, AUTO"},
        {0, 7, 0, 1, "ORGAN SOLO: PEDAL->EXTRA2 from note C_-1, SUB"},
        {2, 3, 61, 2, "ORGAN SOLO: SWELL->CHOIR from note C#4, UNISON"},
        {8, -1, 127, 3, "ORGAN SOLO: [?8]->[?-1] from note G_9, SUPER"},
        {-128, 127, -1, 0, "ORGAN SOLO: [?-128]->[?127] from note [?-1]-1, AUTO"},
        {1, 1, -12, 0, "ORGAN SOLO: GREAT->GREAT from note C_-2, AUTO"},
    };
    for (const auto& c : cases) {
        model_builder m;
        m.set(L::organ_solo_from, c.from).set(L::organ_solo_to, c.to);
        m.set(L::organ_solo_note, c.note).set(L::organ_solo_mode, c.mode);
        EXPECT_EQ(line_starting(tuning_of(m.image, 0, 0), "ORGAN SOLO: "), c.line);
    }
}

TEST(TuningReport, InversionAndPistonItemsStartAtKeyboardOne) {
    model_builder m;
    m.set(L::keyb_inv_on, 1);
    m.set(L::keyb_inv_target, 0, 7).set(L::pist_comb_keyb, 0, 1); // never shown
    // Swell inverts to Great and Great to Swell. The piston byte 0x80 is negative when read as
    // signed and must still show as ON.
    m.set(L::keyb_inv_target, 1, 2).set(L::keyb_inv_target, 2, 1);
    m.set(L::pist_comb_keyb, 2, 0x80);
    struct count_case {
        int phys;
        const char* inversion;
        const char* pistons;
    };
    // The lists run from keyboard 1 up to, but not including, the physical count. Counts 0 and 1
    // therefore both leave them empty, and the inversion line then ends with its dash.
    const count_case cases[] = {
        {0, "Keyb Inversion ON -", "Piston Combine off"},
        {1, "Keyb Inversion ON -", "Piston Combine off"},
        {2, "Keyb Inversion ON - GREAT-SWELL", "Piston Combine off - GREAT off"},
        {3, "Keyb Inversion ON - GREAT-SWELL SWELL-GREAT",
         "Piston Combine off - GREAT off - SWELL ON"},
    };
    for (const auto& c : cases) {
        const std::string out = tuning_of(m.image, 0, c.phys);
        EXPECT_EQ(between(out, "\n\nKeyb Inversion", "Tracker touch:"),
                  std::string("\n\n") + c.inversion + "\n" + c.pistons + "\nTracker touch:")
            << "phys " << c.phys;
    }
}

TEST(TuningReport, InversionTargetsOutsideTheSectionsShowTheNumber) {
    model_builder m;
    // The valid targets are 0 to 7, and 8 and -1 lie just outside. The pedal may be a target
    // although the list never shows it as a source.
    m.set(L::keyb_inv_target, 1, 8).set(L::keyb_inv_target, 2, -1);
    m.set(L::keyb_inv_target, 3, 7).set(L::keyb_inv_target, 4, 0);
    m.set(L::keyb_inv_target, 5, 127);
    EXPECT_EQ(line_starting(tuning_of(m.image, 0, 6), "Keyb Inversion"),
              "Keyb Inversion off - GREAT-[?8] SWELL-[?-1] CHOIR-EXTRA2 SOLO-PEDAL ECHO-[?127]");
}

// Map names name the shown sections; keyboard numbers held in the model name
// any of the eight, a section past the map keeping its keyboard name.
TEST(TuningReport, SectionNamesComeFromTheNameTable) {
    // Only the three sections shown are renamed. The other entries keep their keyboard names,
    // which the lines below need for section 5.
    section_name_table names = keyboard_names;
    names[0] = "Pedale";
    names[1] = "Grand Orgue";
    names[2] = "Recit";
    model_builder m;
    // Target 5 lies past the three sections passed in and must show as ECHO, not as an unknown
    // number. The AP mode value 1 names keyboard 2, so it takes the new name Recit.
    m.set(L::keyb_inv_target, 1, 5).set(L::keyb_inv_target, 2, 0);
    m.set(L::organ_solo_from, 2).set(L::organ_solo_to, 5).set(L::ap_mode, 1);
    const std::string out = tuning_of(m.image, 3, 3, names);
    // The first tab in the output opens the column header, so the text before it is the heading
    // alone. It belongs to keyboard 1, which shows that the renamed pedal gets no table either.
    EXPECT_EQ(out.substr(0, out.find("\t")), "--- Grand Orgue TREMULANTS ---\n");
    for (const char* line :
         {"--- Recit TREMULANTS ---", "Pedale WINDMODEL: 0", "Recit WINDMODEL: 0",
          "Keyb Inversion off - Grand Orgue-ECHO Recit-Pedale",
          "Piston Combine off - Grand Orgue off - Recit off", "Grand Orgue DYN CURVE: FIX (0)",
          "Recit SHORT OCTAVE: OFF", "Pedale SOSTENUTO off", "Recit ENC MAP: GT/PD",
          "Grand Orgue SWS MAP: GT/PD", "Pedale SWELLBOX STEPS: 4",
          "Recit SWELLBOX RANGE TABLE: NONE", "Grand Orgue SWELLBOX FILTER TABLE IDX: 0",
          "AP_MODE: BASS from Recit", "ORGAN SOLO: Recit->ECHO from note C_-1, AUTO"}) {
        EXPECT_TRUE(has_line(out, line)) << "expected line: " << line << "\nin:\n" << out;
    }
}

} // namespace
} // namespace organdump
