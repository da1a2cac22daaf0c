#include "model/settings.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iterator>

namespace organdump {

double pitch_frequency(int pitch) {
    return 440.0 * std::pow(2.0, static_cast<double>(pitch) / 12000.0);
}

double step_cents(int v) {
    return static_cast<double>(static_cast<float>(v) * 0.1f);
}

namespace {

meaning_text fixed_text(const char* text) {
    meaning_text t;
    t.fixed = text;
    return t;
}

// Made texts written piece by piece, as "%s", "%0*d" and "%0*X" would write
// them (a comparison makes one for thousands of lines, the page hundreds; a
// formatted print costs more than the rest of a value's line). Each piece stops short of the text's
// end.
struct made_writer {
    meaning_text& t;
    std::size_t at = 0;

    void text(const char* s) {
        while (*s != '\0' && at + 1 < sizeof t.made) {
            t.made[at++] = *s++;
        }
    }
    // v in decimal, at least `width` characters with its sign, as "%0*d"
    // writes it.
    void number(long long v, int width = 1) {
        char d[24];
        int n = 0;
        const int digits = v < 0 ? width - 1 : width;
        unsigned long long m =
            v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            d[n++] = static_cast<char>('0' + m % 10);
            m /= 10;
        } while (m != 0 || n < digits);
        if (v < 0 && at + 1 < sizeof t.made) {
            t.made[at++] = '-';
        }
        while (n > 0 && at + 1 < sizeof t.made) {
            t.made[at++] = d[--n];
        }
    }
    // The low `digits` hexadecimal digits of v, in capitals.
    void hex(unsigned long long v, int digits) {
        for (int i = digits - 1; i >= 0 && at + 1 < sizeof t.made; --i) {
            t.made[at++] = "0123456789ABCDEF"[(v >> (4 * i)) & 15];
        }
    }
};

} // namespace

meaning_text meaning_of(const layout::catalogue_entry& e, std::int64_t v,
                        const section_name_table& sections) {
    meaning_text t;
    if (e.kind != layout::entry_kind::value) {
        return t;
    }
    if (e.labels != nullptr) {
        if (const char* label = find_label(*e.labels, v)) {
            t.fixed = label;
        }
        return t;
    }
    const field_props& p = e.props;
    switch (p.kind) {
    case meaning::number:
        break;
    case meaning::bass:
        if (v == -2 || v == -1) {
            return fixed_text(v == -2 ? "P.A.P." : "KEYBOARDS");
        }
        [[fallthrough]];
    case meaning::keyboard: {
        const std::int64_t section = section_number(p, v);
        if (is_section(section) && sections[static_cast<std::size_t>(section)] != nullptr) {
            t.fixed = sections[static_cast<std::size_t>(section)];
        }
        break;
    }
    case meaning::note: {
        // "%s%d": the name and the octave
        const note_value n = note_of(note_number(p, v));
        if (n.name != nullptr) {
            made_writer w{t};
            w.text(n.name);
            w.number(n.octave);
        }
        break;
    }
    case meaning::program: {
        // "PG %02X", or "PG %d"
        made_writer w{t};
        w.text("PG ");
        if (p.hex) {
            w.hex(static_cast<unsigned long long>(program_of(v)), 2);
        } else {
            w.number(program_of(v));
        }
        break;
    }
    case meaning::quantity: {
        // "%lld %s": the quantity and its unit (the unit is a short word)
        made_writer w{t};
        w.number(static_cast<long long>(quantity_value(p, v)));
        w.text(" ");
        w.text(p.unit);
        break;
    }
    case meaning::tenths:
        std::snprintf(t.made, sizeof t.made, "%+05.1f %s", step_cents(static_cast<int>(v)), p.unit);
        break;
    case meaning::pitch:
        std::snprintf(t.made, sizeof t.made, "%.02f %s", pitch_frequency(static_cast<int>(v)),
                      p.unit);
        break;
    case meaning::choice:
        t.fixed = choice_text(p, v);
        break;
    case meaning::router:
        if (router_off(v)) {
            t.fixed = "OFF";
        }
        break;
    }
    return t;
}

meaning_text shown_meaning(const layout::catalogue_entry& e, std::int64_t v,
                           const section_name_table& sections) {
    const field_props& p = e.props;
    if (e.kind == layout::entry_kind::value && p.kind == meaning::number && p.hex &&
        e.labels == nullptr) {
        meaning_text t;
        made_writer w{t};
        w.text("0x");
        w.hex(static_cast<unsigned long long>(v), static_cast<int>(2 * e.element_size));
        return t;
    }
    meaning_text t = meaning_of(e, v, sections);
    // A label without the blanks that some begin with for the report's
    // columns ("  NONE").
    while (t.fixed != nullptr && *t.fixed == ' ') {
        ++t.fixed;
    }
    return t;
}

