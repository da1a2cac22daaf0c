// Layout of the organ model image, in file order.
//
// Every field the tool reads is declared here once, by name, with its element
// type, its offset and (for arrays) its shape. The accessors of model.hpp take
// these descriptors; none of them casts the image to a struct. The
// static_asserts at the end prove that every element of every field lies in
// the image and in its region, and that the table is in offset order.
#pragma once

#include "model/image.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace organdump::layout {

// A field of N0 x N1 elements of type T. Element (i, j) lies at
// offset + i * row_stride + j * col_stride; a 1-D array uses i only.
template <typename T, std::size_t N0 = 1, std::size_t N1 = 1> struct field {
    using value_type = T;
    static constexpr std::size_t rows = N0;
    static constexpr std::size_t cols = N1;
    std::size_t offset;
    std::size_t row_stride = sizeof(T) * N1;
    std::size_t col_stride = sizeof(T);

    constexpr std::size_t element_offset(std::size_t i, std::size_t j = 0) const {
        return offset + i * row_stride + j * col_stride;
    }
    // One past the last byte of the last element.
    constexpr std::size_t end() const { return element_offset(N0 - 1, N1 - 1) + sizeof(T); }
};

// A text field of `width` bytes holding a zero-terminated string.
struct text_field {
    std::size_t offset;
    std::size_t width;
    constexpr std::size_t end() const { return offset + width; }
};

using i8 = std::int8_t;
using u8 = std::uint8_t;
using i16 = std::int16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

inline constexpr std::size_t keyboard_count = 8;
inline constexpr std::size_t phys_keyboard_count = 6;
inline constexpr std::size_t stops_per_keyboard = 32;
inline constexpr std::size_t stop_count = keyboard_count * stops_per_keyboard;

// ---- Regions -------------------------------------------------------------
inline constexpr std::size_t header_offset = 0;
inline constexpr std::size_t header_size = 24;
inline constexpr std::size_t voice_record_size = 192;
inline constexpr std::size_t voice_area_offset = header_offset + header_size;
inline constexpr std::size_t voice_area_size = stop_count * voice_record_size;
inline constexpr std::size_t global_area_offset = voice_area_offset + voice_area_size;
inline constexpr std::size_t per_stop_arrays_offset = 50091;
inline constexpr std::size_t per_stop_arrays_size = 7 * stop_count;
inline constexpr std::size_t per_stop_arrays_end = per_stop_arrays_offset + per_stop_arrays_size;

static_assert(voice_area_offset == 24);
static_assert(global_area_offset == 49176);
static_assert(per_stop_arrays_end == 51883);
static_assert(per_stop_arrays_end <= model_size);

// ---- model_header (0 to 23) ----------------------------------------------
//                                                  offset
inline constexpr field<u32> version_word{0};
inline constexpr field<u8, 6> scope_bits{8};

// ---- Voice area (24 to 49175) --------------------------------------------
// 8 keyboards x 32 stops of one 192-byte voice record each, keyboard 0 first;
// record (k, s) starts at 24 + 6144 k + 192 s.
inline constexpr std::size_t keyboard_voices_size = stops_per_keyboard * voice_record_size;
inline constexpr field<u8, keyboard_count, keyboard_voices_size> voice_area{voice_area_offset};

constexpr std::size_t voice_record_offset(std::size_t k, std::size_t s) {
    return voice_area_offset + k * keyboard_voices_size + s * voice_record_size;
}

