// Tuning and keyboard settings: tremulants, pitch and temperaments, wind
// model, and the settings held per keyboard section or per physical keyboard.
#include "model/model.hpp"
#include "model/settings.hpp"
#include "output/labels.hpp"
#include "output/print.hpp"
#include "report/report.hpp"

#include <algorithm>

namespace organdump {
namespace {

namespace L = layout;

// Turns an int counter into an array index. k must not be negative, as the conversion would wrap
// it to a huge index; the loops here start at 0 or 1, which keeps to that.
std::size_t at(int k) {
    return static_cast<std::size_t>(k);
}

// Tremulants of the manuals; the pedal (keyboard 0) has none to show.
void print_tremulants(const model_image& model, int sections, const section_name_table& names) {
    for (int k = 1; k < sections; ++k) {
        out::print<"--- %s TREMULANTS ---\n\tDEPTH\tSPEED\tAMPLI\tSHAPE\n">(names[at(k)]);
        // The columns of trem_depth bound the index for all four tremulant fields, so these must
        // have the same shape. Rows are numbered from 0, unlike the custom temperaments below,
        // which count from 1.
        for (std::size_t t = 0; t < L::trem_depth.cols; ++t) {
            out::print<"%d)\t%d\t%d\t%d\t%s\n">(
                static_cast<int>(t), get(model, L::trem_depth, at(k), t),
                get(model, L::trem_speed, at(k), t), get(model, L::trem_ampli, at(k), t),
                choice_of<L::trem_shape>(get(model, L::trem_shape, at(k), t)));
        }
    }
}

// Master pitch in tenths of a cent around A = 440 Hz; the report shows the
// frequency it gives (under the word "cents", as it always has).
void print_pitch_and_temperaments(const model_image& model) {
    const int pitch = get(model, L::pitch);
    out::print<"\nPitch: %d (%.02f cents)\n">(pitch, pitch_frequency(pitch));

    out::print<"Temperament type %s, basekey %s\n">(label_of<L::temperament_idx>(model).text,
                                                    label_of<L::temperament_basekey>(model).text);

    for (std::size_t c = 0; c < L::temperament_custom.rows; ++c) {
        out::print<"Custom Temperament #%d:">(static_cast<int>(c + 1));
        for (std::size_t i = 0; i < L::temperament_custom.cols; ++i) {
            // Each stored step is converted to cents. The format forces a sign and pads with zeros
            // to five characters, so 2.5 shows as +02.5 and -10 as -10.0, which keeps the columns
            // even.
            out::print<" %+05.1f">(step_cents(get(model, L::temperament_custom, c, i)));
        }
        out::print<"\n">();
    }
}

void print_wind(const model_image& model, int sections, const section_name_table& names) {
    out::print<"Ensemble: %d\n">(get(model, L::ensemble));
    out::print<"WINDMODEL \"%s\" AIRPRESSURE %d\n">(label_of<L::windmodel>(model).text,
                                                    get(model, L::airpressure));
    // The model-wide wind model above shows as a label, but each section's own value shows as its
    // number.
    for (int k = 0; k < sections; ++k) {
        out::print<"%s WINDMODEL: %d\n">(names[at(k)], get(model, L::keyb_windmodel, at(k)));
    }
}

// Inversion and piston combine items start at physical keyboard 1.
void print_inversion_and_pistons(const model_image& model, int phys,
                                 const section_name_table& names) {
    // The line stays open while each physical keyboard adds its own name and its target's. With
    // phys at 1 or less no pair follows, and the line holds only the state word.
    out::print<"\nKeyb Inversion %s -">(choice_of<L::keyb_inv_on>(get(model, L::keyb_inv_on)));
    for (int k = 1; k < phys; ++k) {
        const int target = section_of<L::keyb_inv_target>(get(model, L::keyb_inv_target, at(k)));
        out::print<" %s-%s">(names[at(k)], section_label(names, target).text);
    }
    out::print<"\n">();

    out::print<"Piston Combine %s">(label_of<L::pist_comb>(model).text);
    for (int k = 1; k < phys; ++k) {
        out::print<" - %s %s">(names[at(k)],
                               choice_of<L::pist_comb_keyb>(get(model, L::pist_comb_keyb, at(k))));
    }
    out::print<"\n">();

    out::print<"Tracker touch: %d\n">(get(model, L::tracker_touch));
}

void print_physical_keyboards(const model_image& model, int phys, const section_name_table& names) {
    // One loop per setting rather than one per keyboard: the report groups the dynamic curves,
    // then the short octaves, then the sostenutos, and merging the loops would change the order of
    // the lines. k is bounded by the physical count, yet the names come from the section name
    // table.
    for (int k = 0; k < phys; ++k) {
        out::print<"%s DYN CURVE: %s (%d)\n">(
            names[at(k)], label_of<L::dyn_curve>(model, at(k)).text, get(model, L::dyn_val, at(k)));
    }
    for (int k = 0; k < phys; ++k) {
        out::print<"%s SHORT OCTAVE: %s\n">(names[at(k)],
                                            label_of<L::short_octave>(model, at(k)).text);
    }
    for (int k = 0; k < phys; ++k) {
        out::print<"%s SOSTENUTO %s\n">(names[at(k)],
                                        choice_of<L::sostenuto>(get(model, L::sostenuto, at(k))));
    }
}

void print_maps_and_swellboxes(const model_image& model, int sections,
                               const section_name_table& names) {
    for (int k = 0; k < sections; ++k) {
        out::print<"%s ENC MAP: %s\n">(names[at(k)], label_of<L::enc_map>(model, at(k)).text);
    }
    for (int k = 0; k < sections; ++k) {
        out::print<"%s SWS MAP: %s\n">(names[at(k)], label_of<L::sws_map>(model, at(k)).text);
    }
    for (int k = 0; k < sections; ++k) {
        out::print<"%s SWELLBOX STEPS: %s\n">(names[at(k)],
                                              label_of<L::swellbox_steps_idx>(model, at(k)).text);
    }
    for (int k = 0; k < sections; ++k) {
        out::print<"%s SWELLBOX RANGE TABLE: %s\n">(
            names[at(k)], label_of<L::swellbox_range_table_idx>(model, at(k)).text);
    }
    // The filter table index is the only setting of this group printed as a number; the four above
    // show as labels.
    for (int k = 0; k < sections; ++k) {
        out::print<"%s SWELLBOX FILTER TABLE IDX: %d\n">(
            names[at(k)], get(model, L::swellbox_filter_table_idx, at(k)));
    }
}

void print_ap_mode_and_solo(const model_image& model, const section_name_table& names) {
    out::print<"AP_MODE: ">();
    // bass_of splits the stored mode into a kind and a section. The section is read only in the
    // section case; the other two kinds print fixed text.
    const bass_source bass = bass_of(get(model, L::ap_mode));
    switch (bass.kind) {
    case bass_kind::pap:
        out::print<"P.A.P.\n">();
        break;
    case bass_kind::keyboards:
        out::print<"BASS from KEYBOARDS\n">();
        break;
    case bass_kind::section:
        out::print<"BASS from %s\n">(section_label(names, bass.section).text);
        break;
    }

    // The stored values pass through their fields' conversions first: the note to a note number
    // and then to a name and octave, the two ends to section numbers and then to names.
    const note_parts note =
        note_text(note_number_of<L::organ_solo_note>(get(model, L::organ_solo_note)));
    const int from = section_of<L::organ_solo_from>(get(model, L::organ_solo_from));
    const int to = section_of<L::organ_solo_to>(get(model, L::organ_solo_to));
    out::print<"ORGAN SOLO: %s->%s from note %s%d, %s\n">(
        section_label(names, from).text, section_label(names, to).text, note.name.text, note.octave,
        label_of<L::organ_solo_mode>(model).text);
}

} // namespace

void print_tuning_and_keyboards(const model_image& model, int keyb_number, int keyb_phys_number,
                                const section_name_table& section_names) {
    // The requested counts, never past the model's arrays.
    const int sections = std::min(keyb_number, static_cast<int>(L::keyboard_count));
    // The physical keyboards have their own arrays and so their own limit. Using one count in
    // place of the other could index past the shorter arrays.
    const int phys = std::min(keyb_phys_number, static_cast<int>(L::phys_keyboard_count));
    // The calls set the order of the report lines, and each function that loops over keyboards
    // takes the count that fits its arrays. The counts must be limited before this point, as those
    // loops make no bounds test themselves.
    print_tremulants(model, sections, section_names);
    print_pitch_and_temperaments(model);
    print_wind(model, sections, section_names);
    print_inversion_and_pistons(model, phys, section_names);
    print_physical_keyboards(model, phys, section_names);
    print_maps_and_swellboxes(model, sections, section_names);
    print_ap_mode_and_solo(model, section_names);
}

} // namespace organdump
