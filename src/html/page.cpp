// The page, section by section, in the order it is read: header and scope,
// problems, differences, stop grid, temperaments, tremulants and wind,
// volumes, outputs, and every other setting.
#include "html/page.hpp"

#include "compare/lines.hpp"
#include "html/page_assets.hpp"
#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/pointer.hpp"
#include "model/problems.hpp"
#include "model/settings.hpp"
#include "model/voice.hpp"
#include "output/labels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace organdump::html {
namespace {

namespace L = layout;

constexpr int sections = static_cast<int>(L::keyboard_count);
constexpr int stops = static_cast<int>(L::stops_per_keyboard);

std::size_t at(int k) {
    return static_cast<std::size_t>(k);
}

// One element that the comparison names: the entry, the stop (-1 -1
// outside the stops) and the element's flat number (for a per-stop entry,
// the output).
struct diff_key {
    const catalogue_entry* entry;
    int section;
    int stop;
    std::size_t element;
    auto operator<=>(const diff_key&) const = default;
};

diff_key key_of(const compare::difference& d) {
    const catalogue_entry* e = d.entry;
    std::size_t element = 0;
    if (e != nullptr && e->region == entry_region::per_stop) {
        element = e->cols == 1 ? 0 : d.index[0];
    } else if (d.index_count == 2 && e != nullptr) {
        element = d.index[0] * e->cols + d.index[1];
    } else if (d.index_count == 1) {
        element = d.index[0];
    }
    return {e, d.section, d.stop, element};
}

// What the page knows of the model beside its bytes: its problems and, with
// a second model, the elements and stops the comparison names, sorted.
struct context {
    const page_input& in;
    std::vector<model_problem> problems;
    std::vector<diff_key> differing;
    std::vector<std::pair<int, int>> differing_stops;
    std::vector<const char*> differing_flags;
};

context make_context(const page_input& in) {
    context cx{in, find_problems(in.model), {}, {}, {}};
    if (in.comparison != nullptr) {
        for (const compare::difference& d : in.comparison->differences) {
            if (d.kind == compare::difference_kind::scope_bit) {
                cx.differing_flags.push_back(d.field);
            } else if (d.entry != nullptr) {
                cx.differing.push_back(key_of(d));
            }
            if (d.section >= 0 && d.stop >= 0) {
                cx.differing_stops.emplace_back(d.section, d.stop);
            }
        }
        std::sort(cx.differing.begin(), cx.differing.end());
        std::sort(cx.differing_stops.begin(), cx.differing_stops.end());
    }
    return cx;
}

// The problems of the stops come in stop order, after those of the header
// and the global settings (section -1).
bool stop_has_problem(const context& cx, int k, int s) {
    const auto it =
        std::lower_bound(cx.problems.begin(), cx.problems.end(), std::pair<int, int>{k, s},
                         [](const model_problem& p, const std::pair<int, int>& at) {
                             return std::pair<int, int>{p.section, p.stop} < at;
                         });
    return it != cx.problems.end() && it->section == k && it->stop == s;
}

bool differs(const context& cx, const catalogue_entry& e, int k, int s, std::size_t element) {
    return std::binary_search(cx.differing.begin(), cx.differing.end(),
                              diff_key{&e, k, s, element});
}

// Whether the comparison names anything of stop (k, s): its record (a
// field, a class change, an unused run) or its panning.
bool stop_differs(const context& cx, int k, int s) {
    return std::binary_search(cx.differing_stops.begin(), cx.differing_stops.end(),
                              std::pair<int, int>{k, s});
}

bool flag_differs(const context& cx, const char* name) {
    return std::any_of(cx.differing_flags.begin(), cx.differing_flags.end(),
                       [&](const char* f) { return f != nullptr && std::strcmp(f, name) == 0; });
}

// The attributes of an element that shows a differing value: the mark, and
// the value's JSON pointer (model/pointer.hpp), the one grammar of paths
// that organdump-diff --json and the export's problems use. A pointer
// needs no escaping in an attribute: it holds names, digits and slashes.
struct diff_attrs {
    std::array<char, 192> text{};
    const char* c_str() const { return text.data(); }
};

diff_attrs marked(const model_pointer_text& where) {
    diff_attrs a;
    std::snprintf(a.text.data(), a.text.size(), " data-diff=\"value\" data-pointer=\"%.*s\"",
                  static_cast<int>(where.size), where.bytes.data());
    return a;
}

// The pointer of element `element` (flat: i * cols + j) of a global entry.
model_pointer_text global_pointer(const catalogue_entry& e, std::size_t element) {
    return model_pointer(&e, -1, -1, element / e.cols, element % e.cols);
}

// The attributes that mark a table cell of the summary sections whose
// value (element `element` of a global entry, or of any of several: then
// the pointer names the first that differs) the comparison names; ""
// otherwise.
diff_attrs diff_attr(const context& cx, std::initializer_list<const catalogue_entry*> entries,
                     std::size_t element) {
    if (cx.in.comparison != nullptr) {
        for (const catalogue_entry* e : entries) {
            if (differs(cx, *e, -1, -1, element)) {
                return marked(global_pointer(*e, element));
            }
        }
    }
    return {};
}

// The same for the global fields F.
template <const auto&... F> diff_attrs diff_attr(const context& cx, std::size_t element) {
    return diff_attr(cx, {&L::entry_of<F>()...}, element);
}

// A value with its meaning (its element named by where): "v", "v LABEL" for
// a value of a label table, or "v (MEANING)" for any other meaning that the
// settings layer gives ("55 (G_3)", "2 (SWELL)", "25 (250 msec)"), or
// "v (?N)" for a keyboard number whose section N has no name. A value
// outside its table or
// naming no section is marked as a problem (by the rule the problem list is
// made with), a value unlike model B's as a difference.
void emit_value(page_out& page, const context& cx, const catalogue_entry& e, std::int64_t v,
                bool differs, const model_pointer_text& where) {
    problem_kind kind{};
    const bool problem = element_problem(e, v, kind);
    if (differs) {
        emit<"<mark%s>">(page, marked(where).c_str());
    } else if (problem) {
        emit<"<mark>">(page);
    }
    emit_number(page, v);
    if (e.labels != nullptr) {
        const char* text = find_label(*e.labels, v);
        if (text != nullptr) {
            emit<" ">(page);
            emit_text(page, text);
        } else if (!shown_as_number(e)) {
            emit<" ?">(page);
            emit_number(page, v);
        }
    } else if (const meaning_text meaning = meaning_of(e, v, cx.in.section_names);
               !meaning.empty()) {
        emit<" (">(page);
        emit_text(page, meaning.c_str());
        emit<")">(page);
    } else if (names_keyboard(e.props, v)) {
        emit<" (?">(page);
        emit_number(page, section_number(e.props, v));
        emit<")">(page);
    }
    if (differs || problem) {
        emit<"</mark>">(page);
    }
}

// ---- Header and scope ------------------------------------------------------

void write_head(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit<"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n">(page);
    emit<"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "script-src 'sha256-%s'; style-src 'sha256-%s'; img-src 'none'; font-src 'none'; "
         "connect-src 'none'; base-uri 'none'; form-action 'none'\">\n">(
        page, page_script_digest.data(), page_style_digest.data());
    emit<"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n">(page);
    emit<"<meta name=\"generator\" content=\"organdump-html\">\n<title>">(page);
    emit_text(page, model_text(m, L::model_name));
    emit<" \xE2\x80\x94 organ model</title>\n<style>%s</style>\n</head>\n<body>\n">(page,
                                                                                    page_style);
}

void write_header(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit<"<header>\n<h1 id=\"model-name\">">(page);
    emit_text(page, model_text(m, L::model_name));
    emit<"<span class=\"sub\" id=\"model-subname\">">(page);
    emit_text(page, model_text(m, L::model_subname));
    emit<"</span></h1>\n<p>(version %d)">(page, static_cast<int>(model_version(m)));
    if (cx.in.comparison != nullptr) {
        emit<" \xE2\x80\x94 compared with model B: <span id=\"model-b\">">(page);
        emit_text(page, cx.in.other_path);
        emit<"</span>">(page);
    }
    emit<"</p>\n</header>\n">(page);

    emit<"<section id=\"scope\">\n<h2>Scope</h2>\n<ul class=\"scope\">\n">(page);
    for (const scope_flag& flag : scope_flags) {
        const bool set = scope_flag_set(m, flag);
        const model_pointer_text where =
            model_pointer(&L::entry_of<L::scope_bits>(), -1, -1, flag.byte, flag.bit);
        emit<"<li class=\"%s\"%s data-pointer=\"%s\">%s %s</li>\n">(
            page, set ? "on" : "off", flag_differs(cx, flag.name) ? " data-diff=\"flag\"" : "",
            std::string(where.view()).c_str(), set ? "***" : "\xC2\xB7", flag.name);
    }
    emit<"</ul>\n</section>\n">(page);
}

// ---- Problems and differences ------------------------------------------------

void write_problems(page_out& page, const context& cx) {
    emit<"<section id=\"problems\">\n<h2>Problems (%d)</h2>\n">(
        page, static_cast<int>(cx.problems.size()));
    if (cx.problems.empty()) {
        emit<"<p>None: every coded value is in its table, every keyboard number names a "
             "section.</p>\n</section>\n">(page);
        return;
    }
    // An item ends where the next begins (HTML needs no </li>): a damaged
    // model has many.
    emit<"<ol>\n">(page);
    for (const model_problem& p : cx.problems) {
        emit<"<li>">(page);
        if (p.section >= 0) {
            emit_text(page, cx.in.section_names[at(p.section)]);
            emit<" %02d ">(page, p.stop + 1);
        }
        emit<"%s">(page, p.entry->name);
        if (p.entry->element_count() > 1) {
            emit<"[%d]">(page, static_cast<int>(p.element));
        }
        emit<" = ">(page);
        emit_number(page, p.value);
        emit<": ">(page);
        emit_text(page, problem_reason(p));
        emit<"\n">(page);
    }
    emit<"</ol>\n</section>\n">(page);
}

void write_differences(page_out& page, const context& cx) {
    const compare::comparison* c = cx.in.comparison;
    if (c == nullptr) {
        return;
    }
    emit<"<section id=\"differences\">\n<h2>Differences from model B (%d)</h2>\n">(
        page, static_cast<int>(c->differences.size()));
    emit<"<p>As organdump-diff lists them, model B first: B -&gt; this model.</p>\n"
         "<ol class=\"vals\">\n">(page);
    // Each line without its line end; an item ends where the next begins.
    std::string line;
    for (const compare::difference& d : c->differences) {
        line.clear();
        compare::append_difference_line(line, d);
        emit<"<li data-pointer=\"%s\">">(
            page, std::string(compare::difference_pointer(d).view()).c_str());
        emit_text(page, std::string_view(line).substr(0, line.size() - 1));
        emit<"\n">(page);
    }
    line = compare::summary_line(*c);
    emit<"</ol>\n<p id=\"difference-summary\">">(page);
    emit_text(page, std::string_view(line).substr(0, line.size() - 1));
    emit<"</p>\n</section>\n">(page);
}

// ---- Stop grid -------------------------------------------------------------

bool section_in_use(const context& cx, int k) {
    if (k < cx.in.map_sections) {
        return true;
    }
    for (int s = 0; s < stops; ++s) {
        if (classify(read_voice_record(cx.in.model, k, s)) != voice_class::empty) {
            return true;
        }
    }
    return false;
}

// One line of the field panel: the element values of voice entry e in
// stop (k, s), or the stop's value on each output of per-stop entry e.
void emit_stop_line(page_out& page, const context& cx, const catalogue_entry& e, int k, int s) {
    const bool per_stop = e.region == entry_region::per_stop;
    const std::size_t n = !per_stop ? e.element_count() : e.cols == 1 ? 1 : e.rows;
    emit<"%s">(page, e.name);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t v = per_stop ? per_stop_value(cx.in.model, e, static_cast<int>(i), k, s)
                                        : voice_element_value(cx.in.model, e, k, s, i);
        emit<" ">(page);
        // The pointer is made only for a value that differs: most show none.
        const bool d = differs(cx, e, k, s, i);
        emit_value(page, cx, e, v, d, d ? model_pointer(&e, k, s, i) : model_pointer_text{});
    }
    emit<"\n">(page);
}