// The fields of one voice record, at offsets relative to the record's start.
// Bytes 0 to 11 are common to every voice, except that a PM voice reads bytes
// 0 to 3 as one word where an orchestra voice reads its program numbers;
// bytes 12 to 191 differ between PM and orchestra voices. The unused_ rows
// are the bytes that the tool keeps but does not interpret.
namespace voice {

inline constexpr field<u8, voice_record_size> record_bytes{0};

// Common to every voice.
inline constexpr field<u8> voice_kind{2}; // 0 PM, 1 single, 3 layer, others split
inline constexpr field<u8> unused_3{3};
inline constexpr field<i8> id_num{4}; // -1: no voice
inline constexpr field<i8> swl_keyb{5};
inline constexpr field<u8> unused_6{6};
inline constexpr field<i8> rev_type{7};
inline constexpr field<i8> canc_type{8};
inline constexpr field<i8> appel_type{9};
inline constexpr field<u8, 2> unused_10{10};

// PM voice (voice_kind 0). Note numbers are stored minus 30.
inline constexpr field<i32> signature{0};
inline constexpr field<i32> cp_pol{12};
inline constexpr field<i8> note_range_from{16};
inline constexpr field<i8> note_range_to{17};
inline constexpr field<i8> trem_idx{18};
inline constexpr field<i8> trem_sens{19};
inline constexpr field<u8, 144> pm_unused_20{20};
inline constexpr field<i8> swl_range_from{164};
inline constexpr field<i8> swl_range_to{165};
inline constexpr field<u8> pm_unused_166{166};
inline constexpr field<i8> ens_resc{167};
inline constexpr field<i8> ens_link{168}; // stop index of the same keyboard
inline constexpr field<i8> airp_type{169};
inline constexpr field<i8, 3> volumes{170};
inline constexpr field<i8, 3> attacks{173};
inline constexpr field<i8, 3> characters{176};
inline constexpr field<i8, 3> noises{179};
inline constexpr field<i8> aeolian{182};
inline constexpr field<i8> cel_type{183};
inline constexpr field<i8> cel_depth{184};
inline constexpr field<i8> harmnoise{185};
inline constexpr field<i8> reldetune{186};
inline constexpr field<i8> freqskew{187};
inline constexpr field<i8> mixbrill{188};
inline constexpr field<i8> ranks_swirl{189};
inline constexpr field<u8, 2> pm_unused_190{190};

// Orchestra voice (voice_kind not 0): the first sound's values end in _0,
// the second's (layer and split voices) in _1. Bit 7 of a program number
// byte is not part of the number.
inline constexpr field<u8> pg_0{0};
inline constexpr field<u8> pg_1{1};
inline constexpr field<u8, 4> orch_unused_12{12};
inline constexpr field<i8> vol_0{16};
inline constexpr field<i8> vol_1{17};
inline constexpr field<i8> bri_0{18};
inline constexpr field<i8> bri_1{19};
inline constexpr field<i8> oct_0{20};
inline constexpr field<i8> oct_1{21};
inline constexpr field<i8> sus_0{22};
inline constexpr field<i8> sus_1{23};
inline constexpr field<i8> pan_0{24};
inline constexpr field<i8> pan_1{25};
inline constexpr field<i8> split_note{26}; // note number as is, no offset
inline constexpr field<u8, 165> orch_unused_27{27};

} // namespace voice

// Element I of a record-relative voice field, in every record at once: an
// 8 x 32 model field whose element (k, s) lies in record (k, s).
template <std::size_t I = 0, typename T, std::size_t N>
constexpr field<T, keyboard_count, stops_per_keyboard> voice_area_field(const field<T, N>& f) {
    static_assert(I < N);
    return {voice_area_offset + f.element_offset(I), keyboard_voices_size, voice_record_size};
}

