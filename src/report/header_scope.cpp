// Header line and scope flags.
#include "model/decode.hpp"
#include "model/model.hpp"
#include "output/print.hpp"
#include "report/report.hpp"
#include "output/shown_text.hpp"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace organdump {
namespace {

// The line of each flag of scope_flags, in the same order.
constexpr std::array<const char*, 43> scope_formats{
    "%s localon_bit\n",
    "%s pipe_bit\n",
    "%s trem_bit\n",
    "%s pitch_bit\n",
    "%s ensemble_bit\n",
    "%s enc_sws_map_bit\n",
    "%s swellbox_steps_idx_bit\n",
    "%s midi_chan_bit\n",
    "%s midi_filter_bit\n",
    "%s dyn_curve_and_val_bit\n",
    "%s keyb_inv_bit\n",
    "%s pist_comb_bit\n",
    "%s short_octave_bit\n",
    "%s sostenuto_bit\n",
    "%s tracker_touch_bit\n",
    "%s ap_bit\n",
    "%s os_bit\n",
    "%s int_equalizer_bit\n",
    "%s int_subwoofer_vol_comp_bit\n",
    "%s int_windchest_bit\n",
    "%s ext_windchest_bit\n",
    "%s extin_router_bit\n",
    "%s orch_router_bit\n",
    "%s ampl_mode_bit\n",
    "%s reversible_mode_bit\n",
    "%s presence_surround_bit\n",
    "%s divisional_vol_bit\n",
    "%s orchestra_vol_bit\n",
    "%s ext_outs_vol_bit\n",
    "%s ext_equalizer_bit\n",
    "%s ext_out_type_bit\n",
    "%s ext_out_general_insert_bit\n",
    "%s ext_out_reverb_bit\n",
    "%s ext_subwoofers_bit\n",
    "%s temperament_idx_bit\n",
    "%s temperament_custom_bit\n",
    "%s temperament_basekey_bit\n",
    "%s reverb_bit\n",
    "%s windmodel_bit\n",
    "%s main_lcd_page_return_bit\n",
    "%s coupled_notes_to_midi_out_bit\n",
    "%s coupled_notes_to_orchestra_bit\n",
    "%s crescendo_bit\n",
};

// Each line names its flag: "%s " and the flag's name.
constexpr bool formats_name_their_flags() {
    for (std::size_t i = 0; i < scope_flags.size(); ++i) {
        const std::string_view format = scope_formats[i];
        const std::string_view name = scope_flags[i].name;
        if (format.size() != name.size() + 4 || format.substr(0, 3) != "%s " ||
            format.substr(3, name.size()) != name || format.back() != '\n') {
            return false;
        }
    }
    return true;
}
static_assert(formats_name_their_flags());

// The line of flag I, its format taken from the table when the tool is
// compiled.
template <std::size_t I> void print_scope_flag(const model_image& model) {
    constexpr auto format = out::literal_of<48>(scope_formats[I]);
    const bool set = scope_flag_set(model, scope_flags[I]);
    out::print<format>(set ? "*** " : "    ");
}

template <std::size_t... I>
void print_scope_flags(const model_image& model, std::index_sequence<I...>) {
    (print_scope_flag<I>(model), ...);
}

} // namespace

void print_header_and_scope(const model_image& model, bool terminal) {
    auto name = model_text(model, layout::model_name);
    auto subname = model_text(model, layout::model_subname);
    char name_shown[shown_capacity(layout::model_name.width)];
    char subname_shown[shown_capacity(layout::model_subname.width)];
    if (terminal) {
        name = {name_shown, write_shown(name, name_shown)};
        subname = {subname_shown, write_shown(subname, subname_shown)};
    }
    const unsigned version = model_version(model);
    out::print<"%.*s\t%.*s\t(version %d)\n\n">(static_cast<int>(name.size()), name.data(),
                                               static_cast<int>(subname.size()), subname.data(),
                                               static_cast<int>(version));

    out::print<"--- SCOPE ---\n">();
    print_scope_flags(model, std::make_index_sequence<scope_formats.size()>{});
    out::print<"-------------\n\n">();
}

} // namespace organdump
