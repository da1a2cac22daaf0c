// Writes the bundled demo organ: a plausible three-manual organ model built
// from named fields, for trying the tool without an instrument at hand.
//
//   demo_organ OUTDIR      writes OUTDIR/demo_organ.bin, and beside it
//                          OUTDIR/demo_timbre_map.txt and OUTDIR/timbres/
#include "demo_timbres.hpp"
#include "model/model.hpp"
#include "model/voice.hpp"
#include "output_files.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace organdump;
namespace L = organdump::layout;
using organdump::tools::write_file;

// Fills a zeroed model image with the settings and voices of an invented organ, then writes it to
// disk together with a timbre map and its timbres. main passes one model_image by reference
// through header, tuning_and_keyboards, sound_and_console and voices, so whatever none of them
// puts stays zero. The first three write separate groups of global settings and do not read each
// other's values. The voice part does depend on order: empty_voices marks each stop as unused,
// after which the functions for each keyboard fill their stops through pm_voice, single_voice and
// dual_voice.
void header(model_image& m) {
    put_text(m, L::model_name, "St. Cecilia");
    put_text(m, L::model_subname, "III/P");
    put(m, L::version_word, std::uint32_t{0x00012A05});
    // The bytes are unsigned because most of them have bit 7 set; they go in one at a time, in
    // array order.
    const std::uint8_t scope[6] = {0xDF, 0xFF, 0x37, 0xFF, 0xFD, 0x07};
    for (std::size_t i = 0; i < 6; ++i) {
        put(m, L::scope_bits, i, scope[i]);
    }
}

// Values are cast to the exact width of their field before each put, since arithmetic on size_t or
// int gives a wider type.
void tuning_and_keyboards(model_image& m) {
    // Keyboards 1 to 3 get four tremulants each, while keyboard 0 keeps zeros. Depth runs 40, 45,
    // 50, 55 over t, speed is 58, 61 or 64 by keyboard, and shape alternates between 0 and 1.
    for (std::size_t k = 1; k < 4; ++k) {
        for (std::size_t t = 0; t < 4; ++t) {
            put(m, L::trem_depth, k, t, static_cast<std::int8_t>(40 + 5 * t));
            put(m, L::trem_speed, k, t, static_cast<std::int8_t>(55 + 3 * k));
            put(m, L::trem_ampli, k, t, static_cast<std::int8_t>(30 + 10 * t));
            put(m, L::trem_shape, k, t, static_cast<std::int8_t>(t % 2));
        }
    }
    // The number and the frequency agree when it counts tenths of a cent from 440 Hz: 100 is 10
    // cents, and 440 * 2^(10 / 1200) = 442.55.
    put(m, L::pitch, std::int16_t{100}); // 442.55 Hz
    const std::int16_t werckmeister[12] = {0,    -98, -78, -59,  -98, 20,
                                           -117, -39, -78, -117, -39, -78};
    for (std::size_t i = 0; i < 12; ++i) {
        put(m, L::temperament_custom, 0, i, werckmeister[i]);
        // The second table alternates -25 and 25, starting with -25 at index 0.
        put(m, L::temperament_custom, 1, i, static_cast<std::int16_t>(i % 2 ? 25 : -25));
    }
    put(m, L::temperament_idx, std::int8_t{2});
    put(m, L::temperament_basekey, std::int8_t{9});
    put(m, L::ensemble, std::int8_t{3});
    put(m, L::windmodel, std::int8_t{3});
    put(m, L::airpressure, std::int8_t{72});
    for (std::size_t k = 0; k < 8; ++k) {
        put(m, L::keyb_windmodel, k, static_cast<std::int8_t>(k < 4 ? k % 3 : 0));
        // min needs its type spelled out because k is a size_t and 6 an int. The result is -1 for
        // keyboard 0, then 1 to 6, with keyboard 7 held at 6. The -1 becomes a huge size_t inside
        // the conditional, and the cast to a signed byte turns it back into -1.
        put(m, L::enc_map, k, static_cast<std::int8_t>(k == 0 ? -1 : std::min<std::size_t>(k, 6)));
        // Keyboard 2 alone gets a switch mapping and the larger swell box settings here; the
        // others take -1 and the low table indexes.
        put(m, L::sws_map, k, static_cast<std::int8_t>(k == 2 ? 1 : -1));
        put(m, L::swellbox_steps_idx, k, static_cast<std::int8_t>(k == 2 ? 3 : 1));
        put(m, L::swellbox_range_table_idx, k, static_cast<std::int8_t>(k == 2 ? 4 : 0));
        put(m, L::swellbox_filter_table_idx, k, static_cast<std::int8_t>(k == 2 ? 2 : 0));
    }
    put(m, L::keyb_inv_on, std::uint8_t{1});
    // Keyboards 1 and 2 name each other, so the inversion is a swap.
    put(m, L::keyb_inv_target, 1, std::int8_t{2});
    put(m, L::keyb_inv_target, 2, std::int8_t{1});
    put(m, L::pist_comb, std::int8_t{3});
    put(m, L::pist_comb_keyb, 1, std::int8_t{1});
    put(m, L::tracker_touch, std::int8_t{2});
    for (std::size_t p = 0; p < 6; ++p) {
        // Index 0 takes curve 0 with value 64, and the other five take -2 with value 0.
        put(m, L::dyn_curve, p, static_cast<std::int8_t>(p == 0 ? 0 : -2));
        put(m, L::dyn_val, p, static_cast<std::int8_t>(p == 0 ? 64 : 0));
    }
    put(m, L::short_octave, 0, std::int8_t{0});
    put(m, L::sostenuto, 0, std::int8_t{1});
    put(m, L::ap_mode, std::int8_t{-1});
    put(m, L::organ_solo_from, std::int8_t{1});
    put(m, L::organ_solo_to, std::int8_t{0});
    put(m, L::organ_solo_note, std::int8_t{55});
    put(m, L::organ_solo_mode, std::int8_t{1});
}

