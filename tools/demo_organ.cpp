// Writes the bundled demo organ: a plausible three-manual organ model built
// from named fields, for trying the tool without an instrument at hand.
//
//   demo_organ OUTDIR      writes OUTDIR/demo_organ.bin, and beside it
//                          OUTDIR/demo_timbre_map.txt and OUTDIR/timbres/
#include "demo_timbres.hpp"
#include "model/model.hpp"

#include <cstdio>
#include <string>

namespace {

using namespace organdump;
namespace L = organdump::layout;

void header(model_image& m) {
    put_text(m, L::model_name, "St. Cecilia");
    put_text(m, L::model_subname, "III/P");
    put(m, L::version_word, std::uint32_t{0x00012A05});
    const std::uint8_t scope[6] = {0xDF, 0xFF, 0x37, 0xFF, 0xFD, 0x07};
    for (std::size_t i = 0; i < 6; ++i) {
        put(m, L::scope_bits, i, scope[i]);
    }
}

void tuning_and_keyboards(model_image& m) {
    for (std::size_t k = 1; k < 4; ++k) {
        for (std::size_t t = 0; t < 4; ++t) {
            put(m, L::trem_depth, k, t, static_cast<std::int8_t>(40 + 5 * t));
            put(m, L::trem_speed, k, t, static_cast<std::int8_t>(55 + 3 * k));
            put(m, L::trem_ampli, k, t, static_cast<std::int8_t>(30 + 10 * t));
            put(m, L::trem_shape, k, t, static_cast<std::int8_t>(t % 2));
        }
    }
    put(m, L::pitch, std::int16_t{100}); // 442.55 Hz
    const std::int16_t werckmeister[12] = {0,    -98, -78, -59,  -98, 20,
                                           -117, -39, -78, -117, -39, -78};
    for (std::size_t i = 0; i < 12; ++i) {
        put(m, L::temperament_custom, 0, i, werckmeister[i]);
        put(m, L::temperament_custom, 1, i, static_cast<std::int16_t>(i % 2 ? 25 : -25));
    }
    put(m, L::temperament_idx, std::int8_t{2});
    put(m, L::temperament_basekey, std::int8_t{9});
    put(m, L::ensemble, std::int8_t{3});
    put(m, L::windmodel, std::int8_t{3});
    put(m, L::airpressure, std::int8_t{72});
    for (std::size_t k = 0; k < 8; ++k) {
        put(m, L::keyb_windmodel, k, static_cast<std::int8_t>(k < 4 ? k % 3 : 0));
        put(m, L::enc_map, k, static_cast<std::int8_t>(k == 0 ? -1 : k));
        put(m, L::sws_map, k, static_cast<std::int8_t>(k == 2 ? 1 : -1));
        put(m, L::swellbox_steps_idx, k, static_cast<std::int8_t>(k == 2 ? 3 : 1));
        put(m, L::swellbox_range_table_idx, k, static_cast<std::int8_t>(k == 2 ? 4 : 0));
        put(m, L::swellbox_filter_table_idx, k, static_cast<std::int8_t>(k == 2 ? 2 : 0));
    }
    put(m, L::keyb_inv_on, std::uint8_t{1});
    put(m, L::keyb_inv_target, 1, std::int8_t{2});
    put(m, L::keyb_inv_target, 2, std::int8_t{1});
    put(m, L::pist_comb, std::int8_t{3});
    put(m, L::pist_comb_keyb, 1, std::int8_t{1});
    put(m, L::tracker_touch, std::int8_t{2});
    for (std::size_t p = 0; p < 6; ++p) {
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
        put(m, L::divisional_vol, k, static_cast<std::int8_t>(k < 4 ? 100 - 5 * k : 0));
        put(m, L::midi_tx_a, k, static_cast<std::int8_t>(k + 1));
        put(m, L::midi_tx_b, k, static_cast<std::int8_t>(k < 4 ? k + 9 : -1));
        put(m, L::midi_rx, k, static_cast<std::int8_t>(k + 1));
        put(m, L::midi_a_init, k, static_cast<std::int8_t>(k < 4));
    }
    put(m, L::orchestra_vol, std::int8_t{70});
    for (std::size_t n = 0; n < 29; ++n) {
        put(m, L::ext_outs_vol, n, static_cast<std::int8_t>(n < 8 ? 100 : 0));
        put(m, L::ext_out_l_rev_ins, n, static_cast<std::int8_t>(n < 8 ? n % 3 : 0));
        put(m, L::ext_out_r_rev_ins, n, static_cast<std::int8_t>(n < 8 ? (n + 1) % 3 : 0));
    }
    for (std::size_t n = 0; n < 28; ++n) {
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

bool write_file(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("Usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    model_image model{};
    header(model);
    tuning_and_keyboards(model);
    sound_and_console(model);
    if (!write_file(dir + "/demo_organ.bin", model.data(), model.size())) {
        std::printf("cannot write %s/demo_organ.bin\n", dir.c_str());
        return 1;
    }
    if (!demo::write_demo_timbres(dir)) {
        std::printf("cannot write the timbre map and timbres in %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
