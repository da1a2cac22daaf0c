// The header line and the scope section at the start of the report.
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_tool;
using testkit::temp_dir;

// The expected scope lines, in bit order: the name at index i belongs to bit i % 8 of scope byte i
// / 8, the lowest bit first, so ap_bit at index 15 is bit 7 of byte 1. The tests turn these names
// into expected text with scope_section and compare it with what header_of cuts from a real run,
// so a name moved here shifts both the line order and the bit it stands for.
const char* const scope_names[43] = {"localon_bit",
                                     "pipe_bit",
                                     "trem_bit",
                                     "pitch_bit",
                                     "ensemble_bit",
                                     "enc_sws_map_bit",
                                     "swellbox_steps_idx_bit",
                                     "midi_chan_bit",
                                     "midi_filter_bit",
                                     "dyn_curve_and_val_bit",
                                     "keyb_inv_bit",
                                     "pist_comb_bit",
                                     "short_octave_bit",
                                     "sostenuto_bit",
                                     "tracker_touch_bit",
                                     "ap_bit",
                                     "os_bit",
                                     "int_equalizer_bit",
                                     "int_subwoofer_vol_comp_bit",
                                     "int_windchest_bit",
                                     "ext_windchest_bit",
                                     "extin_router_bit",
                                     "orch_router_bit",
                                     "ampl_mode_bit",
                                     "reversible_mode_bit",
                                     "presence_surround_bit",
                                     "divisional_vol_bit",
                                     "orchestra_vol_bit",
                                     "ext_outs_vol_bit",
                                     "ext_equalizer_bit",
                                     "ext_out_type_bit",
                                     "ext_out_general_insert_bit",
                                     "ext_out_reverb_bit",
                                     "ext_subwoofers_bit",
                                     "temperament_idx_bit",
                                     "temperament_custom_bit",
                                     "temperament_basekey_bit",
                                     "reverb_bit",
                                     "windmodel_bit",
                                     "main_lcd_page_return_bit",
                                     "coupled_notes_to_midi_out_bit",
                                     "coupled_notes_to_orchestra_bit",
                                     "crescendo_bit"};

// Walks the array and not the set, because a std::set would yield its names alphabetically. A name
// in the set that the array lacks adds no line, so a misspelt one shows up only as a missing mark.
std::string scope_section(const std::set<std::string>& marked) {
    std::string text = "--- SCOPE ---\n";
    for (const char* name : scope_names) {
        // Both prefixes are five characters wide, which keeps the names in one column.
        text += (marked.count(name) ? "***  " : "     ") + std::string(name) + "\n";
    }
    return text + "-------------\n\n";
}

// The report's first section: everything up to the scope's closing rule and
// its empty line.
std::string header_section(const std::string& out) {
    // The leading newline ties the match to the start of a line, and the title line with its
    // shorter dashes cannot match.
    const std::string rule = "\n-------------\n\n";
    const auto end = out.find(rule);
    // Without a closing rule the whole output is returned, so the comparison in the test fails and
    // shows what was printed.
    return end == std::string::npos ? out : out.substr(0, end + rule.size());
}

// Writes the image to a fresh directory on each call, so a test can change its builder and call
// again. The directory has to outlive the run, as the tool reads the model from it.
std::string header_of(const model_builder& m) {
    temp_dir dir;
    const auto r = run_tool({dir.write_model("m.bin", m.image), "0", "0"});
    // EXPECT rather than ASSERT, since ASSERT macros need a function that returns void; the header
    // is still compared after a failure here.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    return header_section(r.out);
}

TEST(HeaderScopeReport, NamedModelWithSomeFlags) {
    model_builder m;
    m.set_text(layout::model_name, "Ripieno 32").set_text(layout::model_subname, "R3");
    // The low byte is no part of the printed version: 0x00012A05 >> 8 is 0x12A, which is 298.
    m.set(layout::version_word, 0x00012A05U);
    // 0x81 sets bits 0 and 7, localon_bit and midi_chan_bit; 0x80 in byte 1 sets bit 15, ap_bit.
    m.set(layout::scope_bits, 0, 0x81).set(layout::scope_bits, 1, 0x80);
    // 0xFC sets bits 42 to 47. Only bit 42, crescendo_bit, has a name; the other five must leave
    // no trace in the section.
    m.set(layout::scope_bits, 5, 0xFC);
    EXPECT_EQ(header_of(m),
              "Ripieno 32\tR3\t(version 298)\n\n" +
                  scope_section({"localon_bit", "midi_chan_bit", "ap_bit", "crescendo_bit"}));
}

TEST(HeaderScopeReport, ZeroModelPrintsEmptyNamesAndNoMarks) {
    EXPECT_EQ(header_of(model_builder{}), "\t\t(version 0)\n\n" + scope_section({}));
}

TEST(HeaderScopeReport, VersionIsTheUpperTwentyFourBitsNeverNegative) {
    model_builder m;
    // With the top bit set, a signed shift would give -1; the expected value is 0xFFFFFF.
    m.set(layout::version_word, 0xFFFFFFFFU);
    EXPECT_EQ(header_of(m), "\t\t(version 16777215)\n\n" + scope_section({}));
    m.set(layout::version_word, 0x00000105U);
    EXPECT_EQ(header_of(m), "\t\t(version 1)\n\n" + scope_section({}));
}

TEST(HeaderScopeReport, NamesFillingTheirFieldsAreCutAtTheFieldWidth) {
    model_builder m;
    m.set_text(layout::model_name, "ABCDEFGHIJKLM").set_text(layout::model_subname, "NOPQRST");
    // The names leave no room for a terminating zero, so a reader that looked for one would run on
    // and print this Z after the subname.
    m.set(layout::enc_map, 0, 'Z'); // the byte behind model_subname
    EXPECT_EQ(header_of(m), "ABCDEFGHIJKLM\tNOPQRST\t(version 0)\n\n" + scope_section({}));
}

TEST(HeaderScopeReport, AllFlagsSet) {
    model_builder m;
    // Six bytes hold 48 bits for 43 names, so the top five bits of the last byte are set without a
    // line of their own.
    for (std::size_t i = 0; i < 6; ++i) {
        m.set(layout::scope_bits, i, 0xFF);
    }
    const std::set<std::string> all(std::begin(scope_names), std::end(scope_names));
    EXPECT_EQ(header_of(m), "\t\t(version 0)\n\n" + scope_section(all));
}

} // namespace
} // namespace organdump