// Fills the audio, MIDI and console settings. Entries past the ones the demo uses are mostly
// written as an explicit 0 or -1, so each loop covers its whole index range.
void sound_and_console(model_image& m) {
    put(m, L::reverb_number, std::int8_t{2});
    put(m, L::reverb_mode, std::int8_t{1});
    put(m, L::reverb_amount, 2, std::int8_t{45});
    put(m, L::reverb_er, 2, std::int8_t{12});
    put(m, L::reverb_dg, 2, std::int8_t{-3});
    put(m, L::int_subwoofer_vol_comp, std::int8_t{-2});
    const std::int8_t eq[5] = {2, 0, -1, 0, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        put(m, L::int_equalizer, i, eq[i]);
    }
    put(m, L::master_vol_pot_link, std::int8_t{1});
    put(m, L::reverb_vol_pot_link, std::int8_t{0});
    put(m, L::master_volume, std::int8_t{90});
    put(m, L::presence_volume, std::int8_t{40});
    put(m, L::surround_volume, std::int8_t{35});
    put(m, L::surround_balance, std::int8_t{-5});
    put(m, L::ampl_switch_mode, std::int8_t{4});
    put(m, L::ampl_init_int, std::uint8_t{1});
    put(m, L::ampl_init_ext1, std::uint8_t{1});
    put(m, L::ext_general_volume, std::int8_t{80});
    put(m, L::ext_reverb_volume, std::int8_t{60});
    put(m, L::headph_volume, std::int8_t{50});
    for (std::size_t k = 0; k < 8; ++k) {
        // The four keyboards in use get 100, 95, 90 and 85, and the rest 0.
        put(m, L::divisional_vol, k, static_cast<std::int8_t>(k < 4 ? 100 - 5 * k : 0));
        put(m, L::midi_tx_a, k, static_cast<std::int8_t>(k + 1));
        // The second transmit channel continues from the first set at 9 to 12 for keyboards 0 to
        // 3; -1 marks the others, since 0 would look like a value.
        put(m, L::midi_tx_b, k, static_cast<std::int8_t>(k < 4 ? k + 9 : -1));
        put(m, L::midi_rx, k, static_cast<std::int8_t>(k + 1));
        // The comparison itself is the value: 1 for the first four keyboards and 0 for the rest.
        put(m, L::midi_a_init, k, static_cast<std::int8_t>(k < 4));
    }
    put(m, L::orchestra_vol, std::int8_t{70});
    // These three arrays are filled for 29 entries, but the arrays in the next loop for 28, so the
    // two loops cannot be merged as they stand.
    for (std::size_t n = 0; n < 29; ++n) {
        put(m, L::ext_outs_vol, n, static_cast<std::int8_t>(n < 8 ? 100 : 0));
        put(m, L::ext_out_l_rev_ins, n, static_cast<std::int8_t>(n < 8 ? n % 3 : 0));
        // The right insert is one step ahead of the left, so the two differ on each of the first
        // eight outputs: output 0 has 0 and 1, output 2 has 2 and 0.
        put(m, L::ext_out_r_rev_ins, n, static_cast<std::int8_t>(n < 8 ? (n + 1) % 3 : 0));
    }
    for (std::size_t n = 0; n < 28; ++n) {
        // Band 2 is the one band written; the other bands stay at zero.
        put(m, L::ext_equalizer, n, 2, static_cast<std::int8_t>(n < 8 ? 1 : 0));
        put(m, L::ext_out_anti, n, static_cast<std::int8_t>(n >= 4 && n < 8));
        put(m, L::ext_out_general_insert, n, static_cast<std::int8_t>(n < 8 ? n % 4 : 0));
    }
    for (std::size_t j = 0; j < 4; ++j) {
        put(m, L::dante_outs_vol, j, std::int8_t{90});
        put(m, L::dante_last4_anti, j, static_cast<std::int8_t>(j >= 2));
    }
    put(m, L::ext_subwoofer_count, std::int8_t{1});
    for (std::size_t i = 0; i < 2; ++i) {
        // The two entries get 80 and 100, with upper ends 4 and 5 below.
        put(m, L::ext_subwoofer_freq, i, static_cast<std::int8_t>(80 + 20 * i));
        put(m, L::ext_subwoofer_slope, i, std::int8_t{12});
        put(m, L::ext_subwoofer_from, i, std::int8_t{1});
        put(m, L::ext_subwoofer_to, i, static_cast<std::int8_t>(4 + i));
    }
    const std::uint8_t tx_filter[4] = {1, 1, 0, 0};
    const std::uint8_t rx_filter[4] = {1, 1, 1, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        put(m, L::midi_tx_filter, i, tx_filter[i]);
        put(m, L::midi_rx_filter, i, rx_filter[i]);
    }
    put(m, L::orch_router_first, 0, std::int8_t{2});
    put(m, L::orch_router_second, 0, std::int8_t{3});
    put(m, L::orch_router_first, 1, std::int8_t{-1});
    put(m, L::extin_router_first, 0, std::int8_t{-1});
    put(m, L::extin_router_first, 1, std::int8_t{0});
    put(m, L::extin_router_second, 1, std::int8_t{1});
    put(m, L::main_page_autoreturn, std::int8_t{1});
    put(m, L::orchestra_coupler_mode, std::int8_t{1});
    put(m, L::midi_out_coupler_mode, std::int8_t{2});
    put(m, L::crescendo_enable, std::int8_t{1});
    put(m, L::crescendo2_subidx, std::int8_t{0});
    put(m, L::main_page_plus_minus, std::int8_t{4});
    put(m, L::reversible_mode, 1, std::int8_t{1});
    put(m, L::thumb_pistons_delay, std::int8_t{25});
    put(m, L::phone_sense_ext_outs, std::uint8_t{1});
    put(m, L::em_impulse, std::int8_t{3});
    put(m, L::crescendo_switch_init, std::uint8_t{1});
    put(m, L::pipes_conf, std::int8_t{2});
    put(m, L::thumb_leds, std::uint8_t{1});
    put(m, L::foot_leds, std::uint8_t{1});
    put(m, L::keyboard_type, std::int8_t{1});
    put(m, L::additional_ext_outs_racks, std::int8_t{1});
    put(m, L::midi_pedalboard_rx_chan, std::int8_t{16});
    put(m, L::midishoe_crescendo, std::int8_t{11});
    put(m, L::midishoe_expression, std::int8_t{7});
    put(m, L::dante_eq_type, std::uint8_t{1});
    put(m, L::dante_tdm_do4_index, std::int8_t{3});
}