// The coded values of the stop as the report shows them: the note ranges
// of a PM voice, the program numbers (and split note) of an orchestra one.
void emit_decoded_line(page_out& page, const decoded_stop& d) {
    if (view_of(d.record) == voice_view::pm) {
        // NOTE_RANGE G_3--C_8 SWL_RANGE ...
        const int notes[] = {d.note_range_from, d.note_range_to, d.swl_range_from, d.swl_range_to};
        for (int i = 0; i < 4; ++i) {
            const note_parts n = note_text(notes[i]);
            emit<"%s">(page, i == 0 ? "NOTE_RANGE " : i == 2 ? " SWL_RANGE " : "--");
            emit_text(page, n.name.text);
            emit_number(page, n.octave);
        }
        emit<"\n">(page);
        return;
    }
    emit<"PG = %02X %02X">(page, d.program[0], d.program[1]);
    if (d.kind == voice_class::split) {
        const note_parts n = note_text(note_number_of<L::voice::split_note>(d.record.split_note));
        emit<" SPLIT ">(page);
        emit_text(page, n.name.text);
        emit_number(page, n.octave);
    }
    emit<"\n">(page);
}

// The panning of the stop on each external output as the report reads it:
// the POLY form, OFF, or a named panning from one output to another.
void emit_ext_panning_line(page_out& page, const decoded_stop& d) {
    for (int o = 0; o < 2; ++o) {
        const int t = d.panning.ext_pan[at(o)];
        const int from = d.panning.ext_pan_from[at(o)];
        const int to = d.panning.ext_pan_to[at(o)];
        const ext_panning pan = ext_panning_of(t, from, to);
        emit<"%sEXT_PAN_%d ">(page, o == 0 ? "" : " ", o + 1);
        switch (pan.kind) {
        case ext_pan_kind::poly:
            emit<"POLY %d on SPK %02d">(page, pan.speakers, pan.first_speaker);
            break;
        case ext_pan_kind::off:
            emit<"OFF">(page);
            break;
        case ext_pan_kind::named:
            emit_text(page, label(ext_pan_names, t).text);
            emit<" from %02d to %02d">(page, from, to);
            break;
        }
    }
    emit<"\n">(page);
}