// ---- Global settings area (49176 to 56615) -------------------------------
// Tremulants: 8 keyboards x 4 tremulants of 4 interleaved bytes.
inline constexpr field<i8, 8, 4> trem_depth{49720, 16, 4};
inline constexpr field<i8, 8, 4> trem_speed{49721, 16, 4};
inline constexpr field<i8, 8, 4> trem_ampli{49722, 16, 4};
inline constexpr field<i8, 8, 4> trem_shape{49723, 16, 4};
inline constexpr field<i16> pitch{49848};
inline constexpr field<i16, 4, 12> temperament_custom{49850};
inline constexpr field<i8> temperament_idx{49946};
inline constexpr field<i8> temperament_basekey{49947};
inline constexpr field<i8> ensemble{49948};
inline constexpr text_field model_name{49949, 13};
inline constexpr text_field model_subname{49962, 7};
inline constexpr field<i8, 8> enc_map{49969};
inline constexpr field<i8, 8> sws_map{49977};
inline constexpr field<i8, 8> swellbox_steps_idx{49985};
inline constexpr field<i8, 8> midi_tx_a{49993};
inline constexpr field<i8, 8> midi_tx_b{50001};
inline constexpr field<i8, 8> midi_rx{50009};
inline constexpr field<i8, 8> midi_a_init{50017};
inline constexpr field<i8, 8> midi_b_init{50025};
inline constexpr field<u8, 4> midi_tx_filter{50033};
inline constexpr field<u8, 4> midi_rx_filter{50037};
inline constexpr field<i8, 6> dyn_curve{50041};
inline constexpr field<i8, 6> dyn_val{50047};
inline constexpr field<i8, 6> keyb_inv_target{50053};
inline constexpr field<i8, 6> pist_comb_keyb{50059};
inline constexpr field<i8, 6> short_octave{50065};
inline constexpr field<i8, 6> sostenuto{50071};
inline constexpr field<u8> keyb_inv_on{50077};
inline constexpr field<i8> pist_comb{50078};
inline constexpr field<i8> tracker_touch{50079};
inline constexpr field<i8> ap_mode{50080};
inline constexpr field<i8> organ_solo_from{50081};
inline constexpr field<i8> organ_solo_to{50082};
inline constexpr field<i8> organ_solo_note{50083};
inline constexpr field<i8> organ_solo_mode{50084};
inline constexpr field<i8, 5> int_equalizer{50085};
inline constexpr field<i8> int_subwoofer_vol_comp{50090};
// Per-stop arrays, one byte per stop, keyboard-major (stop = 32 * k + s);
// the external-output arrays hold output 1 then output 2.
inline constexpr field<i8, stop_count> int_pan{50091};
inline constexpr field<i8, 2, stop_count> ext_pan{50347};
inline constexpr field<i8, 2, stop_count> ext_pan_from{50859};
inline constexpr field<i8, 2, stop_count> ext_pan_to{51371};
inline constexpr field<i8, 2> extin_router_first{51883};
inline constexpr field<i8, 2> extin_router_second{51885};
inline constexpr field<i8, 2> orch_router_first{51887};
inline constexpr field<i8, 2> orch_router_second{51889};
inline constexpr field<i8> ampl_switch_mode{51891};
inline constexpr field<u8> ampl_init_int{51892};
inline constexpr field<u8> ampl_init_ext1{51893};
inline constexpr field<u8> ampl_init_ext2{51894};
inline constexpr field<i8, 4> reversible_mode{51896};
inline constexpr field<i8> thumb_pistons_delay{51900};
inline constexpr field<u8> phone_sense_ext_outs{51901};
inline constexpr field<i8> em_impulse{51902};
inline constexpr field<u8> divisional_mem_inversion{51903};
inline constexpr field<u8> crescendo_switch_init{51904};
inline constexpr field<u8> auto_inter_cp_all_off{51905};
inline constexpr field<u8> unison_off_all_8_off{51906};
inline constexpr field<i8> pipes_conf{51907};
inline constexpr field<u8> thumb_leds{51908};
inline constexpr field<u8> foot_leds{51909};
inline constexpr field<i8> keyboard_type{51910};
inline constexpr field<i8> presence_volume{51911};
inline constexpr field<i8> surround_volume{51912};
inline constexpr field<i8> surround_balance{51913};
inline constexpr field<i8> master_volume{51914};
inline constexpr field<i8> ext_general_volume{51915};
inline constexpr field<i8> ext_reverb_volume{51916};
inline constexpr field<i8> master_vol_pot_link{51917};
inline constexpr field<i8> headph_volume{51918};
inline constexpr field<i8, 8> divisional_vol{51919};
inline constexpr field<i8> orchestra_vol{51927};
inline constexpr field<i8, 29> ext_outs_vol{51928};
inline constexpr field<i8, 28, 5> ext_equalizer{51957}; // output n at row n - 1
inline constexpr field<i8, 28> ext_out_anti{52097};
inline constexpr field<i8, 28> ext_out_general_insert{52125};
inline constexpr field<i8, 29> ext_out_l_rev_ins{52153}; // element 0 is LSUB
inline constexpr field<i8, 29> ext_out_r_rev_ins{52182};
inline constexpr field<i8> ext_subwoofer_count{52211};
inline constexpr field<i8, 7> ext_subwoofer_slope{52212};
inline constexpr field<i8, 7> ext_subwoofer_freq{52219};
inline constexpr field<i8, 7> ext_subwoofer_from{52226};
inline constexpr field<i8, 7> ext_subwoofer_to{52233};
inline constexpr field<i8> reverb_number{52240};
inline constexpr field<i8, 32> reverb_amount{52241};
inline constexpr field<i8, 8> swellbox_range_table_idx{52273};
inline constexpr field<i8, 8> swellbox_filter_table_idx{52281};
inline constexpr field<i8> additional_ext_outs_racks{52289};
inline constexpr field<i8> midi_pedalboard_rx_chan{52290};
inline constexpr field<i8> midishoe_crescendo{52291};
inline constexpr field<i8> midishoe_expression{52292};
inline constexpr field<i8> reverb_vol_pot_link{52293};
inline constexpr field<u8> dante_eq_type{52294};
inline constexpr field<i8, 4> dante_outs_vol{52295};
inline constexpr field<i8> dante_tdm_do4_index{52299};
inline constexpr field<i8, 4> dante_last4_anti{52300};
inline constexpr field<i8, 128> reverb_er{52369};
inline constexpr field<i8, 127> reverb_dg{52497};
inline constexpr field<i8> reverb_mode{52624};
inline constexpr field<i8> airpressure{52625};
inline constexpr field<i8> windmodel{52626};
inline constexpr field<i8, 8> keyb_windmodel{52627};
inline constexpr field<i8> main_page_autoreturn{52635};
inline constexpr field<i8> midi_out_coupler_mode{52636};
inline constexpr field<i8> orchestra_coupler_mode{52637};
inline constexpr field<i8> crescendo2_subidx{52638};
inline constexpr field<i8> crescendo_enable{52639};
inline constexpr field<i8> main_page_plus_minus{52640};