// ---- Voices -----------------------------------------------------------------
namespace V = organdump::layout::voice;

// Panning of a stop on one external output: ext_pan, ext_pan_from, ext_pan_to.
struct ext_panning {
    // The type decides how the other two numbers are read: 7 is POLY and 9 is OFF, and both print
    // fixed texts instead of a range.
    std::int8_t type;
    std::int8_t from;
    std::int8_t to;
};

// Type 9 has to be stored explicitly, because a zero byte is a different panning type.
constexpr ext_panning ext_off{9, 0, 0};

// What a PM stop needs, with defaults so that a call names just what differs. Callers use
// designated initializers, which must follow the declaration order, so moving a member breaks
// them. The first three members have no default and would become 0 if left out.
struct pm_voice_spec {
    std::int8_t id_num;
    int low_note; // note numbers; the record stores them minus 30
    int high_note;
    // NONE is 4 and not 0, so a stop that passes 0 asks for a real entry.
    std::int8_t canc_type = 4; // NONE
    std::int8_t rev_type = 0;
    std::int8_t cp_pol = 0;
    // An int with -1 as its marker, which pm_voice replaces by the stop's own index.
    int ens_link = -1; // -1: the stop itself
    std::int8_t volume = 100;
    std::int8_t attack = 0;
    std::int8_t character = 0;
    std::int8_t noise = 0;
    std::int8_t cel_type = 0;
    std::int8_t cel_depth = 0;
    std::int8_t int_pan = 0;
    // A stop that leaves ext_1 out is still panned on the first external output, while ext_2
    // defaults to off.
    ext_panning ext_1 = {2, 1, 8};
    ext_panning ext_2 = ext_off;
};