void write_cell(page_out& page, const context& cx, int k, int s, bool in_use) {
    const decoded_stop d = decode_stop(cx.in.model, k, s);
    const stop_entry* entry =
        cx.in.stops != nullptr && k < cx.in.map_sections ? &(*cx.in.stops)[at(k)][at(s)] : nullptr;
    const bool named = entry != nullptr && (entry->alt_count != 0 || entry->editor_idx != 0);
    const bool borrowed = named && entry->alt_count == 0;
    const bool differs = stop_differs(cx, k, s);
    const bool problem = stop_has_problem(cx, k, s);

    // Its tabindex comes from the page script, which makes every cell
    // focusable; a problem's mark is a plain <mark>, a difference's has
    // data-diff.
    emit<"<td class=\"c %s%s%s\" data-section=\"%d\" data-stop=\"%d\" "
         "data-class=\"%s\"%s data-pointer=\"/sections/%d/stops/%d\">">(
        page, voice_class_key(d.kind), in_use || d.kind != voice_class::empty ? "" : " unused",
        problem ? " prob" : "", k, s + 1, voice_class_key(d.kind),
        differs ? " data-diff=\"stop\"" : "", k, s);
    emit<"<span class=\"k\">%s</span><span class=\"n\">">(page, voice_class_text(d.kind));
    if (named) {
        emit_text(page, entry->short_name);
        if (borrowed) {
            emit<" <span class=\"bor\">(borrowed)</span>">(page);
        }
    } else if (d.kind != voice_class::empty) {
        emit<"id %d">(page, d.record.id_num);
    }
    emit<"</span>">(page);

    // The panel text: a title line, then one line per field of the stop's
    // reading, then its panning.
    emit<"<span class=\"f\"><b>">(page);
    emit_text(page, cx.in.section_names[at(k)]);
    emit<" %02d \xE2\x80\x94 %s voice">(page, s + 1, voice_class_text(d.kind));
    if (named) {
        emit<" \xE2\x80\x94 \xE2\x80\x9C">(page);
        emit_text(page, entry->short_name);
        emit<"\xE2\x80\x9D">(page);
        if (borrowed) {
            emit<" (borrowed)">(page);
        } else {
            emit<" (%d alternative voices)">(page, entry->alt_count);
        }
    }
    emit<"</b>\n">(page);
    if (named) {
        emit<"long name ">(page);
        emit_text(page, entry->long_name);
        emit<"\n">(page);
    }
    if (d.kind == voice_class::empty) {
        emit<"EMPTY VOICE (id_num -1); the record holds:\n">(page);
    }
    for (const catalogue_entry& e : L::voice_entries) {
        if (e.kind == entry_kind::value && in_view(e, view_of(d.record))) {
            emit_stop_line(page, cx, e, k, s);
        }
    }
    emit_decoded_line(page, d);
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region == entry_region::per_stop) {
            emit_stop_line(page, cx, e, k, s);
        }
    }
    emit_ext_panning_line(page, d);
    if (differs) {
        emit<"<mark data-diff=\"value\">differs from model B</mark>\n">(page);
    }
    emit<"</span></td>">(page);
}