// ---- Proofs ---------------------------------------------------------------
struct extent {
    std::size_t begin;
    std::size_t end;
};

template <typename F> constexpr extent extent_of(const F& f) {
    return {f.offset, f.end()};
}

// Start offsets strictly increase, every field lies inside the image, and a
// field ends before the next begins, except for the interleaved tremulant
// bytes, which are checked by their own strides.
template <std::size_t N> constexpr bool in_file_order(const std::array<extent, N>& fields) {
    for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].end > model_size || fields[i].begin >= fields[i].end) {
            return false;
        }
        if (i + 1 < N && fields[i].begin >= fields[i + 1].begin) {
            return false;
        }
    }
    return true;
}

template <std::size_t N> constexpr bool disjoint(const std::array<extent, N>& fields) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (fields[i].end > fields[i + 1].begin) {
            return false;
        }
    }
    return true;
}

inline constexpr std::array header_fields{extent_of(version_word), extent_of(scope_bits)};

// Global fields after the tremulants, in file order.
inline constexpr std::array global_fields{extent_of(pitch),
                                          extent_of(temperament_custom),
                                          extent_of(temperament_idx),
                                          extent_of(temperament_basekey),
                                          extent_of(ensemble),
                                          extent_of(model_name),
                                          extent_of(model_subname),
                                          extent_of(enc_map),
                                          extent_of(sws_map),
                                          extent_of(swellbox_steps_idx),
                                          extent_of(midi_tx_a),
                                          extent_of(midi_tx_b),
                                          extent_of(midi_rx),
                                          extent_of(midi_a_init),
                                          extent_of(midi_b_init),
                                          extent_of(midi_tx_filter),
                                          extent_of(midi_rx_filter),
                                          extent_of(dyn_curve),
                                          extent_of(dyn_val),
                                          extent_of(keyb_inv_target),
                                          extent_of(pist_comb_keyb),
                                          extent_of(short_octave),
                                          extent_of(sostenuto),
                                          extent_of(keyb_inv_on),
                                          extent_of(pist_comb),
                                          extent_of(tracker_touch),
                                          extent_of(ap_mode),
                                          extent_of(organ_solo_from),
                                          extent_of(organ_solo_to),
                                          extent_of(organ_solo_note),
                                          extent_of(organ_solo_mode),
                                          extent_of(int_equalizer),
                                          extent_of(int_subwoofer_vol_comp),
                                          extent_of(int_pan),
                                          extent_of(ext_pan),
                                          extent_of(ext_pan_from),
                                          extent_of(ext_pan_to),
                                          extent_of(extin_router_first),
                                          extent_of(extin_router_second),
                                          extent_of(orch_router_first),
                                          extent_of(orch_router_second),
                                          extent_of(ampl_switch_mode),
                                          extent_of(ampl_init_int),
                                          extent_of(ampl_init_ext1),
                                          extent_of(ampl_init_ext2),
                                          extent_of(reversible_mode),
                                          extent_of(thumb_pistons_delay),
                                          extent_of(phone_sense_ext_outs),
                                          extent_of(em_impulse),
                                          extent_of(divisional_mem_inversion),
                                          extent_of(crescendo_switch_init),
                                          extent_of(auto_inter_cp_all_off),
                                          extent_of(unison_off_all_8_off),
                                          extent_of(pipes_conf),
                                          extent_of(thumb_leds),
                                          extent_of(foot_leds),
                                          extent_of(keyboard_type),
                                          extent_of(presence_volume),
                                          extent_of(surround_volume),
                                          extent_of(surround_balance),
                                          extent_of(master_volume),
                                          extent_of(ext_general_volume),
                                          extent_of(ext_reverb_volume),
                                          extent_of(master_vol_pot_link),
                                          extent_of(headph_volume),
                                          extent_of(divisional_vol),
                                          extent_of(orchestra_vol),
                                          extent_of(ext_outs_vol),
                                          extent_of(ext_equalizer),
                                          extent_of(ext_out_anti),
                                          extent_of(ext_out_general_insert),
                                          extent_of(ext_out_l_rev_ins),
                                          extent_of(ext_out_r_rev_ins),
                                          extent_of(ext_subwoofer_count),
                                          extent_of(ext_subwoofer_slope),
                                          extent_of(ext_subwoofer_freq),
                                          extent_of(ext_subwoofer_from),
                                          extent_of(ext_subwoofer_to),
                                          extent_of(reverb_number),
                                          extent_of(reverb_amount),
                                          extent_of(swellbox_range_table_idx),
                                          extent_of(swellbox_filter_table_idx),
                                          extent_of(additional_ext_outs_racks),
                                          extent_of(midi_pedalboard_rx_chan),
                                          extent_of(midishoe_crescendo),
                                          extent_of(midishoe_expression),
                                          extent_of(reverb_vol_pot_link),
                                          extent_of(dante_eq_type),
                                          extent_of(dante_outs_vol),
                                          extent_of(dante_tdm_do4_index),
                                          extent_of(dante_last4_anti),
                                          extent_of(reverb_er),
                                          extent_of(reverb_dg),
                                          extent_of(reverb_mode),
                                          extent_of(airpressure),
                                          extent_of(windmodel),
                                          extent_of(keyb_windmodel),
                                          extent_of(main_page_autoreturn),
                                          extent_of(midi_out_coupler_mode),
                                          extent_of(orchestra_coupler_mode),
                                          extent_of(crescendo2_subidx),
                                          extent_of(crescendo_enable),
                                          extent_of(main_page_plus_minus)};

