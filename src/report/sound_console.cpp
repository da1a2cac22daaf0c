// Sound, output and console settings: reverb, internal and external outputs,
// volumes, amplification, extra subwoofers, MIDI, routers, console options
// and the DANTE outputs.
#include "model/model.hpp"
#include "model/settings.hpp"
#include "output/labels.hpp"
#include "output/print.hpp"
#include "report/report.hpp"

#include <algorithm>

namespace organdump {
namespace {

namespace L = layout;

// The word of element i of choice field F ("ON", "ANTI", "XX").
template <const auto& F> const char* word(const model_image& model, std::size_t i = 0) {
    // F picks both the byte that is read and the wording applied to it, so a caller names the
    // field once and the two cannot disagree. Fields with a single value leave i at 0.
    return choice_of<F>(get(model, F, i));
}

// The current reverb: element reverb_number of each reverb array, taken at
// the array's start plus the signed number, with no test against the
// arrays' lengths (every such byte lies inside the image).
void print_reverb_and_internal(const model_image& model) {
    // Read once, so the number in the heading and the three array offsets on the same line refer
    // to one reverb. It prints as stored, with no 1 added, and the mode is read without it.
    const int reverb = get(model, L::reverb_number);
    out::print<"\nREVERB #%d: MODE %d - AMOUNT %d - E.R. %d - D.G. %d\n">(
        reverb, get(model, L::reverb_mode), byte_from_start<L::reverb_amount>(model, reverb),
        byte_from_start<L::reverb_er>(model, reverb), byte_from_start<L::reverb_dg>(model, reverb));
    out::print<"INTERNAL SUBWOOFER COMPENSATION: %d\n">(get(model, L::int_subwoofer_vol_comp));
    out::print<"INTERNAL EQ:">();
    for (std::size_t i = 0; i < L::int_equalizer.rows; ++i) {
        out::print<" %d">(get(model, L::int_equalizer, i));
    }
    out::print<"\n">();
    out::print<"MASTER VOL POT LINK: %s\n">(label_of<L::master_vol_pot_link>(model).text);
    out::print<"TALVORIN REVERB VOL POT LINK: %s\n">(label_of<L::reverb_vol_pot_link>(model).text);
}

void print_volumes(const model_image& model, int sections, const section_name_table& names) {
    out::print<"MASTER VOLUME: %d\n">(get(model, L::master_volume));
    out::print<"PRESENCE VOLUME: %d\n">(get(model, L::presence_volume));
    out::print<"SURROUND VOLUME: %d\n">(get(model, L::surround_volume));
    out::print<"SURROUND BALANCE: %d\n">(get(model, L::surround_balance));
    const int ampl_mode = get(model, L::ampl_switch_mode);
    out::print<"AMPLIFICATION SWITCHES MODE: (%d) %s\n">(
        ampl_mode, label_of<L::ampl_switch_mode>(ampl_mode).text);
    out::print<"AMPLIFICATION INIT: INT %s - EXT1 %s - EXT2 %s\n">(word<L::ampl_init_int>(model),
                                                                   word<L::ampl_init_ext1>(model),
                                                                   word<L::ampl_init_ext2>(model));
    out::print<"EXTERNAL GENERAL VOLUME: %d\n">(get(model, L::ext_general_volume));
    out::print<"EXTERNAL REVERB VOLUME: %d\n">(get(model, L::ext_reverb_volume));
    out::print<"HEADPH VOLUME: %d\n">(get(model, L::headph_volume));
    for (int k = 0; k < sections; ++k) {
        out::print<"%s DIVISIONAL VOL: %d\n">(
            names[static_cast<std::size_t>(k)],
            get(model, L::divisional_vol, static_cast<std::size_t>(k)));
    }
    out::print<"ORCHESTRA VOLUME: %d\n">(get(model, L::orchestra_vol));
}

// The external outputs print in full whatever the keyboard count.
void print_external_outputs(const model_image& model) {
    out::print<"EXT OUT VOLUMES (including quorel1):">();
    for (std::size_t n = 0; n < L::ext_outs_vol.rows; ++n) {
        out::print<" %d">(get(model, L::ext_outs_vol, n));
    }
    out::print<" DANTE->">();
    for (std::size_t j = 0; j < L::dante_outs_vol.rows; ++j) {
        out::print<" %d">(get(model, L::dante_outs_vol, j));
    }
    out::print<"\n">();

    // n counts from 1 because it is the number printed; the row read is n - 1. Output #01 is
    // therefore row 0, and the last row is reached when n equals rows, which is why the test is <=
    // and not <.
    for (std::size_t n = 1; n <= L::ext_equalizer.rows; ++n) {
        out::print<"EXT OUT #%02d EQ:">(static_cast<int>(n));
        for (std::size_t i = 0; i < L::ext_equalizer.cols; ++i) {
            out::print<" %d">(get(model, L::ext_equalizer, n - 1, i));
        }
        out::print<"\n">();
    }

    out::print<"EXTOUT TYPE GENINS L_REV_INS R_REV_INS\n">();
    // The LSUB line takes element 0 of the two reverb insert arrays. It has no element in
    // ext_out_anti or ext_out_general_insert, so dashes fill those two columns.
    out::print<"  LSUB ---- ------ %9d %9d\n">(get(model, L::ext_out_l_rev_ins, 0),
                                               get(model, L::ext_out_r_rev_ins, 0));
    for (std::size_t n = 1; n <= L::ext_out_anti.rows; ++n) {
        // Two index bases meet here: the type and general insert of output n are at n - 1, but its
        // reverb inserts are at n, since element 0 there is LSUB's. Output 1 reads ext_out_anti 0
        // and ext_out_l_rev_ins 1. The reverb insert arrays therefore need one element more than
        // ext_out_anti.
        out::print<"    %2d %s %s %9d %9d\n">(
            static_cast<int>(n), word<L::ext_out_anti>(model, n - 1),
            label_of<L::ext_out_general_insert>(model, n - 1).text,
            get(model, L::ext_out_l_rev_ins, n), get(model, L::ext_out_r_rev_ins, n));
    }

    // Left open: the subwoofer heading's leading newline ends this line.
    out::print<"DANTE LAST 4 OUTS type:">();
    for (std::size_t j = 0; j < L::dante_last4_anti.rows; ++j) {
        out::print<" %s">(word<L::dante_last4_anti>(model, j));
    }
}

// Rows 0 to the signed count; a count past the arrays' seven elements reads
// the bytes that follow each array, all inside the image.
void print_extra_subwoofers(const model_image& model) {
    out::print<"\nEXTRA SUBWOOFERS (including quorel1): FREQ SLOPE FROM TO\n">();
    // The stored count acts as the index of the last row, not as a number of rows: 0 prints one
    // row, 2 prints rows 0, 1 and 2, and a negative value prints none, leaving the heading alone.
    const int count = get(model, L::ext_subwoofer_count);
    for (int i = 0; i <= count; ++i) {
        // The leading spaces are as wide as the heading's text before FREQ, and the field widths
        // 4, 5, 4 and 2 are the lengths of FREQ, SLOPE, FROM and TO. A reworded heading needs the
        // same change here to keep the columns aligned.
        out::print<"                                      %4d %5d %4d %2d\n">(
            byte_from_start<L::ext_subwoofer_freq>(model, i),
            byte_from_start<L::ext_subwoofer_slope>(model, i),
            byte_from_start<L::ext_subwoofer_from>(model, i),
            byte_from_start<L::ext_subwoofer_to>(model, i));
    }
}

void print_midi(const model_image& model, int sections, const section_name_table& names) {
    out::print<"\nMIDI:      TX_A TX_B  RX A_INIT B_INIT\n">();
    for (int k = 0; k < sections; ++k) {
        const auto e = static_cast<std::size_t>(k);
        // The name's width of 10 and the space after it cover the 11 characters of the heading
        // before TX_A, which lines the numbers up under their titles.
        out::print<"%10s %4d %4d %3d %6s %6s\n">(
            names[e], get(model, L::midi_tx_a, e), get(model, L::midi_tx_b, e),
            get(model, L::midi_rx, e), word<L::midi_a_init>(model, e),
            word<L::midi_b_init>(model, e));
    }
    out::print<"MIDI FILTERS: CC PG SX RT\n">();
    // Elements 0 to 3 of both filter fields stand in the heading's order, CC, PG, SX, RT. The
    // indexes are written out one by one, so the heading and the two lines must be changed
    // together.
    out::print<"          tx  %2s %2s %2s %2s\n">(
        word<L::midi_tx_filter>(model, 0), word<L::midi_tx_filter>(model, 1),
        word<L::midi_tx_filter>(model, 2), word<L::midi_tx_filter>(model, 3));
    out::print<"          rx  %2s %2s %2s %2s\n\n">(
        word<L::midi_rx_filter>(model, 0), word<L::midi_rx_filter>(model, 1),
        word<L::midi_rx_filter>(model, 2), word<L::midi_rx_filter>(model, 3));
}

// A router that is off does not show its second value.
void print_routers(const model_image& model) {
    constexpr int n = static_cast<int>(L::orch_router_first.rows); // as many as extin
    for (int i = 0; i < 2 * n; ++i) {
        // The orchestra's routers, then the external input's.
        const bool orchestra = i < n;
        // Position inside the group, which restarts at 0 for the external input. If n were 2, i =
        // 3 would give r = 1 and print as EXT IN ROUTER #2.
        const std::size_t r = static_cast<std::size_t>(i % n);
        const int first =
            orchestra ? get(model, L::orch_router_first, r) : get(model, L::extin_router_first, r);
        const int second = orchestra ? get(model, L::orch_router_second, r)
                                     : get(model, L::extin_router_second, r);
        // The first value alone decides whether the router is off; the second is read in either
        // case and dropped when it is.
        if (router_off(first)) {
            out::print<"%s ROUTER #%d: OFF\n">(orchestra ? "ORCHESTRA" : "EXT IN", i % n + 1);
        } else {
            out::print<"%s ROUTER #%d: %d - %d\n">(orchestra ? "ORCHESTRA" : "EXT IN", i % n + 1,
                                                   first, second);
        }
    }
}

void print_console(const model_image& model) {
    out::print<"\nMAIN PAGE AUTORETURN: %s\n">(word<L::main_page_autoreturn>(model));
    out::print<"ORCHESTRA COUPLER MODE: %s\n">(label_of<L::orchestra_coupler_mode>(model).text);
    out::print<"MIDI OUT COUPLER MODE: %s\n">(label_of<L::midi_out_coupler_mode>(model).text);
    out::print<"CRESCENDO ENABLE: %d\n">(get(model, L::crescendo_enable));
    out::print<"2nd CRESCENDO SUBIDX: %d\n">(get(model, L::crescendo2_subidx));

    // A value that names no page shows as its number.
    const int plus_minus = get(model, L::main_page_plus_minus);
    // main_page_of gives a null pointer for such a value, so the pointer is tested before it is
    // printed as text. Both branches end with the same blank line.
    if (const char* page = main_page_of(plus_minus)) {
        out::print<"MAIN PAGE +/-: %s\n\n">(page);
    } else {
        out::print<"MAIN PAGE +/-: %d\n\n">(plus_minus);
    }

    // Reversible j is type j + 1 of rev_type_names ("NORMAL" is no reversible).
    for (std::size_t j = 0; j < L::reversible_mode.rows; ++j) {
        out::print<"%s REVERSIBLE MODE: %s\n">(label(rev_type_names, static_cast<int>(j + 1)).text,
                                               word<L::reversible_mode>(model, j));
    }

    // quantity_of turns the stored value into the milliseconds shown. Only the result is printed
    // here, while the E.M. impulse line below gives the stored value as well.
    const int thumb_delay = get(model, L::thumb_pistons_delay);
    out::print<"\nTHUMB PISTONS DELAY: %d msec\n">(
        quantity_of<L::thumb_pistons_delay>(thumb_delay));
    out::print<"PHONE SENSE for EXT OUTS: %s\n">(word<L::phone_sense_ext_outs>(model));
    const int impulse = get(model, L::em_impulse);
    out::print<"E.M. IMPULSE: %d - %d msec\n">(impulse, quantity_of<L::em_impulse>(impulse));
    out::print<"DIVISIONAL MEM INVERSION WITH KEYB: %s\n">(
        word<L::divisional_mem_inversion>(model));
    out::print<"CRESCENDO SWITCH INIT: %s\n">(word<L::crescendo_switch_init>(model));
    out::print<"AUTO INTER CP ALL OFF: %s\n">(word<L::auto_inter_cp_all_off>(model));
    out::print<"UNISON OFF -> ALL 8 OFF: %s\n">(word<L::unison_off_all_8_off>(model));
    out::print<"PIPES CONF: %s\n">(label_of<L::pipes_conf>(model).text);
    out::print<"THUMB LEDS %s, FOOT LEDS %s\n">(word<L::thumb_leds>(model),
                                                word<L::foot_leds>(model));
    const int keyboard_type = get(model, L::keyboard_type);
    out::print<"KEYBOARD TYPE: %s (%d)\n">(label_of<L::keyboard_type>(keyboard_type).text,
                                           keyboard_type);
    out::print<"ADDITIONAL EXT OUTS RACKS: %d\n">(get(model, L::additional_ext_outs_racks));
    out::print<"TALVORIN MIDI PEDALBOARD RX CHAN: %d\n">(get(model, L::midi_pedalboard_rx_chan));
    out::print<"TALVORIN MIDISHOE CRESCENDO: %d\n">(get(model, L::midishoe_crescendo));
    out::print<"TALVORIN MIDISHOE EXPRESSION: %d\n">(get(model, L::midishoe_expression));
}

void print_dante(const model_image& model) {
    out::print<"DANTE EQ TYPE: %s\n\n">(word<L::dante_eq_type>(model));
    out::print<"DANTE_TDM_DO4 index: %d\n">(get(model, L::dante_tdm_do4_index));
    // A fixed line, printed whatever the model holds: this function reads the equalizer's type but
    // none of its data.
    out::print<"DANTE EQ DATA NOT DISPLAYED.\n">();
}

} // namespace

void print_sound_console_report(const model_image& model, int keyb_number,
                                const section_name_table& section_names) {
    // Limits the loops over sections to the layout's keyboard count. A smaller keyb_number is
    // kept, and 0 or less makes those loops print nothing, while the lines that are not per
    // section still appear.
    const int sections = std::min(keyb_number, static_cast<int>(L::keyboard_count));
    print_reverb_and_internal(model);
    print_volumes(model, sections, section_names);
    // This call must come directly before print_extra_subwoofers: it leaves its last line, DANTE
    // LAST 4 OUTS, without a line end, and the newline that opens the subwoofer heading closes it.
    // Anything printed between the two would land on that line.
    print_external_outputs(model);
    print_extra_subwoofers(model);
    print_midi(model, sections, section_names);
    print_routers(model);
    print_console(model);
    print_dante(model);
}

} // namespace organdump