void write_grid(page_out& page, const context& cx) {
    emit<"<section id=\"stops\">\n<h2>Stops</h2>\n<p class=\"legend\">">(page);
    for (voice_class c : {voice_class::empty, voice_class::pm, voice_class::single,
                          voice_class::layer, voice_class::split}) {
        emit<"<span class=\"%s\">%s</span>">(page, voice_class_key(c), voice_class_text(c));
    }
    emit<" <span class=\"bor\">(borrowed)</span> a stop that borrows its voice; ! a "
         "problem; \xE2\x89\xA0 differs from model B. Hover, focus or click a stop for its "
         "fields; arrow keys move, Enter keeps.</p>\n">(page);
    std::array<bool, 8> in_use{};
    for (int k = 0; k < sections; ++k) {
        in_use[at(k)] = section_in_use(cx, k);
    }
    emit<"<div class=\"wrap\">\n<table class=\"grid\" id=\"grid\">\n<thead><tr><th></th>">(page);
    for (int k = 0; k < sections; ++k) {
        emit<"<th scope=\"col\"%s>">(page, in_use[at(k)] ? "" : " class=\"unused\"");
        emit_text(page, cx.in.section_names[at(k)]);
        emit<"</th>">(page);
    }
    emit<"</tr></thead>\n<tbody>\n">(page);
    for (int s = 0; s < stops; ++s) {
        emit<"<tr><th scope=\"row\">%02d</th>">(page, s + 1);
        for (int k = 0; k < sections; ++k) {
            write_cell(page, cx, k, s, in_use[at(k)]);
        }
        emit<"</tr>\n">(page);
    }
    emit<"</tbody>\n</table>\n<aside id=\"detail\" aria-live=\"polite\">Hover, focus or click "
         "a stop to see its fields.</aside>\n</div>\n</section>\n">(page);
}

