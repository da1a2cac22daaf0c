// The meanings of stored values as the page shows them, one table for the
// report's and the page's tests: each case stores a value in one element of
// one field, and gives the report's line that shows its meaning and the
// page's fragment that shows the same meaning with the stored number. The
// forms of the generic cases (settings_cases.hpp) on the page are here too.
#pragma once

#include "kit/settings_cases.hpp"
#include "kit/testkit.hpp"
#include "model/catalogue.hpp"

#include <cstdint>
#include <string>

namespace organdump::testkit {

struct page_setting_case {
    const catalogue_entry& entry;
    std::size_t element; // the flat element (of stop PEDAL 01 for a voice field)
    int value;
    int voice_kind;          // the voice_kind of stop PEDAL 01
    const char* report_line; // with the keyboard names, 8 sections, 6 physical keyboards
    const char* page_fragment;
};

namespace L = layout;

inline const page_setting_case page_setting_cases[] = {
    {L::entry_of<L::thumb_pistons_delay>(), 0, 25, 0, "THUMB PISTONS DELAY: 250 msec",
     "<tr><th>THUMB PISTONS DELAY</th><td>250 msec (25)</td></tr>"},
    {L::entry_of<L::em_impulse>(), 0, 3, 0, "E.M. IMPULSE: 3 - 100 msec",
     "<tr><th>E.M. IMPULSE</th><td>100 msec (3)</td></tr>"},
    {L::entry_of<L::ap_mode>(), 0, -1, 0, "AP_MODE: BASS from KEYBOARDS",
     "<tr><th>AP_MODE</th><td>BASS from KEYBOARDS (-1)</td></tr>"},
    {L::entry_of<L::ap_mode>(), 0, 2, 0, "AP_MODE: BASS from CHOIR",
     "<tr><th>AP_MODE</th><td>BASS from CHOIR (2)</td></tr>"},
    {L::entry_of<L::ap_mode>(), 0, -2, 0, "AP_MODE: P.A.P.",
     "<tr><th>AP_MODE</th><td>P.A.P. (-2)</td></tr>"},
    {L::entry_of<L::organ_solo_note>(), 0, 55, 0, "ORGAN SOLO: PEDAL->PEDAL from note G_3, AUTO",
     "<tr><th>ORGAN SOLO</th><td>PEDAL (0) -&gt; PEDAL (0) from note G_3 (55), AUTO (0)</td></tr>"},
    {L::entry_of<L::pitch>(), 0, 100, 0, "Pitch: 100 (442.55 cents)",
     "<p id=\"pitch\">Pitch: A = 442.55 Hz (100)</p>"},
    {L::entry_of<L::temperament_idx>(), 0, 20, 0, "Temperament type CUSTOM 2, basekey C_",
     "<p id=\"temperament\">Temperament type CUSTOM 2 (20), basekey C_ (0)</p>"},
    {L::entry_of<L::windmodel>(), 0, 4, 0, "WINDMODEL \"GENTLY FLEXIBLE\" AIRPRESSURE 0",
     "<tr><th>WINDMODEL</th><td>GENTLY FLEXIBLE (4)</td></tr>"},
    // The physical keyboards: a row each, named after the sections.
    {L::entry_of<L::sostenuto>(), 2, 1, 0, "SWELL SOSTENUTO ON",
     "<tr><th>SWELL</th><td>FIX (0)</td><td>0</td><td>OFF (0)</td><td>ON</td><td>PEDAL (0)</td>"
     "<td>off</td></tr>"},
    {L::entry_of<L::dyn_val>(), 1, 64, 0, "GREAT DYN CURVE: FIX (64)",
     "<tr><th>GREAT</th><td>FIX (0)</td><td>64</td><td>OFF (0)</td>"},
    {L::entry_of<L::keyb_inv_target>(), 3, 1, 0,
     "Keyb Inversion off - GREAT-PEDAL SWELL-PEDAL CHOIR-GREAT SOLO-PEDAL ECHO-PEDAL",
     "<tr><th>CHOIR</th><td>FIX (0)</td><td>0</td><td>OFF (0)</td><td>off</td><td>GREAT (1)</td>"
     "<td>off</td></tr>"},
    {L::entry_of<L::pist_comb_keyb>(), 4, 1, 0,
     "Piston Combine off - GREAT off - SWELL off - CHOIR off - SOLO ON - ECHO off",
     "<tr><th>SOLO</th><td>FIX (0)</td><td>0</td><td>OFF (0)</td><td>off</td><td>PEDAL (0)</td>"
     "<td>ON</td></tr>"},
    // MIDI: the channels of a section (a section without voices folds), the
    // filters as the report's XX/.. table.
    {L::entry_of<L::midi_rx>(), 2, 5, 0, "     SWELL    0    0   5    off    off",
     "<tr class=\"unused\"><th>SWELL</th><td>0</td><td>0</td><td>5</td><td>off</td><td>off</td>"
     "</tr>"},
    {L::entry_of<L::midi_tx_filter>(), 1, 1, 0, "          tx  .. XX .. ..",
     "<tr><th>tx</th><td>..</td><td>XX</td><td>..</td><td>..</td></tr>"},
    {L::entry_of<L::ext_out_anti>(), 4, 1, 0, "     5 ANTI   NONE         0         0",
     "<tr><th>5</th><td>ANTI</td><td>NONE (0)</td><td>0</td><td>0</td>"},
    {L::entry_of<L::ext_outs_vol>(), 2, 90, 0,
     "EXT OUT VOLUMES (including quorel1): 0 0 90 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
     "0 0 DANTE-> 0 0 0 0",
     "quorel1 included): <span>1 to 2: 0</span>, <span>3: 90</span>, <span>4 to 29: 0</span>. "},
    {L::entry_of<L::int_equalizer>(), 1, 4, 0, "INTERNAL EQ: 0 4 0 0 0",
     "<tr><th>band value</th><td class=\"q0\">0</td><td class=\"qp4\">4</td><td "
     "class=\"q0\">0</td>"},
    {L::entry_of<L::reversible_mode>(), 1, 1, 0, "REED 32 REVERSIBLE MODE: STOP",
     "<tr><th>REED 32 REVERSIBLE MODE</th><td>STOP</td></tr>"},
    {L::entry_of<L::keyboard_type>(), 0, 1, 0, "KEYBOARD TYPE: WOOD (1)",
     "<tr><th>KEYBOARD TYPE</th><td>WOOD (1)</td></tr>"},
    {L::entry_of<L::orch_router_first>(), 1, -1, 0, "ORCHESTRA ROUTER #2: OFF",
     "<tr><th>ORCHESTRA ROUTER #2</th><td>OFF (-1)</td></tr>"},
    {L::entry_of<L::extin_router_second>(), 0, 4, 0, "EXT IN ROUTER #1: 0 - 4",
     "<tr><th>EXT IN ROUTER #1</th><td>0 - 4</td></tr>"},
    // The stop panel: each field's line, the meaning first.
    {L::entry_of<L::voice::signature>(), 0, 0x01002A17, 0, "PM VOICE, signature 16787991",
     "\nsignature 0x01002A17 (16787991)\n"},
    {L::entry_of<L::voice::rev_type>(), 0, 1, 0,
     "         1    PEDAL FLUTE 32      REED     TYPE 1", "\nrev_type FLUTE 32 (1)\n"},
    {L::entry_of<L::voice::ens_link>(), 0, 0, 0,
     "   ALL   F#1--F#1        0         0  F#1--F#1        0     SELF      ORIG   0    0    0   0 "
     "   0 "
     "   0    0     0     0   0    0    0       0     ORIG         0         0         0        0 "
     "       0           0          CC              CC from 00 to 00              CC from 00 to "
     "00",
     "\nens_link SELF (0)\n"},
    {L::entry_of<L::voice::pg_0>(), 0, 0x80 + 0x2A, 1, "SINGLE ORCH VOICE, PG = 2A",
     "\npg_0 PG 2A (170)\n"},
};

// A model whose stops are empty but PEDAL 01 (id_num 1, of the case's
// voice_kind), with the case's value stored in its element.
inline model_image page_setting_case_model(const page_setting_case& c) {
    model_builder b;
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            b.set_voice(k, s, L::voice::id_num, -1);
        }
    }
    b.set_voice(0, 0, L::voice::id_num, 1).set_voice(0, 0, L::voice::voice_kind, c.voice_kind);
    const std::size_t at = c.entry.region == entry_region::voice
                               ? voice_element_offset(c.entry, 0, 0, c.element)
                               : c.entry.element_offset(c.element);
    for (std::size_t i = 0; i < c.entry.element_size; ++i) {
        b.set_byte(at + i, static_cast<std::uint8_t>(static_cast<unsigned>(c.value) >> (8 * i)));
    }
    return b.image;
}

// How the page shows a generic case: in the stop panel and the settings
// sections the meaning first ("G_3 (55)", "CUSTOM 2 (20)"; a choice stored
// as 0 or 1 by its word alone), in "Every setting" the stored number first
// ("55 (G_3)").
inline std::string page_meaning_first(const setting_case& c) {
    const bool word_alone = c.entry.props.kind == meaning::choice && (c.value == 0 || c.value == 1);
    return word_alone ? std::string(c.meaning)
                      : std::string(c.meaning) + " (" + std::to_string(c.value) + ")";
}
inline std::string page_stored_first(const setting_case& c) {
    return std::to_string(c.value) + " (" + c.meaning + ")";
}

} // namespace organdump::testkit
