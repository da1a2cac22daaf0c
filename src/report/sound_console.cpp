// Sound, output and console settings: reverb, internal and external outputs,
// volumes, amplification, extra subwoofers, MIDI, routers, console options
// and the DANTE outputs.
#include "model/model.hpp"
#include "report/labels.hpp"
#include "report/report.hpp"

#include <cstdio>

namespace organdump {
namespace {

namespace L = layout;

const char* main_anti_text(int v) {
    return v == 0 ? "MAIN" : "ANTI";
}

const char* filter_text(int v) {
    return v != 0 ? "XX" : "..";
}

// The current reverb: element reverb_number of each reverb array, taken at
// the array's start plus the signed number, with no test against the
// arrays' lengths (every such byte lies inside the image).
void print_reverb_and_internal(const model_image& model) {
    const int reverb = get(model, L::reverb_number);
    std::printf("\nREVERB #%d: MODE %d - AMOUNT %d - E.R. %d - D.G. %d\n", reverb,
                get(model, L::reverb_mode), byte_from_start<L::reverb_amount>(model, reverb),
                byte_from_start<L::reverb_er>(model, reverb),
                byte_from_start<L::reverb_dg>(model, reverb));
    std::printf("INTERNAL SUBWOOFER COMPENSATION: %d\n", get(model, L::int_subwoofer_vol_comp));
    std::printf("INTERNAL EQ:");
    for (std::size_t i = 0; i < L::int_equalizer.rows; ++i) {
        std::printf(" %d", get(model, L::int_equalizer, i));
    }
    std::printf("\n");
    std::printf("MASTER VOL POT LINK: %s\n",
                label(pot_link_names, get(model, L::master_vol_pot_link)).text);
    std::printf("TALVORIN REVERB VOL POT LINK: %s\n",
                label(pot_link_names, get(model, L::reverb_vol_pot_link)).text);
}

void print_volumes(const model_image& model, int sections, const section_name_table& names) {
    std::printf("MASTER VOLUME: %d\n", get(model, L::master_volume));
    std::printf("PRESENCE VOLUME: %d\n", get(model, L::presence_volume));
    std::printf("SURROUND VOLUME: %d\n", get(model, L::surround_volume));
    std::printf("SURROUND BALANCE: %d\n", get(model, L::surround_balance));
    const int ampl_mode = get(model, L::ampl_switch_mode);
    std::printf("AMPLIFICATION SWITCHES MODE: (%d) %s\n", ampl_mode,
                label(ampl_switch_mode_names, ampl_mode).text);
    std::printf("AMPLIFICATION INIT: INT %s - EXT1 %s - EXT2 %s\n",
                on_off_text(get(model, L::ampl_init_int)),
                on_off_text(get(model, L::ampl_init_ext1)),
                on_off_text(get(model, L::ampl_init_ext2)));
    std::printf("EXTERNAL GENERAL VOLUME: %d\n", get(model, L::ext_general_volume));
    std::printf("EXTERNAL REVERB VOLUME: %d\n", get(model, L::ext_reverb_volume));
    std::printf("HEADPH VOLUME: %d\n", get(model, L::headph_volume));
    for (int k = 0; k < sections; ++k) {
        std::printf("%s DIVISIONAL VOL: %d\n", names[static_cast<std::size_t>(k)],
                    get(model, L::divisional_vol, static_cast<std::size_t>(k)));
    }
    std::printf("ORCHESTRA VOLUME: %d\n", get(model, L::orchestra_vol));
}

// The external outputs print in full whatever the keyboard count.
void print_external_outputs(const model_image& model) {
    std::printf("EXT OUT VOLUMES (including quorel1):");
    for (std::size_t n = 0; n < L::ext_outs_vol.rows; ++n) {
        std::printf(" %d", get(model, L::ext_outs_vol, n));
    }
    std::printf(" DANTE->");
    for (std::size_t j = 0; j < L::dante_outs_vol.rows; ++j) {
        std::printf(" %d", get(model, L::dante_outs_vol, j));
    }
    std::printf("\n");

    for (std::size_t n = 1; n <= L::ext_equalizer.rows; ++n) {
        std::printf("EXT OUT #%02d EQ:", static_cast<int>(n));
        for (std::size_t i = 0; i < L::ext_equalizer.cols; ++i) {
            std::printf(" %d", get(model, L::ext_equalizer, n - 1, i));
        }
        std::printf("\n");
    }

    std::printf("EXTOUT TYPE GENINS L_REV_INS R_REV_INS\n");
    std::printf("  LSUB ---- ------ %9d %9d\n", get(model, L::ext_out_l_rev_ins, 0),
                get(model, L::ext_out_r_rev_ins, 0));
    for (std::size_t n = 1; n <= L::ext_out_anti.rows; ++n) {
        std::printf("    %2d %s %s %9d %9d\n", static_cast<int>(n),
                    main_anti_text(get(model, L::ext_out_anti, n - 1)),
                    label(general_insert_names, get(model, L::ext_out_general_insert, n - 1)).text,
                    get(model, L::ext_out_l_rev_ins, n), get(model, L::ext_out_r_rev_ins, n));
    }

    // Left open: the subwoofer heading's leading newline ends this line.
    std::printf("DANTE LAST 4 OUTS type:");
    for (std::size_t j = 0; j < L::dante_last4_anti.rows; ++j) {
        std::printf(" %s", main_anti_text(get(model, L::dante_last4_anti, j)));
    }
}

// Rows 0 to the signed count; a count past the arrays' seven elements reads
// the bytes that follow each array, all inside the image.
void print_extra_subwoofers(const model_image& model) {
    std::printf("\nEXTRA SUBWOOFERS (including quorel1): FREQ SLOPE FROM TO\n");
    const int count = get(model, L::ext_subwoofer_count);
    for (int i = 0; i <= count; ++i) {
        std::printf("                                      %4d %5d %4d %2d\n",
                    byte_from_start<L::ext_subwoofer_freq>(model, i),
                    byte_from_start<L::ext_subwoofer_slope>(model, i),
                    byte_from_start<L::ext_subwoofer_from>(model, i),
                    byte_from_start<L::ext_subwoofer_to>(model, i));
    }
}

void print_midi(const model_image& model, int sections, const section_name_table& names) {
    std::printf("\nMIDI:      TX_A TX_B  RX A_INIT B_INIT\n");
    for (int k = 0; k < sections; ++k) {
        const auto e = static_cast<std::size_t>(k);
        std::printf("%10s %4d %4d %3d %6s %6s\n", names[e], get(model, L::midi_tx_a, e),
                    get(model, L::midi_tx_b, e), get(model, L::midi_rx, e),
                    on_off_text(get(model, L::midi_a_init, e)),
                    on_off_text(get(model, L::midi_b_init, e)));
    }
    std::printf("MIDI FILTERS: CC PG SX RT\n");
    std::printf("          tx  %2s %2s %2s %2s\n", filter_text(get(model, L::midi_tx_filter, 0)),
                filter_text(get(model, L::midi_tx_filter, 1)),
                filter_text(get(model, L::midi_tx_filter, 2)),
                filter_text(get(model, L::midi_tx_filter, 3)));
    std::printf("          rx  %2s %2s %2s %2s\n\n", filter_text(get(model, L::midi_rx_filter, 0)),
                filter_text(get(model, L::midi_rx_filter, 1)),
                filter_text(get(model, L::midi_rx_filter, 2)),
                filter_text(get(model, L::midi_rx_filter, 3)));
}

// A router whose first value is -1 is off; its second value is not shown.
void print_routers(const model_image& model) {
    for (std::size_t r = 0; r < L::orch_router_first.rows; ++r) {
        const int first = get(model, L::orch_router_first, r);
        if (first == -1) {
            std::printf("ORCHESTRA ROUTER #%d: OFF\n", static_cast<int>(r + 1));
        } else {
            std::printf("ORCHESTRA ROUTER #%d: %d - %d\n", static_cast<int>(r + 1), first,
                        get(model, L::orch_router_second, r));
        }
    }
    for (std::size_t r = 0; r < L::extin_router_first.rows; ++r) {
        const int first = get(model, L::extin_router_first, r);
        if (first == -1) {
            std::printf("EXT IN ROUTER #%d: OFF\n", static_cast<int>(r + 1));
        } else {
            std::printf("EXT IN ROUTER #%d: %d - %d\n", static_cast<int>(r + 1), first,
                        get(model, L::extin_router_second, r));
        }
    }
}

void print_console(const model_image& model) {
    std::printf("\nMAIN PAGE AUTORETURN: %s\n", on_off_text(get(model, L::main_page_autoreturn)));
    std::printf("ORCHESTRA COUPLER MODE: %s\n",
                label(coupler_mode_names, get(model, L::orchestra_coupler_mode)).text);
    std::printf("MIDI OUT COUPLER MODE: %s\n",
                label(coupler_mode_names, get(model, L::midi_out_coupler_mode)).text);
    std::printf("CRESCENDO ENABLE: %d\n", get(model, L::crescendo_enable));
    std::printf("2nd CRESCENDO SUBIDX: %d\n", get(model, L::crescendo2_subidx));

    // Only 3 to 6 name a page; any other value shows as its number.
    const int plus_minus = get(model, L::main_page_plus_minus);
    if (plus_minus >= 3 && plus_minus <= 6) {
        std::printf("MAIN PAGE +/-: %s\n\n", label(main_page_names, plus_minus).text);
    } else {
        std::printf("MAIN PAGE +/-: %d\n\n", plus_minus);
    }

    // Reversible j is type j + 1 of rev_type_names ("NORMAL" is no reversible).
    for (std::size_t j = 0; j < L::reversible_mode.rows; ++j) {
        std::printf("%s REVERSIBLE MODE: %s\n", label(rev_type_names, static_cast<int>(j + 1)).text,
                    get(model, L::reversible_mode, j) == 0 ? "MEMORY" : "STOP");
    }

    const int thumb_delay = get(model, L::thumb_pistons_delay);
    std::printf("\nTHUMB PISTONS DELAY: %d msec\n", 10 * thumb_delay);
    std::printf("PHONE SENSE for EXT OUTS: %s\n", on_off_text(get(model, L::phone_sense_ext_outs)));
    const int impulse = get(model, L::em_impulse);
    std::printf("E.M. IMPULSE: %d - %d msec\n", impulse, 20 * impulse + 40);
    std::printf("DIVISIONAL MEM INVERSION WITH KEYB: %s\n",
                on_off_text(get(model, L::divisional_mem_inversion)));
    std::printf("CRESCENDO SWITCH INIT: %s\n", on_off_text(get(model, L::crescendo_switch_init)));
    std::printf("AUTO INTER CP ALL OFF: %s\n", on_off_text(get(model, L::auto_inter_cp_all_off)));
    std::printf("UNISON OFF -> ALL 8 OFF: %s\n", on_off_text(get(model, L::unison_off_all_8_off)));
    std::printf("PIPES CONF: %s\n", label(pipes_conf_names, get(model, L::pipes_conf)).text);
    std::printf("THUMB LEDS %s, FOOT LEDS %s\n", on_off_text(get(model, L::thumb_leds)),
                on_off_text(get(model, L::foot_leds)));
    const int keyboard_type = get(model, L::keyboard_type);
    std::printf("KEYBOARD TYPE: %s (%d)\n", label(keyboard_type_names, keyboard_type).text,
                keyboard_type);
    std::printf("ADDITIONAL EXT OUTS RACKS: %d\n", get(model, L::additional_ext_outs_racks));
    std::printf("TALVORIN MIDI PEDALBOARD RX CHAN: %d\n", get(model, L::midi_pedalboard_rx_chan));
    std::printf("TALVORIN MIDISHOE CRESCENDO: %d\n", get(model, L::midishoe_crescendo));
    std::printf("TALVORIN MIDISHOE EXPRESSION: %d\n", get(model, L::midishoe_expression));
}

void print_dante(const model_image& model) {
    if (get(model, L::dante_eq_type) == 0) {
        std::printf("DANTE EQ TYPE: GRAPHIC\n\n");
    } else {
        std::printf("DANTE EQ TYPE: PARAMETRIC\n\n");
    }
    std::printf("DANTE_TDM_DO4 index: %d\n", get(model, L::dante_tdm_do4_index));
    std::printf("DANTE EQ DATA NOT DISPLAYED.\n");
}

} // namespace

void print_sound_console_report(const model_image& model, int keyb_number,
                                const section_name_table& section_names) {
    const int sections = keyb_number < static_cast<int>(L::keyboard_count)
                             ? keyb_number
                             : static_cast<int>(L::keyboard_count);
    print_reverb_and_internal(model);
    print_volumes(model, sections, section_names);
    print_external_outputs(model);
    print_extra_subwoofers(model);
    print_midi(model, sections, section_names);
    print_routers(model);
    print_console(model);
    print_dante(model);
}

} // namespace organdump