// ---- Temperaments ------------------------------------------------------------

// The largest magnitude of the elements of global entries F, and at least
// `least`: the common scale of a chart's bars or a table's heat.
template <const auto&... F> int largest_magnitude(const model_image& m, int least) {
    for (const catalogue_entry* e : {&L::entry_of<F>()...}) {
        for (std::size_t i = 0; i < e->element_count(); ++i) {
            const auto v = element_value(m, *e, i / e->cols, i % e->cols);
            least = std::max(least, std::abs(static_cast<int>(v)));
        }
    }
    return least;
}

void write_temperaments(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    const int pitch = get(m, L::pitch);
    const double frequency = pitch_frequency(pitch);
    const int idx = get(m, L::temperament_idx);
    const int basekey = get(m, L::temperament_basekey);
    const catalogue_entry& idx_entry = L::entry_of<L::temperament_idx>();
    const catalogue_entry& key_entry = L::entry_of<L::temperament_basekey>();
    emit<"<section id=\"temperaments\">\n<h2>Pitch and temperaments</h2>\n">(page);
    emit<"<p id=\"pitch\"%s>Pitch: %d (%.02f cents) \xE2\x80\x94 A = %.02f Hz</p>\n">(
        page, diff_attr<L::pitch>(cx, 0).c_str(), pitch, frequency, frequency);
    emit<"<p id=\"temperament\">Temperament type ">(page);
    emit_value(page, cx, idx_entry, idx, differs(cx, idx_entry, -1, -1, 0),
               model_pointer(&idx_entry));
    emit<", basekey ">(page);
    emit_value(page, cx, key_entry, basekey, differs(cx, key_entry, -1, -1, 0),
               model_pointer(&key_entry));
    emit<"</p>\n">(page);

    // One row of 12 bars per custom temperament, drawn to a common scale of
    // at least 10 cents either way.
    const int largest = largest_magnitude<L::temperament_custom>(m, 100);
    const int left = 110, column = 44, row = 70, half = 28;
    emit<"<svg id=\"temperament-chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" "
         "height=\"%d\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"Deviation of each pitch "
         "class in cents, custom temperaments 1 to 4\">\n">(page, left + 12 * column, 4 * row + 20,
                                                            left + 12 * column, 4 * row + 20);
    if (basekey >= 0 && basekey < 12) {
        emit<"<rect class=\"basekey\" x=\"%d\" y=\"0\" width=\"%d\" height=\"%d\"><title>base key "
             "%s</title></rect>\n">(page, left + basekey * column, column, 4 * row,
                                    note_names.entries[basekey].text);
    }
    const catalogue_entry& custom = L::entry_of<L::temperament_custom>();
    for (int t = 0; t < 4; ++t) {
        const bool selected = custom_temperament_of(idx) == t + 1;
        const int mid = t * row + row / 2;
        emit<"<g%s data-custom=\"%d\">\n">(page, selected ? " class=\"sel\"" : "", t + 1);
        emit<"<text class=\"lbl\" x=\"4\" y=\"%d\">Custom #%d%s</text>\n">(
            page, mid + 4, t + 1, selected ? " \xE2\x97\x80 selected" : "");
        emit<"<line class=\"axis\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n">(
            page, left, mid, left + 12 * column, mid);
        for (int i = 0; i < 12; ++i) {
            const std::int16_t v = get(m, L::temperament_custom, at(t), at(i));
            char text[32]; // as the report prints a step
            std::snprintf(text, sizeof text, "%+05.1f", step_cents(v));
            const int h =
                static_cast<int>(std::lround(std::abs(v) * half / static_cast<double>(largest)));
            const int x = left + i * column + 8;
            const bool changed = differs(cx, custom, -1, -1, at(t) * 12 + at(i));
            emit<"<rect class=\"bar %s\" data-temperament=\"%d\" data-pitch-class=\"%d\" "
                 "data-pointer=\"/globals/temperament_custom/%d/%d\" "
                 "data-value=\"%s\"%s x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"><title>Custom "
                 "#%d "
                 "%s %s cents%s</title></rect>">(page, v < 0 ? "neg" : "pos", t + 1, i, t, i, text,
                                                 changed ? " data-diff=\"value\"" : "", x,
                                                 v < 0 ? mid : mid - h, column - 16, std::max(h, 1),
                                                 t + 1, note_names.entries[i].text, text,
                                                 changed ? ", differs from model B" : "");
            emit<"<text class=\"val\" x=\"%d\" y=\"%d\">%s</text>\n">(
                page, x - 6, v < 0 ? mid - 3 : mid + 10, text);
        }
        emit<"</g>\n">(page);
    }
    for (int i = 0; i < 12; ++i) {
        emit<"<text class=\"lbl\" x=\"%d\" y=\"%d\">%s%s</text>\n">(
            page, left + i * column + 12, 4 * row + 14, note_names.entries[i].text,
            i == basekey ? "*" : "");
    }
    emit<"</svg>\n<p>Bars: deviation in cents of each pitch class from equal temperament; "
         "the selected custom temperament is outlined and marked, the base key shaded and "
         "starred.</p>\n</section>\n">(page);
}

