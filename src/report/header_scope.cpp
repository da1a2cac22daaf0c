// Header line and scope flags.
#include "model/model.hpp"
#include "output/print.hpp"
#include "report/report.hpp"

#include <array>
#include <cstddef>
#include <utility>

namespace organdump {
namespace {

struct scope_flag {
    unsigned byte;
    unsigned bit;
    const char* format;
};

// Printing order; byte 5 bits 3 to 7 carry no flag.
constexpr std::array<scope_flag, 43> scope_flags{{
    {0, 0, "%s localon_bit\n"},
    {0, 1, "%s pipe_bit\n"},
    {0, 2, "%s trem_bit\n"},
    {0, 3, "%s pitch_bit\n"},
    {0, 4, "%s ensemble_bit\n"},
    {0, 5, "%s enc_sws_map_bit\n"},
    {0, 6, "%s swellbox_steps_idx_bit\n"},
    {0, 7, "%s midi_chan_bit\n"},
    {1, 0, "%s midi_filter_bit\n"},
    {1, 1, "%s dyn_curve_and_val_bit\n"},
    {1, 2, "%s keyb_inv_bit\n"},
    {1, 3, "%s pist_comb_bit\n"},
    {1, 4, "%s short_octave_bit\n"},
    {1, 5, "%s sostenuto_bit\n"},
    {1, 6, "%s tracker_touch_bit\n"},
    {1, 7, "%s ap_bit\n"},
    {2, 0, "%s os_bit\n"},
    {2, 1, "%s int_equalizer_bit\n"},
    {2, 2, "%s int_subwoofer_vol_comp_bit\n"},
    {2, 3, "%s int_windchest_bit\n"},
    {2, 4, "%s ext_windchest_bit\n"},
    {2, 5, "%s extin_router_bit\n"},
    {2, 6, "%s orch_router_bit\n"},
    {2, 7, "%s ampl_mode_bit\n"},
    {3, 0, "%s reversible_mode_bit\n"},
    {3, 1, "%s presence_surround_bit\n"},
    {3, 2, "%s divisional_vol_bit\n"},
    {3, 3, "%s orchestra_vol_bit\n"},
    {3, 4, "%s ext_outs_vol_bit\n"},
    {3, 5, "%s ext_equalizer_bit\n"},
    {3, 6, "%s ext_out_type_bit\n"},
    {3, 7, "%s ext_out_general_insert_bit\n"},
    {4, 0, "%s ext_out_reverb_bit\n"},
    {4, 1, "%s ext_subwoofers_bit\n"},
    {4, 2, "%s temperament_idx_bit\n"},
    {4, 3, "%s temperament_custom_bit\n"},
    {4, 4, "%s temperament_basekey_bit\n"},
    {4, 5, "%s reverb_bit\n"},
    {4, 6, "%s windmodel_bit\n"},
    {4, 7, "%s main_lcd_page_return_bit\n"},
    {5, 0, "%s coupled_notes_to_midi_out_bit\n"},
    {5, 1, "%s coupled_notes_to_orchestra_bit\n"},
    {5, 2, "%s crescendo_bit\n"},
}};

// The line of flag I, its format taken from the table when the tool is
// compiled.
template <std::size_t I> void print_scope_flag(const model_image& model) {
    constexpr scope_flag flag = scope_flags[I];
    constexpr auto format = out::literal_of<48>(scope_flags[I].format);
    const bool set = (get(model, layout::scope_bits, flag.byte) >> flag.bit) & 1U;
    out::print<format>(set ? "*** " : "    ");
}

template <std::size_t... I>
void print_scope_flags(const model_image& model, std::index_sequence<I...>) {
    (print_scope_flag<I>(model), ...);
}

} // namespace

void print_header_and_scope(const model_image& model) {
    const auto name = model_text(model, layout::model_name);
    const auto subname = model_text(model, layout::model_subname);
    const unsigned version = get(model, layout::version_word) >> 8;
    out::print<"%.*s\t%.*s\t(version %d)\n\n">(static_cast<int>(name.size()), name.data(),
                                               static_cast<int>(subname.size()), subname.data(),
                                               static_cast<int>(version));

    out::print<"--- SCOPE ---\n">();
    print_scope_flags(model, std::make_index_sequence<scope_flags.size()>{});
    out::print<"-------------\n\n">();
}

} // namespace organdump
