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

namespace L = layout;

// The report's MIDI FILTERS heading, column by column.
constexpr const char* midi_filter_names[] = {"CC", "PG", "SX", "RT"};
static_assert(std::size(midi_filter_names) == L::index_count(indices::midi_filter));

// Each reversible sets a reversible type, 1 to 4 of rev_type_names.
static_assert([] {
    for (std::size_t i = 1; i <= L::index_count(indices::reversible); ++i) {
        if (find_label(rev_type_names, static_cast<long long>(i)) == nullptr) {
            return false;
        }
    }
    return true;
}());

constexpr const char* ext_panning_names[] = {"EXT_PAN_1", "EXT_PAN_2"};
static_assert(std::size(ext_panning_names) == L::index_count(indices::ext_output));

// "EXT OUT #01" to "EXT OUT #28", as the report heads an output's EQ line.
constexpr std::size_t output_count = L::index_count(indices::output);
static_assert(L::index_count(indices::insert) == output_count + 1);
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

} // namespace

const char* element_name(const layout::catalogue_entry& e, int dim, std::size_t i,
                         const section_name_table& sections) {
    // Only the first dimension has names, as the field's row declares them.
    if (dim != 0 || i >= L::index_count(e.row_indices)) {
        return nullptr;
    }
    switch (e.row_indices) {
    case indices::counted:
        return nullptr;
    case indices::section:
    case indices::keyboard:
        return sections[i];
    case indices::custom:
        return find_label(temperament_names, first_custom_temperament + static_cast<int>(i));
    case indices::midi_filter:
        return midi_filter_names[i];
    case indices::reversible:
        // Reversible j sets type j + 1 of rev_type_names ("NORMAL" is none).
        return find_label(rev_type_names, static_cast<long long>(i) + 1);
    case indices::output:
        return output_names[i].data();
    case indices::insert:
        return i == 0 ? "LSUB" : output_names[i - 1].data();
    case indices::ext_output:
        return ext_panning_names[i];
    }
    return nullptr;
}

} // namespace organdump