meaning_text bass_text(int v, const section_name_table& sections) {
    const bass_source bass = bass_of(v);
    meaning_text t;
    switch (bass.kind) {
    case bass_kind::pap:
        return fixed_text("P.A.P.");
    case bass_kind::keyboards:
        return fixed_text("BASS from KEYBOARDS");
    case bass_kind::section:
        if (is_section(bass.section) &&
            sections[static_cast<std::size_t>(bass.section)] != nullptr) {
            std::snprintf(t.made, sizeof t.made, "BASS from %s",
                          sections[static_cast<std::size_t>(bass.section)]);
        } else {
            std::snprintf(t.made, sizeof t.made, "BASS from [?%d]", bass.section);
        }
        break;
    }
    return t;
}

meaning_text ext_panning_text(int pan, int from, int to) {
    const ext_panning p = ext_panning_of(pan, from, to);
    meaning_text t;
    made_writer w{t};
    switch (p.kind) {
    case ext_pan_kind::poly:
        w.text("POLY ");
        w.number(p.speakers);
        w.text(" on SPK ");
        w.number(p.first_speaker, 2);
        break;
    case ext_pan_kind::off:
        return fixed_text("OFF");
    case ext_pan_kind::named:
        if (const char* name = find_label(ext_pan_names, pan)) {
            w.text(name);
        } else {
            w.text("[?");
            w.number(pan);
            w.text("]");
        }
        w.text(" from ");
        w.number(from, 2);
        w.text(" to ");
        w.number(to, 2);
        break;
    }
    return t;
}

} // namespace organdump