// ---- Tremulants, wind, volumes ---------------------------------------------

void write_tremulants_and_wind(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit<"<div class=\"cols\">\n<section id=\"tremulants\">\n<h2>Tremulants</h2>\n"
         "<table class=\"t\">\n<tr><th>section</th>">(page);
    for (int t = 0; t < 4; ++t) {
        emit<"<th>%d) depth speed ampli shape</th>">(page, t);
    }
    emit<"</tr>\n">(page);
    for (int k = 1; k < sections; ++k) {
        emit<"<tr><th>">(page);
        emit_text(page, cx.in.section_names[at(k)]);
        emit<"</th>">(page);
        for (std::size_t t = 0; t < 4; ++t) {
            emit<"<td%s>%d %d %d %s</td>">(
                page,
                diff_attr<L::trem_depth, L::trem_speed, L::trem_ampli, L::trem_shape>(cx,
                                                                                      at(k) * 4 + t)
                    .c_str(),
                get(m, L::trem_depth, at(k), t), get(m, L::trem_speed, at(k), t),
                get(m, L::trem_ampli, at(k), t),
                choice_of<L::trem_shape>(get(m, L::trem_shape, at(k), t)));
        }
        emit<"</tr>\n">(page);
    }
    emit<"</table>\n</section>\n">(page);

    const catalogue_entry& wind = L::entry_of<L::windmodel>();
    emit<"<section id=\"wind\">\n<h2>Wind</h2>\n<p>Ensemble: %d<br>WINDMODEL ">(
        page, get(m, L::ensemble));
    emit_value(page, cx, wind, get(m, L::windmodel), differs(cx, wind, -1, -1, 0),
               model_pointer(&wind));
    emit<" AIRPRESSURE <span%s>%d</span></p>\n<table class=\"t\">\n">(
        page, diff_attr<L::airpressure>(cx, 0).c_str(), get(m, L::airpressure));
    for (int k = 0; k < sections; ++k) {
        emit<"<tr><th>">(page);
        emit_text(page, cx.in.section_names[at(k)]);
        emit<"</th><td%s>WINDMODEL %d</td><td%s>DIVISIONAL VOL %d</td></tr>\n">(
            page, diff_attr<L::keyb_windmodel>(cx, at(k)).c_str(), get(m, L::keyb_windmodel, at(k)),
            diff_attr<L::divisional_vol>(cx, at(k)).c_str(), get(m, L::divisional_vol, at(k)));
    }
    emit<"</table>\n</section>\n">(page);

    emit<"<section id=\"volumes\">\n<h2>Volumes</h2>\n<table class=\"t\">\n">(page);
    const struct {
        const char* text;
        const catalogue_entry& entry;
    } volumes[] = {
        {"MASTER VOLUME", L::entry_of<L::master_volume>()},
        {"PRESENCE VOLUME", L::entry_of<L::presence_volume>()},
        {"SURROUND VOLUME", L::entry_of<L::surround_volume>()},
        {"SURROUND BALANCE", L::entry_of<L::surround_balance>()},
        {"EXTERNAL GENERAL VOLUME", L::entry_of<L::ext_general_volume>()},
        {"EXTERNAL REVERB VOLUME", L::entry_of<L::ext_reverb_volume>()},
        {"HEADPH VOLUME", L::entry_of<L::headph_volume>()},
        {"ORCHESTRA VOLUME", L::entry_of<L::orchestra_vol>()},
        {"INTERNAL SUBWOOFER COMPENSATION", L::entry_of<L::int_subwoofer_vol_comp>()},
    };
    for (const auto& v : volumes) {
        emit<"<tr><th>%s</th><td%s>%d</td></tr>\n">(page, v.text,
                                                    diff_attr(cx, {&v.entry}, 0).c_str(),
                                                    static_cast<int>(element_value(m, v.entry, 0)));
    }
    emit<"</table>\n</section>\n</div>\n">(page);
}

