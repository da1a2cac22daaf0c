/*
 * Turns one stop of a model image into plain structs. decode_stop reads the voice record,
 * classifies it, converts its coded bytes into program and note numbers, then adds the panning,
 * which lies outside the record in per-stop arrays. Nothing is kept between calls.
 */
#include "model/voice.hpp"

#include "model/catalogue.hpp"

namespace organdump {
namespace {

namespace V = layout::voice;

// A member of record (k, s), which the caller has checked: one value, or
// each element of an array.
template <typename T, std::size_t N, typename M>
void read_member(const model_image& model, int k, int s, const layout::field<T, N>& f, M& value) {
    const std::size_t record =
        layout::voice_record_offset(static_cast<std::size_t>(k), static_cast<std::size_t>(s));
    // Decided at compile time, because voice_member makes a one-element field a plain T, on which
    // value[i] would not compile.
    if constexpr (N == 1) {
        value = read_le<T>(model, record + f.offset);
    } else {
        for (std::size_t i = 0; i < N; ++i) {
            value[i] = read_le<T>(model, record + f.element_offset(i));
        }
    }
}

// The per-stop value of field F, as the catalogue reads it.
template <const auto& F> std::int8_t per_stop(const model_image& model, int o, int k, int s) {
    // No index is checked here; the 0 for one outside the model comes from per_stop_value.
    return static_cast<std::int8_t>(per_stop_value(model, layout::entry_of<F>(), o, k, s));
}

} // namespace

voice_record read_voice_record(const model_image& model, int k, int s) {
    voice_record v{};
    // Must precede the reads, since read_member computes an offset from k and s unchecked.
    if (!stop_in_range(k, s)) {
        return v;
    }
// The list that declares voice_record's members also drives these reads, so a new row is declared
// and read together.
#define ORGANDUMP_VFIELD(name, view, T, n, offset, labels, props)                                  \
    read_member(model, k, s, V::name, v.name);
#define ORGANDUMP_VUNUSED(name, view, offset, size)
    ORGANDUMP_VOICE_FIELDS(ORGANDUMP_VFIELD, ORGANDUMP_VUNUSED)
#undef ORGANDUMP_VFIELD
#undef ORGANDUMP_VUNUSED

    read_member(model, k, s, V::record_bytes, v.bytes);
    return v;
}

voice_class classify(const voice_record& v) {
    // An all-zero record has id_num 0, so a stop outside the model classifies as pm, not empty.
    if (v.id_num == -1) {
        return voice_class::empty;
    }
    switch (v.voice_kind) {
    case 0:
        return voice_class::pm;
    case 1:
        return voice_class::single;
    case 3:
        return voice_class::layer;
    default:
        return voice_class::split;
    }
}

decoded_stop decode_stop(const model_image& model, int k, int s) {
    decoded_stop d{};
    d.record = read_voice_record(model, k, s);
    d.kind = classify(d.record);
    const voice_record& v = d.record;
    // A stored 0xA1 gives program 33; bit 7 survives only in d.record.
    d.program = {program_of(v.pg_0), program_of(v.pg_1)};
    // Ranges are converted whatever the class, so check kind before using them: a stored 37 means
    // note 67 only in a PM voice.
    d.note_range_from = note_number_of<V::note_range_from>(v.note_range_from);
    d.note_range_to = note_number_of<V::note_range_to>(v.note_range_to);
    d.swl_range_from = note_number_of<V::swl_range_from>(v.swl_range_from);
    d.swl_range_to = note_number_of<V::swl_range_to>(v.swl_range_to);
    d.panning.int_pan = int_pan(model, k, s);
    for (int o = 0; o < 2; ++o) {
        const auto e = static_cast<std::size_t>(o);
        d.panning.ext_pan[e] = ext_pan(model, o, k, s);
        d.panning.ext_pan_from[e] = ext_pan_from(model, o, k, s);
        d.panning.ext_pan_to[e] = ext_pan_to(model, o, k, s);
    }
    return d;
}

std::int8_t int_pan(const model_image& model, int k, int s) {
    // Internal panning has no output dimension, so o is fixed at 0.
    return per_stop<layout::int_pan>(model, 0, k, s);
}
std::int8_t ext_pan(const model_image& model, int o, int k, int s) {
    return per_stop<layout::ext_pan>(model, o, k, s);
}
std::int8_t ext_pan_from(const model_image& model, int o, int k, int s) {
    return per_stop<layout::ext_pan_from>(model, o, k, s);
}
std::int8_t ext_pan_to(const model_image& model, int o, int k, int s) {
    return per_stop<layout::ext_pan_to>(model, o, k, s);
}

} // namespace organdump