// The three values sit in separate arrays outside the voice record, so all of them must be put at
// the same output and stop index to stay together.
void ext_pan_of(model_image& m, int o, int k, int s, ext_panning p) {
    const std::size_t o_index = static_cast<std::size_t>(o);
    put(m, L::ext_pan, o_index, stop_index(k, s), p.type);
    put(m, L::ext_pan_from, o_index, stop_index(k, s), p.from);
    put(m, L::ext_pan_to, o_index, stop_index(k, s), p.to);
}

// Writes what each kind of voice shares. Keyboard 0 refers to swell keyboard 1, and the others to
// themselves. The two NONE values are needed because the image starts at zero, which is another
// entry.
void common_voice(model_image& m, int k, int s, std::uint8_t kind, std::int8_t id) {
    put_voice(m, k, s, V::voice_kind, kind);
    put_voice(m, k, s, V::id_num, id);
    put_voice(m, k, s, V::swl_keyb, static_cast<std::int8_t>(k == 0 ? 1 : k));
    put_voice(m, k, s, V::canc_type, std::int8_t{4});  // NONE
    put_voice(m, k, s, V::appel_type, std::int8_t{4}); // NONE
}

// Spreads one specification over the whole record of a PM stop and its panning arrays. Fields with
// three elements are derived from a single number, with small differences so that the elements can
// be told apart in a dump.
void pm_voice(model_image& m, int k, int s, const pm_voice_spec& v) {
    // Byte 2 of the signature word is voice_kind, 0 for a PM voice.
    put_voice(m, k, s, V::signature, std::int32_t{0x01002A00} + v.id_num);
    // Must come after the signature, whose four bytes include voice_kind, and before canc_type
    // below, which replaces the NONE stored here. For id 10 the signature bytes are 0A 2A 00 01,
    // so byte 2 is already 0.
    common_voice(m, k, s, 0, v.id_num);
    put_voice(m, k, s, V::rev_type, v.rev_type);
    put_voice(m, k, s, V::canc_type, v.canc_type);
    put_voice(m, k, s, V::cp_pol, std::int32_t{v.cp_pol});
    // Notes are stored less 30 so that they fit the field's scale: 36 becomes 6 and 96 becomes 66.
    // A dump adds the 30 again.
    put_voice(m, k, s, V::note_range_from, static_cast<std::int8_t>(v.low_note - 30));
    put_voice(m, k, s, V::note_range_to, static_cast<std::int8_t>(v.high_note - 30));
    // Keyboard 0 uses index 0, and on the other keyboards even stops use 1 and odd stops 2.
    put_voice(m, k, s, V::trem_idx, static_cast<std::int8_t>(k == 0 ? 0 : 1 + s % 2));
    put_voice(m, k, s, V::trem_sens, std::int8_t{64});
    put_voice(m, k, s, V::swl_range_from, static_cast<std::int8_t>(v.low_note - 30));
    put_voice(m, k, s, V::swl_range_to, static_cast<std::int8_t>(v.high_note - 30));
    put_voice(m, k, s, V::ens_resc, static_cast<std::int8_t>(s % 3));
    // A link that is not given becomes the stop's own index, so stop 3 without a link stores 3.
    put_voice(m, k, s, V::ens_link, static_cast<std::int8_t>(v.ens_link < 0 ? s : v.ens_link));
    put_voice(m, k, s, V::airp_type, std::int8_t{0});
    // A volume of 100 gives 100, 96 and 90. The template argument selects the element.
    put_voice<0>(m, k, s, V::volumes, v.volume);
    put_voice<1>(m, k, s, V::volumes, static_cast<std::int8_t>(v.volume - 4));
    put_voice<2>(m, k, s, V::volumes, static_cast<std::int8_t>(v.volume - 10));
    put_voice<0>(m, k, s, V::attacks, v.attack);
    put_voice<1>(m, k, s, V::attacks, v.attack);
    // The third element is two higher: an attack of -3 gives -3, -3 and -1.
    put_voice<2>(m, k, s, V::attacks, static_cast<std::int8_t>(v.attack + 2));
    put_voice<0>(m, k, s, V::characters, v.character);
    // A character of 12 gives 12, 13 and 11.
    put_voice<1>(m, k, s, V::characters, static_cast<std::int8_t>(v.character + 1));
    put_voice<2>(m, k, s, V::characters, static_cast<std::int8_t>(v.character - 1));
    put_voice<0>(m, k, s, V::noises, v.noise);
    put_voice<1>(m, k, s, V::noises, v.noise);
    // Integer division drops the fraction: a noise of 10 gives 10, 10 and 5 here, and 2 for
    // harmnoise below.
    put_voice<2>(m, k, s, V::noises, static_cast<std::int8_t>(v.noise / 2));
    put_voice(m, k, s, V::aeolian, std::int8_t{0});
    put_voice(m, k, s, V::cel_type, v.cel_type);
    put_voice(m, k, s, V::cel_depth, v.cel_depth);
    put_voice(m, k, s, V::harmnoise, static_cast<std::int8_t>(v.noise / 4));
    // Cycles through -1, 0, 1 and 2 along the stops of a keyboard.
    put_voice(m, k, s, V::reldetune, static_cast<std::int8_t>(s % 4 - 1));
    put_voice(m, k, s, V::freqskew, std::int8_t{0});
    // Division rounds towards zero, so a character of -1 gives 0 and -4 gives -2.
    put_voice(m, k, s, V::mixbrill, static_cast<std::int8_t>(v.character / 2));
    // Tied to canc_type 1, so changing that type on a stop changes this field as well.
    put_voice(m, k, s, V::ranks_swirl, static_cast<std::int8_t>(v.canc_type == 1 ? 3 : 0));
    put(m, L::int_pan, stop_index(k, s), v.int_pan);
    ext_pan_of(m, 0, k, s, v.ext_1);
    ext_pan_of(m, 1, k, s, v.ext_2);
}

