// Values of the model header decoded from their stored form: the version
// number and the scope flags. The decoded voice records and stops are in
// voice.hpp.
#pragma once

#include "model/model.hpp"

#include <array>
#include <cstdint>

namespace organdump {

// The version number: the upper 24 bits of version_word; its low byte is
// not part of it.
constexpr std::uint32_t model_version(const model_image& model) {
    return get(model, layout::version_word) >> 8;
}

// One scope flag: bit `bit` (0 the least significant) of byte `byte` of
// scope_bits.
struct scope_flag {
    unsigned byte;
    unsigned bit;
    const char* name;
};

// Every scope flag, in the report's order; byte 5 bits 3 to 7 carry none.
inline constexpr std::array<scope_flag, 43> scope_flags{{
    {0, 0, "localon_bit"},
    {0, 1, "pipe_bit"},
    {0, 2, "trem_bit"},
    {0, 3, "pitch_bit"},
    {0, 4, "ensemble_bit"},
    {0, 5, "enc_sws_map_bit"},
    {0, 6, "swellbox_steps_idx_bit"},
    {0, 7, "midi_chan_bit"},
    {1, 0, "midi_filter_bit"},
    {1, 1, "dyn_curve_and_val_bit"},
    {1, 2, "keyb_inv_bit"},
    {1, 3, "pist_comb_bit"},
    {1, 4, "short_octave_bit"},
    {1, 5, "sostenuto_bit"},
    {1, 6, "tracker_touch_bit"},
    {1, 7, "ap_bit"},
    {2, 0, "os_bit"},
    {2, 1, "int_equalizer_bit"},
    {2, 2, "int_subwoofer_vol_comp_bit"},
    {2, 3, "int_windchest_bit"},
    {2, 4, "ext_windchest_bit"},
    {2, 5, "extin_router_bit"},
    {2, 6, "orch_router_bit"},
    {2, 7, "ampl_mode_bit"},
    {3, 0, "reversible_mode_bit"},
    {3, 1, "presence_surround_bit"},
    {3, 2, "divisional_vol_bit"},
    {3, 3, "orchestra_vol_bit"},
    {3, 4, "ext_outs_vol_bit"},
    {3, 5, "ext_equalizer_bit"},
    {3, 6, "ext_out_type_bit"},
    {3, 7, "ext_out_general_insert_bit"},
    {4, 0, "ext_out_reverb_bit"},
    {4, 1, "ext_subwoofers_bit"},
    {4, 2, "temperament_idx_bit"},
    {4, 3, "temperament_custom_bit"},
    {4, 4, "temperament_basekey_bit"},
    {4, 5, "reverb_bit"},
    {4, 6, "windmodel_bit"},
    {4, 7, "main_lcd_page_return_bit"},
    {5, 0, "coupled_notes_to_midi_out_bit"},
    {5, 1, "coupled_notes_to_orchestra_bit"},
    {5, 2, "crescendo_bit"},
}};

// The bits of each scope byte that carry a flag.
constexpr std::array<std::uint8_t, layout::scope_bits.rows> make_scope_named_masks() {
    std::array<std::uint8_t, layout::scope_bits.rows> masks{};
    for (const scope_flag& f : scope_flags) {
        masks[f.byte] = static_cast<std::uint8_t>(masks[f.byte] | 1u << f.bit);
    }
    return masks;
}
inline constexpr std::array<std::uint8_t, layout::scope_bits.rows> scope_named_masks =
    make_scope_named_masks();

// The scope bytes with only the bits that carry no flag.
constexpr std::array<std::uint8_t, layout::scope_bits.rows>
scope_unnamed_bits(const model_image& model) {
    std::array<std::uint8_t, layout::scope_bits.rows> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] =
            static_cast<std::uint8_t>(get(model, layout::scope_bits, i) & ~scope_named_masks[i]);
    }
    return bits;
}

constexpr bool scope_flag_set(const model_image& model, const scope_flag& flag) {
    return ((get(model, layout::scope_bits, flag.byte) >> flag.bit) & 1U) != 0;
}

} // namespace organdump
