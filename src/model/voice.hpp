// The voice records and the per-stop panning arrays of an organ model, read
// by keyboard section k (0 to 7), stop index s (0 to 31) and external output
// o (0 for output 1, 1 for output 2), every index 0-based.
#pragma once

#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/model.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace organdump {

// One voice record, every field decoded with its sign and width. A PM voice
// and an orchestra voice read bytes 0 to 3 and 12 to 191 differently; both
// readings are decoded, and the voice's class says which one applies.
struct voice_record {
    // Common to every voice.
    std::uint8_t voice_kind;
    std::int8_t id_num;
    std::int8_t swl_keyb;
    std::int8_t rev_type;
    std::int8_t canc_type;
    std::int8_t appel_type;

    // PM voice. Range ends hold the note number minus 30.
    std::int32_t signature;
    std::int32_t cp_pol;
    std::int8_t note_range_from;
    std::int8_t note_range_to;
    std::int8_t trem_idx;
    std::int8_t trem_sens;
    std::int8_t swl_range_from;
    std::int8_t swl_range_to;
    std::int8_t ens_resc;
    std::int8_t ens_link;
    std::int8_t airp_type;
    std::array<std::int8_t, 3> volumes;
    std::array<std::int8_t, 3> attacks;
    std::array<std::int8_t, 3> characters;
    std::array<std::int8_t, 3> noises;
    std::int8_t aeolian;
    std::int8_t cel_type;
    std::int8_t cel_depth;
    std::int8_t harmnoise;
    std::int8_t reldetune;
    std::int8_t freqskew;
    std::int8_t mixbrill;
    std::int8_t ranks_swirl;

    // Orchestra voice. Program number bytes keep their bit 7.
    std::uint8_t pg_0;
    std::uint8_t pg_1;
    std::int8_t vol_0;
    std::int8_t vol_1;
    std::int8_t bri_0;
    std::int8_t bri_1;
    std::int8_t oct_0;
    std::int8_t oct_1;
    std::int8_t sus_0;
    std::int8_t sus_1;
    std::int8_t pan_0;
    std::int8_t pan_1;
    std::int8_t split_note; // note number as is

    // The record as stored, the bytes that no field interprets included.
    std::array<std::uint8_t, layout::voice_record_size> bytes;
};

enum class voice_class { empty, pm, single, layer, split };

// Stop (k, s) lies inside the model's 8 x 32 stops.
constexpr bool stop_in_range(int k, int s) {
    return k >= 0 && k < static_cast<int>(layout::keyboard_count) && s >= 0 &&
           s < static_cast<int>(layout::stops_per_keyboard);
}

// Position of stop (k, s) in the per-stop arrays.
constexpr std::size_t stop_index(int k, int s) {
    return layout::stops_per_keyboard * static_cast<std::size_t>(k) + static_cast<std::size_t>(s);
}

// Record (k, s); a stop outside the model reads as an all-zero record.
voice_record read_voice_record(const model_image& model, int k, int s);

// Empty when id_num is -1, whatever voice_kind holds; otherwise voice_kind 0
// is PM, 1 single, 3 layer, and every other value split.
voice_class classify(const voice_record& v);

// The signed byte of a per-stop array for stop (k, s), on external output o
// for the ext_ arrays. An index outside the model reads as 0.
std::int8_t int_pan(const model_image& model, int k, int s);
std::int8_t ext_pan(const model_image& model, int o, int k, int s);
std::int8_t ext_pan_from(const model_image& model, int o, int k, int s);
std::int8_t ext_pan_to(const model_image& model, int o, int k, int s);

// Stores element I of a record-relative voice field in record (k, s); used by
// the fixture kit and the demo organ. A stop outside the model is ignored.
template <std::size_t I = 0, typename T, std::size_t N>
void put_voice(model_image& model, int k, int s, const layout::field<T, N>& f,
               std::type_identity_t<T> value) {
    if (!stop_in_range(k, s)) {
        return;
    }
    put(model, layout::voice_area_field<I>(f), static_cast<std::size_t>(k),
        static_cast<std::size_t>(s), value);
}

} // namespace organdump