namespace organdump {

namespace {

// How the report names the elements along one dimension of an entry.
enum class element_naming : std::uint8_t {
    section,     // a keyboard section, or a physical keyboard: its section's name
    custom,      // a custom temperament: "CUSTOM n"
    midi_filter, // a MIDI message kind
    reversible,  // a reversible: the reversible type it sets
    output,      // external output n + 1: "EXT OUT #nn"
    insert,      // element 0 the subwoofer "LSUB", element n output n
    ext_panning, // a stop's panning on external output n + 1: "EXT_PAN_n"
};

namespace L = layout;
using layout::entry_region;

struct named_dimension {
    entry_region region;
    std::size_t offset;
    int dim;
    element_naming naming;
};

constexpr named_dimension named_dimensions[] = {
    {entry_region::global, L::trem_depth.offset, 0, element_naming::section},
    {entry_region::global, L::trem_speed.offset, 0, element_naming::section},
    {entry_region::global, L::trem_ampli.offset, 0, element_naming::section},
    {entry_region::global, L::trem_shape.offset, 0, element_naming::section},
    {entry_region::global, L::temperament_custom.offset, 0, element_naming::custom},
    {entry_region::global, L::enc_map.offset, 0, element_naming::section},
    {entry_region::global, L::sws_map.offset, 0, element_naming::section},
    {entry_region::global, L::swellbox_steps_idx.offset, 0, element_naming::section},
    {entry_region::global, L::midi_tx_a.offset, 0, element_naming::section},
    {entry_region::global, L::midi_tx_b.offset, 0, element_naming::section},
    {entry_region::global, L::midi_rx.offset, 0, element_naming::section},
    {entry_region::global, L::midi_a_init.offset, 0, element_naming::section},
    {entry_region::global, L::midi_b_init.offset, 0, element_naming::section},
    {entry_region::global, L::midi_tx_filter.offset, 0, element_naming::midi_filter},
    {entry_region::global, L::midi_rx_filter.offset, 0, element_naming::midi_filter},
    {entry_region::global, L::dyn_curve.offset, 0, element_naming::section},
    {entry_region::global, L::dyn_val.offset, 0, element_naming::section},
    {entry_region::global, L::keyb_inv_target.offset, 0, element_naming::section},
    {entry_region::global, L::pist_comb_keyb.offset, 0, element_naming::section},
    {entry_region::global, L::short_octave.offset, 0, element_naming::section},
    {entry_region::global, L::sostenuto.offset, 0, element_naming::section},
    {entry_region::per_stop, L::ext_pan.offset, 0, element_naming::ext_panning},
    {entry_region::per_stop, L::ext_pan_from.offset, 0, element_naming::ext_panning},
    {entry_region::per_stop, L::ext_pan_to.offset, 0, element_naming::ext_panning},
    {entry_region::global, L::reversible_mode.offset, 0, element_naming::reversible},
    {entry_region::global, L::divisional_vol.offset, 0, element_naming::section},
    {entry_region::global, L::ext_equalizer.offset, 0, element_naming::output},
    {entry_region::global, L::ext_out_anti.offset, 0, element_naming::output},
    {entry_region::global, L::ext_out_general_insert.offset, 0, element_naming::output},
    {entry_region::global, L::ext_out_l_rev_ins.offset, 0, element_naming::insert},
    {entry_region::global, L::ext_out_r_rev_ins.offset, 0, element_naming::insert},
    {entry_region::global, L::swellbox_range_table_idx.offset, 0, element_naming::section},
    {entry_region::global, L::swellbox_filter_table_idx.offset, 0, element_naming::section},
    {entry_region::global, L::keyb_windmodel.offset, 0, element_naming::section},
};

// The report's MIDI FILTERS heading, column by column.
constexpr const char* midi_filter_names[] = {"CC", "PG", "SX", "RT"};
static_assert(std::size(midi_filter_names) == L::midi_tx_filter.rows &&
              std::size(midi_filter_names) == L::midi_rx_filter.rows);

constexpr const char* ext_panning_names[] = {"EXT_PAN_1", "EXT_PAN_2"};
static_assert(std::size(ext_panning_names) == L::ext_pan.rows);

// "EXT OUT #01" to "EXT OUT #28", as the report heads an output's EQ line.
constexpr std::size_t output_count = L::ext_equalizer.rows;
static_assert(L::ext_out_anti.rows == output_count &&
              L::ext_out_l_rev_ins.rows == output_count + 1);
constexpr std::array<std::array<char, 12>, output_count> output_names = [] {
    std::array<std::array<char, 12>, output_count> names{};
    for (std::size_t n = 0; n < output_count; ++n) {
        constexpr char start[] = "EXT OUT #";
        for (std::size_t c = 0; c + 1 < sizeof start; ++c) {
            names[n][c] = start[c];
        }
        names[n][9] = static_cast<char>('0' + (n + 1) / 10);
        names[n][10] = static_cast<char>('0' + (n + 1) % 10);
    }
    return names;
}();

// The naming of each dimension of each entry of the global settings area
// (its per-stop entries among them), found once: element_naming + 1, or 0
// for a dimension whose elements the report counts.
constexpr std::array<std::array<std::uint8_t, 2>, L::global_entries.size()> global_namings = [] {
    std::array<std::array<std::uint8_t, 2>, L::global_entries.size()> t{};
    for (std::size_t n = 0; n < L::global_entries.size(); ++n) {
        const layout::catalogue_entry& e = L::global_entries[n];
        for (const named_dimension& d : named_dimensions) {
            if (d.offset == e.offset && d.region == e.region) {
                t[n][static_cast<std::size_t>(d.dim)] = static_cast<std::uint8_t>(d.naming) + 1;
            }
        }
    }
    return t;
}();

} // namespace

const char* element_name(const layout::catalogue_entry& e, int dim, std::size_t i,
                         const section_name_table& sections) {
    // Only entries of the global settings area have named elements: found
    // by their place in its list.
    const std::less<const layout::catalogue_entry*> before;
    const layout::catalogue_entry* first = L::global_entries.data();
    if (before(&e, first) || !before(&e, first + L::global_entries.size()) || dim < 0 || dim > 1) {
        return nullptr;
    }
    const std::uint8_t naming =
        global_namings[static_cast<std::size_t>(&e - first)][static_cast<std::size_t>(dim)];
    if (naming == 0) {
        return nullptr;
    }
    switch (static_cast<element_naming>(naming - 1)) {
    case element_naming::section:
        return i < sections.size() ? sections[i] : nullptr;
    case element_naming::custom:
        return i < static_cast<std::size_t>(custom_temperament_count)
                   ? find_label(temperament_names, first_custom_temperament + static_cast<int>(i))
                   : nullptr;
    case element_naming::midi_filter:
        return i < std::size(midi_filter_names) ? midi_filter_names[i] : nullptr;
    case element_naming::reversible:
        // Reversible j sets type j + 1 of rev_type_names ("NORMAL" is none).
        return find_label(rev_type_names, static_cast<long long>(i) + 1);
    case element_naming::output:
        return i < output_count ? output_names[i].data() : nullptr;
    case element_naming::insert:
        return i == 0 ? "LSUB" : i <= output_count ? output_names[i - 1].data() : nullptr;
    case element_naming::ext_panning:
        return i < std::size(ext_panning_names) ? ext_panning_names[i] : nullptr;
    }
    return nullptr;
}

} // namespace organdump
