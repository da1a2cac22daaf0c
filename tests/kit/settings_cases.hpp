// The meanings of stored values, one table for every output's tests: each
// case stores a value in one field and gives the meaning the settings layer
// makes of it, and the report's line that shows it. The report test finds
// the line, the page test the value with its meaning, the settings test the
// meaning itself.
#pragma once

#include "kit/testkit.hpp"
#include "model/catalogue.hpp"
#include "report/report.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace organdump::testkit {

struct setting_case {
    const catalogue_entry& entry;
    int value;      // stored in element 0 (of stop PEDAL 01 for a voice field)
    int voice_kind; // a voice field: the voice_kind of stop PEDAL 01
    const char* meaning;
    const char* report_line; // with the keyboard names, 8 sections, 6 physical keyboards
};

inline const setting_case setting_cases[] = {
    {layout::entry_of<layout::pitch>(), 100, 0, "442.55 Hz", "Pitch: 100 (442.55 cents)"},
    {layout::entry_of<layout::pitch>(), -1000, 0, "415.30 Hz", "Pitch: -1000 (415.30 cents)"},
    {layout::entry_of<layout::temperament_custom>(), 5, 0, "+00.5 cents",
     "Custom Temperament #1: +00.5 +00.0 +00.0 +00.0 +00.0 +00.0 +00.0 +00.0 +00.0 +00.0 +00.0 "
     "+00.0"},
    {layout::entry_of<layout::temperament_idx>(), 20, 0, "CUSTOM 2",
     "Temperament type CUSTOM 2, basekey C_"},
    {layout::entry_of<layout::organ_solo_note>(), 55, 0, "G_3",
     "ORGAN SOLO: PEDAL->PEDAL from note G_3, AUTO"},
    {layout::entry_of<layout::organ_solo_from>(), 3, 0, "CHOIR",
     "ORGAN SOLO: CHOIR->PEDAL from note C_-1, AUTO"},
    {layout::entry_of<layout::ap_mode>(), 1, 0, "SWELL", "AP_MODE: BASS from SWELL"},
    {layout::entry_of<layout::ap_mode>(), -2, 0, "P.A.P.", "AP_MODE: P.A.P."},
    {layout::entry_of<layout::ap_mode>(), -1, 0, "KEYBOARDS", "AP_MODE: BASS from KEYBOARDS"},
    {layout::entry_of<layout::keyb_inv_on>(), 1, 0, "ON",
     "Keyb Inversion ON - GREAT-PEDAL SWELL-PEDAL CHOIR-PEDAL SOLO-PEDAL ECHO-PEDAL"},
    {layout::entry_of<layout::sostenuto>(), 1, 0, "ON", "PEDAL SOSTENUTO ON"},
    {layout::entry_of<layout::midi_tx_filter>(), 1, 0, "XX", "          tx  XX .. .. .."},
    {layout::entry_of<layout::ext_out_anti>(), 1, 0, "ANTI",
     "     1 ANTI   NONE         0         0"},
    {layout::entry_of<layout::orch_router_first>(), -1, 0, "OFF", "ORCHESTRA ROUTER #1: OFF"},
    {layout::entry_of<layout::main_page_autoreturn>(), 1, 0, "ON", "MAIN PAGE AUTORETURN: ON"},
    {layout::entry_of<layout::reversible_mode>(), 1, 0, "STOP", "FLUTE 32 REVERSIBLE MODE: STOP"},
    {layout::entry_of<layout::thumb_pistons_delay>(), 25, 0, "250 msec",
     "THUMB PISTONS DELAY: 250 msec"},
    {layout::entry_of<layout::em_impulse>(), 3, 0, "100 msec", "E.M. IMPULSE: 3 - 100 msec"},
    {layout::entry_of<layout::dante_eq_type>(), 1, 0, "PARAMETRIC", "DANTE EQ TYPE: PARAMETRIC"},
    {layout::entry_of<layout::voice::pg_0>(), 32, 1, "PG 20", "SINGLE ORCH VOICE, PG = 20"},
    {layout::entry_of<layout::voice::pg_0>(), 0x80 + 0x2A, 1, "PG 2A",
     "SINGLE ORCH VOICE, PG = 2A"},
    {layout::entry_of<layout::voice::split_note>(), 55, 2, "G_3",
     "    0     0     0     0     0     0     0     0     0     0    G_3"},
    {layout::entry_of<layout::voice::swl_keyb>(), 2, 0, "SWELL",
     "         1    SWELL   NORMAL      REED     TYPE 1"},
};

// A model whose stops are empty but PEDAL 01 (id_num 1, of the case's
// voice_kind), with the case's value stored.
inline model_image setting_case_model(const setting_case& c) {
    model_builder b;
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            b.set_voice(k, s, layout::voice::id_num, -1);
        }
    }
    b.set_voice(0, 0, layout::voice::id_num, 1)
        .set_voice(0, 0, layout::voice::voice_kind, c.voice_kind);
    const std::size_t at = c.entry.region == entry_region::voice
                               ? voice_element_offset(c.entry, 0, 0)
                               : c.entry.element_offset(0);
    for (std::size_t i = 0; i < c.entry.element_size; ++i) {
        b.set_byte(at + i, static_cast<std::uint8_t>(static_cast<unsigned>(c.value) >> (8 * i)));
    }
    return b.image;
}

// The parts of the report that the cases' lines stand in (8 sections, 6
// physical keyboards, the keyboard names): tuning and keyboards, sound and
// console, and stop PEDAL 01's voice entry.
inline std::string settings_report_of(const model_image& m) {
    testing::internal::CaptureStdout();
    print_tuning_and_keyboards(m, 8, 6, keyboard_names);
    print_sound_console_report(m, 8, keyboard_names);
    print_voice_entry(m, keyboard_names, 0, 0);
    return testing::internal::GetCapturedStdout();
}

} // namespace organdump::testkit
