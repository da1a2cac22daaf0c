// The voice records and the per-stop panning arrays of an organ model, read
// by keyboard section k (0 to 7), stop index s (0 to 31) and external output
// o (0 for output 1, 1 for output 2), every index 0-based.
#pragma once

#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/model.hpp"
#include "model/settings.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace organdump {

// The type of a voice record member: the value, or an array of n values.
template <typename T, std::size_t N>
using voice_member = std::conditional_t<N == 1, T, std::array<T, N>>;

// One voice record, every field of the catalogue's voice list decoded with
// its sign and width, under its catalogue name. A PM voice and an orchestra
// voice read bytes 0 to 3 and 12 to 191 differently; both readings are
// decoded, and the voice's class says which one applies. Values are as
// stored: range ends hold the note number minus 30, program number bytes
// keep their bit 7 (decode_stop gives the numbers).
struct voice_record {
#define ORGANDUMP_VFIELD(name, view, T, n, offset, labels, props) voice_member<layout::T, n> name;
#define ORGANDUMP_VUNUSED(name, view, offset, size)
    ORGANDUMP_VOICE_FIELDS(ORGANDUMP_VFIELD, ORGANDUMP_VUNUSED)
#undef ORGANDUMP_VFIELD
#undef ORGANDUMP_VUNUSED

    // The record as stored, the bytes that no field interprets included.
    std::array<std::uint8_t, layout::voice_record_size> bytes;
};

enum class voice_class { empty, pm, single, layer, split };

// The names of the voice classes, for every output alike: the key that data
// carries (the export's voice_class, the page's data-class) and the word
// that people read (the comparison's lines, the page's text).
struct voice_class_name {
    voice_class kind;
    const char* key;
    const char* text;
};
inline constexpr voice_class_name voice_class_names[] = {
    {voice_class::empty, "empty", "empty"},    {voice_class::pm, "pm", "PM"},
    {voice_class::single, "single", "single"}, {voice_class::layer, "layer", "layer"},
    {voice_class::split, "split", "split"},
};

constexpr const voice_class_name& name_of(voice_class kind) {
    for (const voice_class_name& n : voice_class_names) {
        if (n.kind == kind) {
            return n;
        }
    }
    return voice_class_names[0];
}
constexpr const char* voice_class_key(voice_class kind) {
    return name_of(kind).key;
}
constexpr const char* voice_class_text(voice_class kind) {
    return name_of(kind).text;
}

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

// The panning of one stop, from the per-stop arrays; the ext_ arrays per
// external output (element 0 output 1, element 1 output 2).
struct stop_panning {
    std::int8_t int_pan;
    std::array<std::int8_t, 2> ext_pan;
    std::array<std::int8_t, 2> ext_pan_from;
    std::array<std::int8_t, 2> ext_pan_to;
};

// A stop decoded: its voice record, its class, the values the record holds
// in coded form, and its panning.
struct decoded_stop {
    voice_record record;
    voice_class kind;
    std::array<int, 2> program; // program_of pg_0 and pg_1
    int note_range_from;        // note numbers of the PM ranges
    int note_range_to;
    int swl_range_from;
    int swl_range_to;
    stop_panning panning;
};

// Stop (k, s) decoded; a stop outside the model decodes an all-zero record
// and panning.
decoded_stop decode_stop(const model_image& model, int k, int s);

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