// One orchestral sound, filled by position in the voice functions, so the member order is part of
// each call. pg is unsigned because program bytes may have bit 7 set, as 0xAF does.
struct orch_sound {
    std::uint8_t pg;
    std::int8_t vol;
    std::int8_t bri;
    std::int8_t oct;
    std::int8_t sus;
    std::int8_t pan;
};

// Puts its sound into the slots ending in _0. These share bytes with PM fields (vol_0 is the byte
// of note_range_from), so a stop should get either this or pm_voice, not both. Panning arrays are
// left alone, so the external outputs stay off as empty_voices set them.
void single_voice(model_image& m, int k, int s, std::int8_t id, orch_sound a) {
    common_voice(m, k, s, 1, id);
    put_voice(m, k, s, V::pg_0, a.pg);
    put_voice(m, k, s, V::vol_0, a.vol);
    put_voice(m, k, s, V::bri_0, a.bri);
    put_voice(m, k, s, V::oct_0, a.oct);
    put_voice(m, k, s, V::sus_0, a.sus);
    put_voice(m, k, s, V::pan_0, a.pan);
}

// A layer (kind 3) or a split (any other kind but 0 and 1) of two sounds.
void dual_voice(model_image& m, int k, int s, std::uint8_t kind, std::int8_t id, orch_sound a,
                orch_sound b, std::int8_t split_note) {
    // Stores the first sound and the common fields, but also sets the kind to 1; the next line
    // therefore has to follow it, or the stop would remain a single voice.
    single_voice(m, k, s, id, a);
    put_voice(m, k, s, V::voice_kind, kind);
    put_voice(m, k, s, V::pg_1, b.pg);
    put_voice(m, k, s, V::vol_1, b.vol);
    put_voice(m, k, s, V::bri_1, b.bri);
    put_voice(m, k, s, V::oct_1, b.oct);
    put_voice(m, k, s, V::sus_1, b.sus);
    put_voice(m, k, s, V::pan_1, b.pan);
    // The split note is stored as it is, without the 30 taken off PM ranges: 67 stays 67. Layers
    // pass 0.
    put_voice(m, k, s, V::split_note, split_note);
}