// ---- Outputs ---------------------------------------------------------------

// The heat class of an equaliser band: 9 steps from -4 to +4 of the largest
// magnitude of all bands; the number is always shown too.
const char* heat_class(int v, int largest) {
    static constexpr const char* names[] = {"qn4", "qn3", "qn2", "qn1", "q0",
                                            "qp1", "qp2", "qp3", "qp4"};
    const int step = largest == 0 ? 0 : static_cast<int>(std::lround(4.0 * v / largest));
    return names[std::clamp(step, -4, 4) + 4];
}

void write_outputs(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    const int largest = largest_magnitude<L::ext_equalizer, L::int_equalizer>(m, 0);
    const catalogue_entry& genins = L::entry_of<L::ext_out_general_insert>();
    emit<"<section id=\"outputs\">\n<h2>Outputs</h2>\n">(page);
    emit<"<p>INTERNAL EQ:</p>\n<table class=\"heat\"><tr>">(page);
    for (std::size_t i = 0; i < L::int_equalizer.rows; ++i) {
        const int v = get(m, L::int_equalizer, i);
        emit<"<td class=\"%s\"%s>%d</td>">(page, heat_class(v, largest),
                                           diff_attr<L::int_equalizer>(cx, i).c_str(), v);
    }
    emit<"</tr></table>\n">(page);
    emit<"<table class=\"t heat\" id=\"ext-outputs\">\n<tr><th>EXTOUT</th><th>TYPE</th>"
         "<th>GENINS</th><th>L_REV_INS</th><th>R_REV_INS</th><th colspan=\"5\">EQ</th></tr>\n">(
        page);
    emit<"<tr><th>LSUB</th><td>----</td><td>------</td><td%s>%d</td><td%s>%d</td>"
         "<td colspan=\"5\"></td></tr>\n">(
        page, diff_attr<L::ext_out_l_rev_ins>(cx, 0).c_str(), get(m, L::ext_out_l_rev_ins, 0),
        diff_attr<L::ext_out_r_rev_ins>(cx, 0).c_str(), get(m, L::ext_out_r_rev_ins, 0));
    for (std::size_t n = 1; n <= L::ext_out_anti.rows; ++n) {
        const int anti = get(m, L::ext_out_anti, n - 1);
        emit<"<tr><th>%d</th><td%s>%s</td><td>">(page, static_cast<int>(n),
                                                 diff_attr<L::ext_out_anti>(cx, n - 1).c_str(),
                                                 choice_of<L::ext_out_anti>(anti));
        emit_value(page, cx, genins, get(m, L::ext_out_general_insert, n - 1),
                   differs(cx, genins, -1, -1, n - 1), global_pointer(genins, n - 1));
        emit<"</td><td%s>%d</td><td%s>%d</td>">(
            page, diff_attr<L::ext_out_l_rev_ins>(cx, n).c_str(), get(m, L::ext_out_l_rev_ins, n),
            diff_attr<L::ext_out_r_rev_ins>(cx, n).c_str(), get(m, L::ext_out_r_rev_ins, n));
        for (std::size_t i = 0; i < L::ext_equalizer.cols; ++i) {
            const int v = get(m, L::ext_equalizer, n - 1, i);
            emit<"<td class=\"%s\"%s>%d</td>">(
                page, heat_class(v, largest),
                diff_attr<L::ext_equalizer>(cx, (n - 1) * L::ext_equalizer.cols + i).c_str(), v);
        }
        emit<"</tr>\n">(page);
    }
    emit<"</table>\n<p>EXT OUT VOLUMES (including quorel1):">(page);
    for (std::size_t n = 0; n < L::ext_outs_vol.rows; ++n) {
        emit<" %d">(page, get(m, L::ext_outs_vol, n));
    }
    emit<" DANTE\xE2\x86\x92">(page);
    for (std::size_t j = 0; j < L::dante_outs_vol.rows; ++j) {
        emit<" %d">(page, get(m, L::dante_outs_vol, j));
    }
    emit<"<br>DANTE LAST 4 OUTS type:">(page);
    for (std::size_t j = 0; j < L::dante_last4_anti.rows; ++j) {
        emit<" %s">(page, choice_of<L::dante_last4_anti>(get(m, L::dante_last4_anti, j)));
    }
    emit<"</p>\n</section>\n">(page);
}

