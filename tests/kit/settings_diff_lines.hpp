// The line of organdump-diff for each case of the settings table
// (settings_cases.hpp): the change from the case's model with 0 stored to
// the case's model, written from the line's format ("%s: %s -> %s\n", each
// side the stored number, then " (%s)" with its meaning where the meaning
// says more than the number). A row names its case by field and value; its
// line must show the case's meaning, the one the report prints.
#pragma once

#include "kit/settings_cases.hpp"

namespace organdump::testkit {

struct setting_diff_line {
    const catalogue_entry& entry;
    int value;
    const char* line;
};

inline const setting_diff_line setting_diff_lines[] = {
    {layout::entry_of<layout::pitch>(), 100, "pitch: 0 (440.00 Hz) -> 100 (442.55 Hz)\n"},
    {layout::entry_of<layout::pitch>(), -1000, "pitch: 0 (440.00 Hz) -> -1000 (415.30 Hz)\n"},
    {layout::entry_of<layout::temperament_custom>(), 5,
     "temperament_custom[CUSTOM 1][0]: 0 (+00.0 cents) -> 5 (+00.5 cents)\n"},
    {layout::entry_of<layout::temperament_idx>(), 20,
     "temperament_idx: 0 (EQUAL) -> 20 (CUSTOM 2)\n"},
    {layout::entry_of<layout::organ_solo_note>(), 55, "organ_solo_note: 0 (C_-1) -> 55 (G_3)\n"},
    {layout::entry_of<layout::organ_solo_from>(), 3, "organ_solo_from: 0 (PEDAL) -> 3 (CHOIR)\n"},
    {layout::entry_of<layout::ap_mode>(), 1, "ap_mode: 0 (GREAT) -> 1 (SWELL)\n"},
    {layout::entry_of<layout::ap_mode>(), -2, "ap_mode: 0 (GREAT) -> -2 (P.A.P.)\n"},
    {layout::entry_of<layout::ap_mode>(), -1, "ap_mode: 0 (GREAT) -> -1 (KEYBOARDS)\n"},
    {layout::entry_of<layout::keyb_inv_on>(), 1, "keyb_inv_on: 0 (off) -> 1 (ON)\n"},
    {layout::entry_of<layout::sostenuto>(), 1, "sostenuto[PEDAL]: 0 (off) -> 1 (ON)\n"},
    {layout::entry_of<layout::midi_tx_filter>(), 1, "midi_tx_filter[CC]: 0 (..) -> 1 (XX)\n"},
    {layout::entry_of<layout::ext_out_anti>(), 1,
     "ext_out_anti[EXT OUT #01]: 0 (MAIN) -> 1 (ANTI)\n"},
    {layout::entry_of<layout::orch_router_first>(), -1, "orch_router_first[0]: 0 -> -1 (OFF)\n"},
    {layout::entry_of<layout::main_page_autoreturn>(), 1,
     "main_page_autoreturn: 0 (off) -> 1 (ON)\n"},
    {layout::entry_of<layout::reversible_mode>(), 1,
     "reversible_mode[FLUTE 32]: 0 (MEMORY) -> 1 (STOP)\n"},
    {layout::entry_of<layout::thumb_pistons_delay>(), 25,
     "thumb_pistons_delay: 0 (0 msec) -> 25 (250 msec)\n"},
    {layout::entry_of<layout::em_impulse>(), 3, "em_impulse: 0 (40 msec) -> 3 (100 msec)\n"},
    {layout::entry_of<layout::dante_eq_type>(), 1,
     "dante_eq_type: 0 (GRAPHIC) -> 1 (PARAMETRIC)\n"},
    // A program number byte in the report's hexadecimal: its meaning only
    // where bit 7 makes the number differ from the program.
    {layout::entry_of<layout::voice::pg_0>(), 32, "PEDAL 01 pg_0: 0x00 -> 0x20\n"},
    {layout::entry_of<layout::voice::pg_0>(), 0x80 + 0x2A, "PEDAL 01 pg_0: 0x00 -> 0xAA (PG 2A)\n"},
    {layout::entry_of<layout::voice::split_note>(), 55,
     "PEDAL 01 split_note: 0 (C_-1) -> 55 (G_3)\n"},
    {layout::entry_of<layout::voice::swl_keyb>(), 2, "PEDAL 01 swl_keyb: 0 (PEDAL) -> 2 (SWELL)\n"},
};

// The case of the settings table that a row names, or nullptr.
inline const setting_case* case_of(const setting_diff_line& row) {
    for (const setting_case& c : setting_cases) {
        if (&c.entry == &row.entry && c.value == row.value) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace organdump::testkit