// Every stop starts without a voice; the dumped keyboards then get theirs.
void empty_voices(model_image& m) {
    // A zeroed record would have id_num 0 and kind 0, which classifies as a PM voice, so all 256
    // stops need the -1. Panning type 9 is set for the same reason, as 0 is not off.
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            put_voice(m, k, s, V::id_num, std::int8_t{-1});
            put(m, L::ext_pan, 0, stop_index(k, s), std::int8_t{9});
            put(m, L::ext_pan, 1, stop_index(k, s), std::int8_t{9});
        }
    }
}

// The pedal spans 32 notes and the manuals 61, both ends included. Stored less 30, they are 6 to
// 37 and 6 to 66.
constexpr int pedal_low = 36, pedal_high = 67;   // C_2 to G_4
constexpr int manual_low = 36, manual_high = 96; // C_2 to C_7

void pedal_voices(model_image& m) {
    const ext_panning poly{7, 3, 2}; // POLY 5 on SPK 04
    pm_voice(m, 0, 0,
             {.id_num = 10,
              .low_note = pedal_low,
              .high_note = pedal_high,
              .volume = 96,
              .character = -4,
              .int_pan = 9,
              .ext_1 = poly});
    pm_voice(m, 0, 1,
             {.id_num = 11,
              .low_note = pedal_low,
              .high_note = pedal_high,
              .volume = 92,
              .attack = 2,
              .character = 3,
              .noise = 6,
              .int_pan = 6});
    // This stop and the two after it link to stop 1 as their ensemble, while stops 0, 1 and 5 link
    // to themselves.
    pm_voice(m, 0, 2,
             {.id_num = 12,
              .low_note = pedal_low,
              .high_note = pedal_high,
              .ens_link = 1,
              .volume = 88,
              .character = 5,
              .noise = 4,
              .int_pan = 6});
    pm_voice(m, 0, 3,
             {.id_num = 13,
              .low_note = pedal_low,
              .high_note = pedal_high,
              .ens_link = 1,
              .volume = 80,
              .character = 8,
              .noise = 4,
              .int_pan = 4});
    // canc_type 1 also makes pm_voice store a ranks_swirl of 3. This is the one pedal stop with
    // panning on the second external output.
    pm_voice(m, 0, 4,
             {.id_num = 14,
              .low_note = pedal_low,
              .high_note = pedal_high,
              .canc_type = 1,
              .cp_pol = 1,
              .ens_link = 1,
              .volume = 84,
              .character = 10,
              .noise = 8,
              .int_pan = 5,
              .ext_2 = {3, 2, 6}});
    pm_voice(m, 0, 5,
             {.id_num = 15,
              .low_note = pedal_low,
              .high_note = pedal_high,
              .canc_type = 0,
              .rev_type = 2,
              .volume = 98,
              .attack = -3,
              .character = 12,
              .noise = 10,
              .int_pan = 10});
    // Links to stop 5, so the last two PM stops of the pedal form an ensemble of their own.
    pm_voice(m, 0, 6,
             {.id_num = 16,
              .low_note = pedal_low,
              .high_note = pedal_high,
              .canc_type = 0,
              .ens_link = 5,
              .volume = 94,
              .attack = -2,
              .character = 14,
              .noise = 8,
              .int_pan = 10});
    single_voice(m, 0, 7, 40, {0xAF, 90, 64, 0, 20, 0}); // program 2F, bit 7 set
}