static_assert(in_file_order(header_fields) && disjoint(header_fields));
static_assert(header_fields.back().end <= voice_area_offset);

// A record view: fields in record order that cover all its bytes, each
// ending where the next begins.
template <std::size_t N>
constexpr bool tiles_record(const std::array<extent, N>& fields, std::size_t size) {
    if (fields[0].begin != 0 || fields[N - 1].end != size) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (fields[i].begin >= fields[i].end ||
            (i + 1 < N && fields[i].end != fields[i + 1].begin)) {
            return false;
        }
    }
    return true;
}

// A PM voice record, as the PM voice reads it.
inline constexpr std::array pm_voice_fields{
    extent_of(voice::signature),      extent_of(voice::id_num),
    extent_of(voice::swl_keyb),       extent_of(voice::unused_6),
    extent_of(voice::rev_type),       extent_of(voice::canc_type),
    extent_of(voice::appel_type),     extent_of(voice::unused_10),
    extent_of(voice::cp_pol),         extent_of(voice::note_range_from),
    extent_of(voice::note_range_to),  extent_of(voice::trem_idx),
    extent_of(voice::trem_sens),      extent_of(voice::pm_unused_20),
    extent_of(voice::swl_range_from), extent_of(voice::swl_range_to),
    extent_of(voice::pm_unused_166),  extent_of(voice::ens_resc),
    extent_of(voice::ens_link),       extent_of(voice::airp_type),
    extent_of(voice::volumes),        extent_of(voice::attacks),
    extent_of(voice::characters),     extent_of(voice::noises),
    extent_of(voice::aeolian),        extent_of(voice::cel_type),
    extent_of(voice::cel_depth),      extent_of(voice::harmnoise),
    extent_of(voice::reldetune),      extent_of(voice::freqskew),
    extent_of(voice::mixbrill),       extent_of(voice::ranks_swirl),
    extent_of(voice::pm_unused_190)};

