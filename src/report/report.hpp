// The four report sections, printed in this order by the run driver. None of
// them validates anything or can fail; each prints through out::print.
#pragma once

#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"

namespace organdump {

// What the report sections read besides the model image.
struct report_input {
    const model_image& model;
    int keyb_number;
    int keyb_phys_number;
    const section_name_table& section_names;
    const stop_table& stops;
    bool map_open; // the timbre map was opened and read: list the stop table
    bool terminal; // standard output is a terminal: names from the files escaped
};

// With terminal set, the model's name and subname are shown escaped.
void print_header_and_scope(const model_image& model, bool terminal);

// Tremulants of sections 1 to keyb_number - 1, pitch and temperaments, wind
// model, and the per-section and per-physical-keyboard settings.
void print_tuning_and_keyboards(const model_image& model, int keyb_number, int keyb_phys_number,
                                const section_name_table& section_names);

// Reverb, outputs and volumes, extra subwoofers, MIDI, routers, console
// options and DANTE settings; the per-section lines cover keyb_number sections.
void print_sound_console_report(const model_image& model, int keyb_number,
                                const section_name_table& section_names);

void print_stops_report(const report_input& in);

// One stop of the voice-mode dump (stop index s of keyboard k, both 0-based).
void print_voice_entry(const model_image& model, const section_name_table& names, int k, int s);

// All sections, in order.
void print_report(const report_input& in);

} // namespace organdump