// Derives ten PM stops from the loop index and the three tables, whose length must match the loop
// bound, then adds a layer as stop 10.
void great_voices(model_image& m) {
    const int ids[10] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    // 4 is NONE; the two stops with 1 also get a ranks_swirl.
    const std::int8_t canc[10] = {4, 4, 4, 4, 4, 4, 4, 1, 1, 0};
    const std::int8_t pan[10] = {0, 0, 2, 1, 3, 4, 5, 6, 6, 10};
    for (int s = 0; s < 10; ++s) {
        pm_voice(m, 1, s,
                 {.id_num = static_cast<std::int8_t>(ids[s]),
                  .low_note = manual_low,
                  .high_note = manual_high,
                  .canc_type = canc[s],
                  .cp_pol = static_cast<std::int8_t>(s == 8 ? 2 : 0),
                  .ens_link = s >= 3 && s <= 7 ? 1 : -1,
                  .volume = static_cast<std::int8_t>(100 - 2 * s),
                  .attack = static_cast<std::int8_t>(s % 3),
                  .character = static_cast<std::int8_t>(2 * s),
                  .noise = static_cast<std::int8_t>(s + 2),
                  .int_pan = pan[s],
                  .ext_1 = s == 9 ? ext_panning{7, 0, 0} : ext_panning{2, 1, 8},
                  .ext_2 = s == 9 ? ext_panning{8, 1, 2} : ext_off});
    }
    // Strings layered with a choir.
    dual_voice(m, 1, 10, 3, 50, {48, 80, 60, 0, 40, -20}, {52, 70, 55, 0, 60, 20}, 0);
}

void swell_voices(model_image& m) {
    pm_voice(m, 2, 0,
             {.id_num = 30,
              .low_note = manual_low,
              .high_note = manual_high,
              .volume = 90,
              .int_pan = 3});
    pm_voice(m, 2, 1,
             {.id_num = 31,
              .low_note = manual_low,
              .high_note = manual_high,
              .volume = 82,
              .character = 6,
              .noise = 3,
              .int_pan = 2});
    // The one stop here whose range starts higher: note 48 is stored as 18. It links to stop 1 and
    // is the only demo stop with a cel_type and cel_depth.
    pm_voice(m, 2, 2,
             {.id_num = 32,
              .low_note = 48,
              .high_note = manual_high,
              .ens_link = 1,
              .volume = 80,
              .character = 6,
              .noise = 3,
              .cel_type = 2,
              .cel_depth = 24,
              .int_pan = 8});
    pm_voice(m, 2, 3,
             {.id_num = 33,
              .low_note = manual_low,
              .high_note = manual_high,
              .volume = 86,
              .character = 4,
              .noise = 5,
              .int_pan = 7});
    pm_voice(m, 2, 4,
             {.id_num = 34,
              .low_note = manual_low,
              .high_note = manual_high,
              .volume = 84,
              .noise = 2,
              .int_pan = 1});
    pm_voice(m, 2, 5,
             {.id_num = 35,
              .low_note = manual_low,
              .high_note = manual_high,
              .ens_link = 4,
              .volume = 76,
              .character = 3,
              .int_pan = 4});
    // Both external outputs take type 7 with the same numbers, which gives a dump a POLY entry on
    // each.
    pm_voice(m, 2, 6,
             {.id_num = 36,
              .low_note = manual_low,
              .high_note = manual_high,
              .canc_type = 0,
              .rev_type = 0,
              .volume = 88,
              .attack = -1,
              .character = 9,
              .noise = 6,
              .int_pan = 11,
              .ext_1 = {7, 5, 1},
              .ext_2 = {7, 5, 1}});
    pm_voice(m, 2, 7,
             {.id_num = 37,
              .low_note = manual_low,
              .high_note = manual_high,
              .canc_type = 0,
              .volume = 96,
              .attack = -3,
              .character = 13,
              .noise = 9,
              .int_pan = 10});
    // Double bass below G_4 (note 67), piano from there on.
    dual_voice(m, 2, 8, 5, 51, {32, 95, 50, -1, 30, 0}, {0, 85, 70, 0, 90, 0}, 67);
    single_voice(m, 2, 9, 52, {46, 75, 64, 0, 100, 30}); // harp
}