// ---- Every other setting ------------------------------------------------------

void write_entry_row(page_out& page, const context& cx, const catalogue_entry& e) {
    emit<"<tr><th>%s</th><td class=\"vals\">">(page, e.name);
    if (e.kind == entry_kind::text) {
        const bool changed = differs(cx, e, -1, -1, 0);
        if (changed) {
            emit<"<mark%s>">(page, marked(model_pointer(&e)).c_str());
        }
        emit_text(page, model_text(cx.in.model, {e.offset, e.rows}));
        if (changed) {
            emit<"</mark>">(page);
        }
    } else {
        for (std::size_t i = 0; i < e.rows; ++i) {
            for (std::size_t j = 0; j < e.cols; ++j) {
                const std::int64_t v = element_value(cx.in.model, e, i, j);
                if (i + j != 0) {
                    if (j == 0 && e.cols > 1) {
                        emit<" | ">(page);
                    } else {
                        emit<" ">(page);
                    }
                }
                const std::size_t flat = i * e.cols + j;
                const bool d = differs(cx, e, -1, -1, flat);
                emit_value(page, cx, e, v, d,
                           d ? model_pointer(&e, -1, -1, i, j) : model_pointer_text{});
            }
        }
    }
    emit<"</td></tr>\n">(page);
}

void write_all_settings(page_out& page, const context& cx) {
    emit<"<section id=\"settings\">\n<h2>Every setting</h2>\n<p>Each field of the header "
         "and the global settings as stored, with its label; the per-stop panning is shown "
         "with each stop.</p>\n<table class=\"t\">\n">(page);
    for (const catalogue_entry& e : L::header_entries) {
        if (e.kind != entry_kind::unused) {
            write_entry_row(page, cx, e);
        }
    }
    for (const catalogue_entry& e : L::global_entries) {
        if (e.kind != entry_kind::unused && e.region != entry_region::per_stop) {
            write_entry_row(page, cx, e);
        }
    }
    emit<"</table>\n</section>\n">(page);
}

} // namespace

void write_page(page_out& page, const page_input& in) {
    const context cx = make_context(in);
    page.text.reserve(512 * 1024);
    write_head(page, cx);
    write_header(page, cx);
    write_problems(page, cx);
    write_differences(page, cx);
    write_grid(page, cx);
    write_temperaments(page, cx);
    write_tremulants_and_wind(page, cx);
    write_outputs(page, cx);
    write_all_settings(page, cx);
    emit<"<script>%s</script>\n</body>\n</html>\n">(page, page_script);
}

} // namespace organdump::html