// An orchestra voice record, as the orchestra voice reads it.
inline constexpr std::array orchestra_voice_fields{
    extent_of(voice::pg_0),       extent_of(voice::pg_1),       extent_of(voice::voice_kind),
    extent_of(voice::unused_3),   extent_of(voice::id_num),     extent_of(voice::swl_keyb),
    extent_of(voice::unused_6),   extent_of(voice::rev_type),   extent_of(voice::canc_type),
    extent_of(voice::appel_type), extent_of(voice::unused_10),  extent_of(voice::orch_unused_12),
    extent_of(voice::vol_0),      extent_of(voice::vol_1),      extent_of(voice::bri_0),
    extent_of(voice::bri_1),      extent_of(voice::oct_0),      extent_of(voice::oct_1),
    extent_of(voice::sus_0),      extent_of(voice::sus_1),      extent_of(voice::pan_0),
    extent_of(voice::pan_1),      extent_of(voice::split_note), extent_of(voice::orch_unused_27)};

static_assert(voice_record_size == 192 && keyboard_voices_size == 6144);
static_assert(tiles_record(pm_voice_fields, voice_record_size));
static_assert(tiles_record(orchestra_voice_fields, voice_record_size));
static_assert(voice::record_bytes.end() == voice_record_size);
// The PM signature word is the bytes that an orchestra voice reads as its
// program numbers, voice_kind and the byte behind it.
static_assert(voice::signature.offset == voice::pg_0.offset &&
              voice::signature.end() == voice::unused_3.end());
static_assert(voice::voice_kind.offset == 2 && voice::id_num.offset == 4);
// The 8 x 32 records fill the voice area exactly, from the end of the header
// to the start of the global settings.
static_assert(voice_area.offset == header_offset + header_size);
static_assert(voice_area.end() == global_area_offset);
static_assert(voice_record_offset(keyboard_count - 1, stops_per_keyboard - 1) == 48984);
static_assert(voice_record_offset(keyboard_count - 1, stops_per_keyboard - 1) + voice_record_size ==
              global_area_offset);
static_assert(voice_area_field<voice_record_size - 1>(voice::record_bytes).end() ==
              global_area_offset);
static_assert(voice_area_field(voice::id_num).element_offset(2, 5) ==
              voice_record_offset(2, 5) + 4);
static_assert(in_file_order(global_fields) && disjoint(global_fields));
static_assert(trem_depth.offset >= global_area_offset && trem_shape.end() <= pitch.offset);
static_assert(trem_speed.offset == trem_depth.offset + 1 &&
              trem_shape.offset == trem_depth.offset + 3);
static_assert(trem_depth.col_stride == 4 && trem_depth.row_stride == 4 * trem_depth.cols);
static_assert(global_fields.front().begin >= global_area_offset);
static_assert(global_fields.back().end <= model_size);
// The per-stop arrays fill their region exactly, between the internal
// subwoofer compensation and the external-input routers.
static_assert(int_pan.offset == per_stop_arrays_offset);
static_assert(int_subwoofer_vol_comp.end() == per_stop_arrays_offset);
static_assert(ext_pan.offset == int_pan.end() && ext_pan_from.offset == ext_pan.end());
static_assert(ext_pan_to.offset == ext_pan_from.end() && ext_pan_to.end() == per_stop_arrays_end);
static_assert(extin_router_first.offset == per_stop_arrays_end);
// The reverb arrays start 128 bytes apart; reverb_amount has room for 32.
static_assert(reverb_er.offset == reverb_amount.offset + 128);
static_assert(reverb_dg.offset == reverb_er.offset + 128);
static_assert(reverb_amount.end() == swellbox_range_table_idx.offset);

} // namespace organdump::layout