// Six PM stops that vary the panning, then three dual voices. The first external output takes
// types 0 to 5 in turn, so the ordinary range types appear next to the POLY and OFF of the other
// keyboards.
void choir_voices(model_image& m) {
    const std::int8_t volume[6] = {84, 80, 78, 74, 70, 86};
    // Stop 0 has character -2, giving elements -2, -1 and -3. Odd stops get POLY on the second
    // output and even stops get it off.
    for (int s = 0; s < 6; ++s) {
        pm_voice(m, 3, s,
                 {.id_num = static_cast<std::int8_t>(60 + s),
                  .low_note = manual_low,
                  .high_note = manual_high,
                  .canc_type = static_cast<std::int8_t>(s == 5 ? 0 : 4),
                  .rev_type = static_cast<std::int8_t>(s == 5 ? 1 : 0),
                  .ens_link = s == 4 ? 2 : -1,
                  .volume = volume[s],
                  .character = static_cast<std::int8_t>(s - 2),
                  .noise = static_cast<std::int8_t>(2 * s),
                  .int_pan = static_cast<std::int8_t>(s),
                  .ext_1 = {static_cast<std::int8_t>(s), static_cast<std::int8_t>(s + 1), 12},
                  .ext_2 = s % 2 ? ext_panning{7, static_cast<std::int8_t>(s), 3} : ext_off});
    }
    // Cello below C_4, flute above; a choir layered with a vibraphone; a
    // split whose kind is neither 2 nor 5 is a split all the same.
    dual_voice(m, 3, 6, 2, 70, {42, 88, 58, -1, 50, -10}, {73, 80, 66, 1, 30, 10}, 60);
    dual_voice(m, 3, 7, 3, 71, {53, 72, 50, 0, 70, 0}, {11, 60, 80, 1, 90, 0}, 0);
    dual_voice(m, 3, 8, 255, 72, {33, 90, 45, -1, 20, 0}, {26, 78, 72, 0, 60, 15}, 55);
}

// empty_voices must come first: it writes id_num and panning on each stop, so a later call would
// erase the voices. Keyboards 4 to 7 keep their empty stops.
void voices(model_image& m) {
    empty_voices(m);
    pedal_voices(m);
    great_voices(m);
    swell_voices(m);
    choir_voices(m);
}

} // namespace

int main(int argc, char** argv) {
    // An argument that starts with '-' is an option mistyped as a folder
    // (demo_organ --help once wrote the demo into a folder named "--help").
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "Usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The braces zero the image, which the builders rely on for the fields they do not write.
    model_image model{};
    header(model);
    tuning_and_keyboards(model);
    sound_and_console(model);
    voices(model);
    // The folder has to exist before the file is written, and the short circuit skips the write
    // when it cannot be made.
    if (!organdump::tools::make_dir(dir) ||
        !write_file(dir + "/demo_organ.bin", model.data(), model.size())) {
        std::printf("cannot write %s/demo_organ.bin\n", dir.c_str());
        return 1;
    }
    // Runs after the model is on disk, so a failure here returns 1 but leaves demo_organ.bin in
    // place.
    if (!demo::write_demo_timbres(dir)) {
        std::printf("cannot write the timbre map and timbres in %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
