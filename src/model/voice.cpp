#include "model/voice.hpp"

namespace organdump {
namespace {

namespace V = layout::voice;

// Element I of a voice field in record (k, s), which the caller has checked.
template <std::size_t I = 0, typename T, std::size_t N>
T at(const model_image& model, int k, int s, const layout::field<T, N>& f) {
    return get(model, layout::voice_area_field<I>(f), static_cast<std::size_t>(k),
               static_cast<std::size_t>(s));
}

template <typename T>
std::array<T, 3> three(const model_image& model, int k, int s, const layout::field<T, 3>& f) {
    return {at<0>(model, k, s, f), at<1>(model, k, s, f), at<2>(model, k, s, f)};
}

bool output_in_range(int o) {
    return o >= 0 && o < 2;
}

template <typename F>
std::int8_t ext_array(const model_image& model, const F& f, int o, int k, int s) {
    if (!output_in_range(o) || !stop_in_range(k, s)) {
        return 0;
    }
    return get(model, f, static_cast<std::size_t>(o), stop_index(k, s));
}

} // namespace

voice_record read_voice_record(const model_image& model, int k, int s) {
    voice_record v{};
    if (!stop_in_range(k, s)) {
        return v;
    }
    v.voice_kind = at(model, k, s, V::voice_kind);
    v.id_num = at(model, k, s, V::id_num);
    v.swl_keyb = at(model, k, s, V::swl_keyb);
    v.rev_type = at(model, k, s, V::rev_type);
    v.canc_type = at(model, k, s, V::canc_type);
    v.appel_type = at(model, k, s, V::appel_type);

    v.signature = at(model, k, s, V::signature);
    v.cp_pol = at(model, k, s, V::cp_pol);
    v.note_range_from = at(model, k, s, V::note_range_from);
    v.note_range_to = at(model, k, s, V::note_range_to);
    v.trem_idx = at(model, k, s, V::trem_idx);
    v.trem_sens = at(model, k, s, V::trem_sens);
    v.swl_range_from = at(model, k, s, V::swl_range_from);
    v.swl_range_to = at(model, k, s, V::swl_range_to);
    v.ens_resc = at(model, k, s, V::ens_resc);
    v.ens_link = at(model, k, s, V::ens_link);
    v.airp_type = at(model, k, s, V::airp_type);
    v.volumes = three(model, k, s, V::volumes);
    v.attacks = three(model, k, s, V::attacks);
    v.characters = three(model, k, s, V::characters);
    v.noises = three(model, k, s, V::noises);
    v.aeolian = at(model, k, s, V::aeolian);
    v.cel_type = at(model, k, s, V::cel_type);
    v.cel_depth = at(model, k, s, V::cel_depth);
    v.harmnoise = at(model, k, s, V::harmnoise);
    v.reldetune = at(model, k, s, V::reldetune);
    v.freqskew = at(model, k, s, V::freqskew);
    v.mixbrill = at(model, k, s, V::mixbrill);
    v.ranks_swirl = at(model, k, s, V::ranks_swirl);

    v.pg_0 = at(model, k, s, V::pg_0);
    v.pg_1 = at(model, k, s, V::pg_1);
    v.vol_0 = at(model, k, s, V::vol_0);
    v.vol_1 = at(model, k, s, V::vol_1);
    v.bri_0 = at(model, k, s, V::bri_0);
    v.bri_1 = at(model, k, s, V::bri_1);
    v.oct_0 = at(model, k, s, V::oct_0);
    v.oct_1 = at(model, k, s, V::oct_1);
    v.sus_0 = at(model, k, s, V::sus_0);
    v.sus_1 = at(model, k, s, V::sus_1);
    v.pan_0 = at(model, k, s, V::pan_0);
    v.pan_1 = at(model, k, s, V::pan_1);
    v.split_note = at(model, k, s, V::split_note);

    const std::size_t first = static_cast<std::size_t>(s) * layout::voice_record_size;
    for (std::size_t b = 0; b < v.bytes.size(); ++b) {
        v.bytes[b] = get(model, layout::voice_area, static_cast<std::size_t>(k), first + b);
    }
    return v;
}

voice_class classify(const voice_record& v) {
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

std::int8_t int_pan(const model_image& model, int k, int s) {
    if (!stop_in_range(k, s)) {
        return 0;
    }
    return get(model, layout::int_pan, stop_index(k, s));
}

std::int8_t ext_pan(const model_image& model, int o, int k, int s) {
    return ext_array(model, layout::ext_pan, o, k, s);
}

std::int8_t ext_pan_from(const model_image& model, int o, int k, int s) {
    return ext_array(model, layout::ext_pan_from, o, k, s);
}

std::int8_t ext_pan_to(const model_image& model, int o, int k, int s) {
    return ext_array(model, layout::ext_pan_to, o, k, s);
}

} // namespace organdump
