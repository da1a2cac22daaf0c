// The page, section by section, in the order it is read: header and scope,
// problems, differences, stop grid, temperaments, tremulants and wind,
// volumes, outputs, and every other setting.
#include "html/page.hpp"

#include "html/page_assets.hpp"
#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "report/labels.hpp"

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

const char* class_hook(voice_class c) {
    switch (c) {
    case voice_class::empty:
        return "empty";
    case voice_class::pm:
        return "pm";
    case voice_class::single:
        return "single";
    case voice_class::layer:
        return "layer";
    case voice_class::split:
        return "split";
    }
    return "empty";
}

// The class as the cell and the legend say it in words.
const char* class_text(voice_class c) {
    switch (c) {
    case voice_class::empty:
        return "empty";
    case voice_class::pm:
        return "PM";
    case voice_class::single:
        return "single";
    case voice_class::layer:
        return "layer";
    case voice_class::split:
        return "split";
    }
    return "empty";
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

diff_key key_of(const diff::difference& d) {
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
    std::vector<diff_key> problem_keys; // the problems, sorted for look-up
    std::vector<diff_key> differing;
    std::vector<std::pair<int, int>> differing_stops;
    std::vector<const char*> differing_flags;
};

context make_context(const page_input& in) {
    context cx{in, find_problems(in.model), {}, {}, {}, {}};
    for (const model_problem& p : cx.problems) {
        cx.problem_keys.push_back({p.entry, p.section, p.stop, p.element});
    }
    std::sort(cx.problem_keys.begin(), cx.problem_keys.end());
    if (in.comparison != nullptr) {
        for (const diff::difference& d : in.comparison->differences) {
            if (d.kind == diff::difference_kind::scope_bit) {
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

bool is_problem(const context& cx, const catalogue_entry& e, int k, int s, std::size_t element) {
    return std::binary_search(cx.problem_keys.begin(), cx.problem_keys.end(),
                              diff_key{&e, k, s, element});
}

// The problem keys are sorted by entry first; a stop's are found by a scan
// of the list in stop order.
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

// The attribute that marks a table cell of the summary sections whose
// value (element `element` of the global field `name`, or any of several
// such) the comparison names; "" otherwise.
const char* diff_attr(const context& cx, std::initializer_list<const char*> names,
                      std::size_t element) {
    if (cx.in.comparison == nullptr) {
        return "";
    }
    for (const char* name : names) {
        const catalogue_entry* e = find_entry(L::global_entries, name);
        if (e != nullptr && differs(cx, *e, -1, -1, element)) {
            return " data-diff=\"value\"";
        }
    }
    return "";
}

// The section name the page shows for a keyboard number held in the model.
void emit_section(page_out& page, const context& cx, std::int64_t keyboard) {
    if (keyboard >= 0 && keyboard < sections &&
        cx.in.section_names[at(static_cast<int>(keyboard))]) {
        emit_text(page, cx.in.section_names[at(static_cast<int>(keyboard))]);
    } else {
        emit(page, "?%lld", static_cast<long long>(keyboard));
    }
}

// A value with its label: "v", "v LABEL", or, for a keyboard number,
// "v (SECTION)". A value outside its table or naming no section is marked
// as a problem, a value unlike model B's as a difference.
void emit_value(page_out& page, const context& cx, const catalogue_entry& e, std::int64_t v,
                bool problem, bool differs) {
    if (differs) {
        emit(page, "<mark data-diff=\"value\">");
    } else if (problem) {
        emit(page, "<mark class=\"p\">");
    }
    emit_number(page, v);
    if (e.labels != nullptr) {
        const char* text = find_label(*e.labels, v);
        if (text != nullptr) {
            page.text += " ";
            emit_text(page, text);
        } else if (!shown_as_number(e)) {
            page.text += " ?";
            emit_number(page, v);
        }
    } else if (const keyboard_number_field* f = keyboard_number_of(e);
               f != nullptr && !(f->added == 1 && v < 0)) {
        page.text += " (";
        emit_section(page, cx, v + f->added);
        page.text += ")";
    }
    if (differs || problem) {
        page.text += "</mark>";
    }
}

// ---- Header and scope ------------------------------------------------------

void write_head(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit(page, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
    emit(page,
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "script-src 'sha256-%s'; style-src 'sha256-%s'; img-src 'none'; font-src 'none'; "
         "connect-src 'none'; base-uri 'none'; form-action 'none'\">\n",
         page_script_digest.data(), page_style_digest.data());
    emit(page, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
    emit(page, "<meta name=\"generator\" content=\"organdump-html\">\n<title>");
    emit_text(page, model_text(m, L::model_name));
    emit(page, " \xE2\x80\x94 organ model</title>\n<style>%s</style>\n</head>\n<body>\n",
         page_style);
}

void write_header(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit(page, "<header>\n<h1 id=\"model-name\">");
    emit_text(page, model_text(m, L::model_name));
    emit(page, "<span class=\"sub\" id=\"model-subname\">");
    emit_text(page, model_text(m, L::model_subname));
    emit(page, "</span></h1>\n<p>(version %d)", static_cast<int>(model_version(m)));
    if (cx.in.comparison != nullptr) {
        emit(page, " \xE2\x80\x94 compared with model B: <span id=\"model-b\">");
        emit_text(page, cx.in.other_path);
        emit(page, "</span>");
    }
    emit(page, "</p>\n</header>\n");

    emit(page, "<section id=\"scope\">\n<h2>Scope</h2>\n<ul class=\"scope\">\n");
    for (const scope_flag& flag : scope_flags) {
        const bool set = scope_flag_set(m, flag);
        emit(page, "<li class=\"%s\"%s>%s %s</li>\n", set ? "on" : "off",
             flag_differs(cx, flag.name) ? " data-diff=\"flag\"" : "", set ? "***" : "\xC2\xB7",
             flag.name);
    }
    emit(page, "</ul>\n</section>\n");
}

// ---- Problems and differences ------------------------------------------------

void write_problems(page_out& page, const context& cx) {
    emit(page, "<section id=\"problems\">\n<h2>Problems (%d)</h2>\n",
         static_cast<int>(cx.problems.size()));
    if (cx.problems.empty()) {
        emit(page, "<p>None: every coded value is in its table, every keyboard number names a "
                   "section.</p>\n</section>\n");
        return;
    }
    emit(page, "<ol>\n");
    for (const model_problem& p : cx.problems) {
        emit(page, "<li>");
        if (p.section >= 0) {
            emit_text(page, cx.in.section_names[at(p.section)]);
            emit(page, " %02d ", p.stop + 1);
        }
        emit(page, "%s", p.entry->name);
        if (p.entry->element_count() > 1) {
            emit(page, "[%d]", static_cast<int>(p.element));
        }
        emit(page, " = %lld: ", static_cast<long long>(p.value));
        if (p.kind == problem_kind::outside_table) {
            emit(page, "not in %s</li>\n", p.entry->labels->name);
        } else {
            emit(page, "names no keyboard section</li>\n");
        }
    }
    emit(page, "</ol>\n</section>\n");
}

void write_differences(page_out& page, const context& cx) {
    const diff::comparison* c = cx.in.comparison;
    if (c == nullptr) {
        return;
    }
    emit(page, "<section id=\"differences\">\n<h2>Differences from model B (%d)</h2>\n",
         static_cast<int>(c->differences.size()));
    emit(page, "<p>As organdump-diff lists them, model B first: B -&gt; this model.</p>\n"
               "<ol class=\"vals\">\n");
    std::string line;
    for (const diff::difference& d : c->differences) {
        line.clear();
        diff::append_difference_line(line, d);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        emit(page, "<li>");
        emit_text(page, line);
        emit(page, "</li>\n");
    }
    line = diff::summary_line(*c);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    emit(page, "</ol>\n<p id=\"difference-summary\">");
    emit_text(page, line);
    emit(page, "</p>\n</section>\n");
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

// One line of the field panel: the element values of entry e in stop (k, s).
void emit_voice_line(page_out& page, const context& cx, const catalogue_entry& e, int k, int s) {
    page.text += e.name;
    for (std::size_t i = 0; i < e.element_count(); ++i) {
        const std::int64_t v = voice_element_value(cx.in.model, e, k, s, i);
        page.text += " ";
        emit_value(page, cx, e, v, is_problem(cx, e, k, s, i), differs(cx, e, k, s, i));
    }
    page.text += "\n";
}

void emit_panning_lines(page_out& page, const context& cx, int k, int s) {
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region != entry_region::per_stop) {
            continue;
        }
        const int outputs = e.cols == 1 ? 1 : static_cast<int>(e.rows);
        emit(page, "%s", e.name);
        for (int o = 0; o < outputs; ++o) {
            const std::int64_t v = per_stop_value(cx.in.model, e, o, k, s);
            page.text += " ";
            emit_value(page, cx, e, v, is_problem(cx, e, k, s, at(o)), differs(cx, e, k, s, at(o)));
        }
        page.text += "\n";
    }
}

// The coded values of the stop as the report shows them: the note ranges
// of a PM voice, the program numbers (and split note) of an orchestra one.
void emit_decoded_line(page_out& page, const decoded_stop& d) {
    if (view_of(d.record) == voice_view::pm) {
        const note_parts a = note_text(d.note_range_from), b = note_text(d.note_range_to);
        const note_parts c = note_text(d.swl_range_from), e = note_text(d.swl_range_to);
        page.text += "NOTE_RANGE ";
        emit_text(page, a.name.text);
        emit(page, "%d--", a.octave);
        emit_text(page, b.name.text);
        emit(page, "%d SWL_RANGE ", b.octave);
        emit_text(page, c.name.text);
        emit(page, "%d--", c.octave);
        emit_text(page, e.name.text);
        emit(page, "%d\n", e.octave);
        return;
    }
    emit(page, "PG = %02X %02X", d.program[0], d.program[1]);
    if (d.kind == voice_class::split) {
        const note_parts n = note_text(d.record.split_note);
        page.text += " SPLIT ";
        emit_text(page, n.name.text);
        emit_number(page, n.octave);
    }
    page.text += "\n";
}

void write_cell(page_out& page, const context& cx, int k, int s, bool in_use) {
    const decoded_stop d = decode_stop(cx.in.model, k, s);
    const stop_entry* entry =
        cx.in.stops != nullptr && k < cx.in.map_sections ? &(*cx.in.stops)[at(k)][at(s)] : nullptr;
    const bool named = entry != nullptr && (entry->alt_count != 0 || entry->editor_idx != 0);
    const bool borrowed = named && entry->alt_count == 0;
    const bool differs = stop_differs(cx, k, s);
    const bool problem = stop_has_problem(cx, k, s);

    emit(page,
         "<td class=\"c %s%s%s\" tabindex=\"0\" data-section=\"%d\" data-stop=\"%d\" "
         "data-class=\"%s\"%s>",
         class_hook(d.kind), in_use || d.kind != voice_class::empty ? "" : " unused",
         problem ? " prob" : "", k, s + 1, class_hook(d.kind),
         differs ? " data-diff=\"stop\"" : "");
    emit(page, "<span class=\"k\">%s</span><span class=\"n\">", class_text(d.kind));
    if (named) {
        emit_text(page, entry->short_name);
        if (borrowed) {
            emit(page, " <span class=\"bor\">(borrowed)</span>");
        }
    } else if (d.kind != voice_class::empty) {
        emit(page, "id %d", d.record.id_num);
    }
    emit(page, "</span>");

    // The panel text: a title line, then one line per field of the stop's
    // reading, then its panning.
    emit(page, "<span class=\"f\"><b>");
    emit_text(page, cx.in.section_names[at(k)]);
    emit(page, " %02d \xE2\x80\x94 %s voice", s + 1, class_text(d.kind));
    if (named) {
        emit(page, " \xE2\x80\x94 \xE2\x80\x9C");
        emit_text(page, entry->short_name);
        emit(page, "\xE2\x80\x9D");
        if (borrowed) {
            emit(page, " (borrowed)");
        } else {
            emit(page, " (%d alternative voices)", entry->alt_count);
        }
    }
    emit(page, "</b>\n");
    if (named) {
        emit(page, "long name ");
        emit_text(page, entry->long_name);
        emit(page, "\n");
    }
    if (d.kind == voice_class::empty) {
        emit(page, "EMPTY VOICE (id_num -1); the record holds:\n");
    }
    {
        for (const catalogue_entry& e : L::voice_entries) {
            if (e.kind == entry_kind::value && in_view(e, view_of(d.record))) {
                emit_voice_line(page, cx, e, k, s);
            }
        }
        emit_decoded_line(page, d);
        emit_panning_lines(page, cx, k, s);
    }
    if (differs) {
        emit(page, "<mark data-diff=\"value\">differs from model B</mark>\n");
    }
    emit(page, "</span></td>");
}

void write_grid(page_out& page, const context& cx) {
    emit(page, "<section id=\"stops\">\n<h2>Stops</h2>\n<p class=\"legend\">");
    for (voice_class c : {voice_class::empty, voice_class::pm, voice_class::single,
                          voice_class::layer, voice_class::split}) {
        emit(page, "<span class=\"%s\">%s</span>", class_hook(c), class_text(c));
    }
    emit(page, " <span class=\"bor\">(borrowed)</span> a stop that borrows its voice; ! a "
               "problem; \xE2\x89\xA0 differs from model B. Hover, focus or click a stop for its "
               "fields; arrow keys move, Enter keeps.</p>\n");
    std::array<bool, 8> in_use{};
    for (int k = 0; k < sections; ++k) {
        in_use[at(k)] = section_in_use(cx, k);
    }
    emit(page, "<div class=\"wrap\">\n<table class=\"grid\" id=\"grid\">\n<thead><tr><th></th>");
    for (int k = 0; k < sections; ++k) {
        emit(page, "<th scope=\"col\"%s>", in_use[at(k)] ? "" : " class=\"unused\"");
        emit_text(page, cx.in.section_names[at(k)]);
        emit(page, "</th>");
    }
    emit(page, "</tr></thead>\n<tbody>\n");
    for (int s = 0; s < stops; ++s) {
        emit(page, "<tr><th scope=\"row\">%02d</th>", s + 1);
        for (int k = 0; k < sections; ++k) {
            write_cell(page, cx, k, s, in_use[at(k)]);
        }
        emit(page, "</tr>\n");
    }
    emit(page,
         "</tbody>\n</table>\n<aside id=\"detail\" aria-live=\"polite\">Hover, focus or click "
         "a stop to see its fields.</aside>\n</div>\n</section>\n");
}

// ---- Temperaments ------------------------------------------------------------

// The value of a custom temperament step as the report prints it.
void cents_text(char (&text)[32], std::int16_t v) {
    const float cents = static_cast<float>(v) * 0.1f;
    std::snprintf(text, sizeof text, "%+05.1f", static_cast<double>(cents));
}

void write_temperaments(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    const int pitch = get(m, L::pitch);
    const double frequency = 440.0 * std::pow(2.0, static_cast<double>(pitch) / 12000.0);
    const int idx = get(m, L::temperament_idx);
    const int basekey = get(m, L::temperament_basekey);
    const catalogue_entry& idx_entry = *find_entry(L::global_entries, "temperament_idx");
    const catalogue_entry& key_entry = *find_entry(L::global_entries, "temperament_basekey");
    emit(page, "<section id=\"temperaments\">\n<h2>Pitch and temperaments</h2>\n");
    emit(page, "<p id=\"pitch\"%s>Pitch: %d (%.02f cents) \xE2\x80\x94 A = %.02f Hz</p>\n",
         diff_attr(cx, {"pitch"}, 0), pitch, frequency, frequency);
    emit(page, "<p id=\"temperament\">Temperament type ");
    emit_value(page, cx, idx_entry, idx, is_problem(cx, idx_entry, -1, -1, 0),
               differs(cx, idx_entry, -1, -1, 0));
    emit(page, ", basekey ");
    emit_value(page, cx, key_entry, basekey, is_problem(cx, key_entry, -1, -1, 0),
               differs(cx, key_entry, -1, -1, 0));
    emit(page, "</p>\n");

    // One row of 12 bars per custom temperament, drawn to a common scale of
    // at least 10 cents either way.
    int largest = 100;
    for (std::size_t t = 0; t < 4; ++t) {
        for (std::size_t i = 0; i < 12; ++i) {
            largest =
                std::max(largest, std::abs(static_cast<int>(get(m, L::temperament_custom, t, i))));
        }
    }
    const int left = 110, column = 44, row = 70, half = 28;
    emit(page,
         "<svg id=\"temperament-chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" "
         "height=\"%d\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"Deviation of each pitch "
         "class in cents, custom temperaments 1 to 4\">\n",
         left + 12 * column, 4 * row + 20, left + 12 * column, 4 * row + 20);
    if (basekey >= 0 && basekey < 12) {
        emit(page,
             "<rect class=\"basekey\" x=\"%d\" y=\"0\" width=\"%d\" height=\"%d\"><title>base key "
             "%s</title></rect>\n",
             left + basekey * column, column, 4 * row, note_names.entries[basekey].text);
    }
    const catalogue_entry& custom = *find_entry(L::global_entries, "temperament_custom");
    for (int t = 0; t < 4; ++t) {
        const bool selected = idx == 19 + t;
        const int mid = t * row + row / 2;
        emit(page, "<g%s data-custom=\"%d\">\n", selected ? " class=\"sel\"" : "", t + 1);
        emit(page, "<text class=\"lbl\" x=\"4\" y=\"%d\">Custom #%d%s</text>\n", mid + 4, t + 1,
             selected ? " \xE2\x97\x80 selected" : "");
        emit(page, "<line class=\"axis\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n", left, mid,
             left + 12 * column, mid);
        for (int i = 0; i < 12; ++i) {
            const std::int16_t v = get(m, L::temperament_custom, at(t), at(i));
            char text[32];
            cents_text(text, v);
            const int h =
                static_cast<int>(std::lround(std::abs(v) * half / static_cast<double>(largest)));
            const int x = left + i * column + 8;
            const bool changed = differs(cx, custom, -1, -1, at(t) * 12 + at(i));
            emit(page,
                 "<rect class=\"bar %s\" data-temperament=\"%d\" data-pitch-class=\"%d\" "
                 "data-value=\"%s\"%s x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"><title>Custom "
                 "#%d "
                 "%s %s cents%s</title></rect>",
                 v < 0 ? "neg" : "pos", t + 1, i, text, changed ? " data-diff=\"value\"" : "", x,
                 v < 0 ? mid : mid - h, column - 16, std::max(h, 1), t + 1,
                 note_names.entries[i].text, text, changed ? ", differs from model B" : "");
            emit(page, "<text class=\"val\" x=\"%d\" y=\"%d\">%s</text>\n", x - 6,
                 v < 0 ? mid - 3 : mid + 10, text);
        }
        emit(page, "</g>\n");
    }
    for (int i = 0; i < 12; ++i) {
        emit(page, "<text class=\"lbl\" x=\"%d\" y=\"%d\">%s%s</text>\n", left + i * column + 12,
             4 * row + 14, note_names.entries[i].text, i == basekey ? "*" : "");
    }
    emit(page, "</svg>\n<p>Bars: deviation in cents of each pitch class from equal temperament; "
               "the selected custom temperament is outlined and marked, the base key shaded and "
               "starred.</p>\n</section>\n");
}

// ---- Tremulants, wind, volumes ---------------------------------------------

void write_tremulants_and_wind(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit(page, "<div class=\"cols\">\n<section id=\"tremulants\">\n<h2>Tremulants</h2>\n"
               "<table class=\"t\">\n<tr><th>section</th>");
    for (int t = 0; t < 4; ++t) {
        emit(page, "<th>%d) depth speed ampli shape</th>", t);
    }
    emit(page, "</tr>\n");
    for (int k = 1; k < sections; ++k) {
        emit(page, "<tr><th>");
        emit_text(page, cx.in.section_names[at(k)]);
        emit(page, "</th>");
        for (std::size_t t = 0; t < 4; ++t) {
            emit(page, "<td%s>%d %d %d %s</td>",
                 diff_attr(cx, {"trem_depth", "trem_speed", "trem_ampli", "trem_shape"},
                           at(k) * 4 + t),
                 get(m, L::trem_depth, at(k), t), get(m, L::trem_speed, at(k), t),
                 get(m, L::trem_ampli, at(k), t),
                 get(m, L::trem_shape, at(k), t) == 0 ? "SIN" : "TRI");
        }
        emit(page, "</tr>\n");
    }
    emit(page, "</table>\n</section>\n");

    const catalogue_entry& wind = *find_entry(L::global_entries, "windmodel");
    emit(page, "<section id=\"wind\">\n<h2>Wind</h2>\n<p>Ensemble: %d<br>WINDMODEL ",
         get(m, L::ensemble));
    emit_value(page, cx, wind, get(m, L::windmodel), is_problem(cx, wind, -1, -1, 0),
               differs(cx, wind, -1, -1, 0));
    emit(page, " AIRPRESSURE <span%s>%d</span></p>\n<table class=\"t\">\n",
         diff_attr(cx, {"airpressure"}, 0), get(m, L::airpressure));
    for (int k = 0; k < sections; ++k) {
        emit(page, "<tr><th>");
        emit_text(page, cx.in.section_names[at(k)]);
        emit(page, "</th><td%s>WINDMODEL %d</td><td%s>DIVISIONAL VOL %d</td></tr>\n",
             diff_attr(cx, {"keyb_windmodel"}, at(k)), get(m, L::keyb_windmodel, at(k)),
             diff_attr(cx, {"divisional_vol"}, at(k)), get(m, L::divisional_vol, at(k)));
    }
    emit(page, "</table>\n</section>\n");

    emit(page, "<section id=\"volumes\">\n<h2>Volumes</h2>\n<table class=\"t\">\n");
    const struct {
        const char* text;
        const char* field;
        int value;
    } volumes[] = {
        {"MASTER VOLUME", "master_volume", get(m, L::master_volume)},
        {"PRESENCE VOLUME", "presence_volume", get(m, L::presence_volume)},
        {"SURROUND VOLUME", "surround_volume", get(m, L::surround_volume)},
        {"SURROUND BALANCE", "surround_balance", get(m, L::surround_balance)},
        {"EXTERNAL GENERAL VOLUME", "ext_general_volume", get(m, L::ext_general_volume)},
        {"EXTERNAL REVERB VOLUME", "ext_reverb_volume", get(m, L::ext_reverb_volume)},
        {"HEADPH VOLUME", "headph_volume", get(m, L::headph_volume)},
        {"ORCHESTRA VOLUME", "orchestra_vol", get(m, L::orchestra_vol)},
        {"INTERNAL SUBWOOFER COMPENSATION", "int_subwoofer_vol_comp",
         get(m, L::int_subwoofer_vol_comp)},
    };
    for (const auto& v : volumes) {
        emit(page, "<tr><th>%s</th><td%s>%d</td></tr>\n", v.text, diff_attr(cx, {v.field}, 0),
             v.value);
    }
    emit(page, "</table>\n</section>\n</div>\n");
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
    int largest = 0;
    for (std::size_t n = 0; n < L::ext_equalizer.rows; ++n) {
        for (std::size_t i = 0; i < L::ext_equalizer.cols; ++i) {
            largest = std::max(largest, std::abs(static_cast<int>(get(m, L::ext_equalizer, n, i))));
        }
    }
    for (std::size_t i = 0; i < L::int_equalizer.rows; ++i) {
        largest = std::max(largest, std::abs(static_cast<int>(get(m, L::int_equalizer, i))));
    }
    const catalogue_entry& genins = *find_entry(L::global_entries, "ext_out_general_insert");
    emit(page, "<section id=\"outputs\">\n<h2>Outputs</h2>\n");
    emit(page, "<p>INTERNAL EQ:</p>\n<table class=\"heat\"><tr>");
    for (std::size_t i = 0; i < L::int_equalizer.rows; ++i) {
        const int v = get(m, L::int_equalizer, i);
        emit(page, "<td class=\"%s\"%s>%d</td>", heat_class(v, largest),
             diff_attr(cx, {"int_equalizer"}, i), v);
    }
    emit(page, "</tr></table>\n");
    emit(page,
         "<table class=\"t heat\" id=\"ext-outputs\">\n<tr><th>EXTOUT</th><th>TYPE</th>"
         "<th>GENINS</th><th>L_REV_INS</th><th>R_REV_INS</th><th colspan=\"5\">EQ</th></tr>\n");
    emit(page,
         "<tr><th>LSUB</th><td>----</td><td>------</td><td%s>%d</td><td%s>%d</td>"
         "<td colspan=\"5\"></td></tr>\n",
         diff_attr(cx, {"ext_out_l_rev_ins"}, 0), get(m, L::ext_out_l_rev_ins, 0),
         diff_attr(cx, {"ext_out_r_rev_ins"}, 0), get(m, L::ext_out_r_rev_ins, 0));
    for (std::size_t n = 1; n <= L::ext_out_anti.rows; ++n) {
        const int anti = get(m, L::ext_out_anti, n - 1);
        emit(page, "<tr><th>%d</th><td%s>%s</td><td>", static_cast<int>(n),
             diff_attr(cx, {"ext_out_anti"}, n - 1), anti == 0 ? "MAIN" : "ANTI");
        emit_value(page, cx, genins, get(m, L::ext_out_general_insert, n - 1),
                   is_problem(cx, genins, -1, -1, n - 1), differs(cx, genins, -1, -1, n - 1));
        emit(page, "</td><td%s>%d</td><td%s>%d</td>", diff_attr(cx, {"ext_out_l_rev_ins"}, n),
             get(m, L::ext_out_l_rev_ins, n), diff_attr(cx, {"ext_out_r_rev_ins"}, n),
             get(m, L::ext_out_r_rev_ins, n));
        for (std::size_t i = 0; i < L::ext_equalizer.cols; ++i) {
            const int v = get(m, L::ext_equalizer, n - 1, i);
            emit(page, "<td class=\"%s\"%s>%d</td>", heat_class(v, largest),
                 diff_attr(cx, {"ext_equalizer"}, (n - 1) * L::ext_equalizer.cols + i), v);
        }
        emit(page, "</tr>\n");
    }
    emit(page, "</table>\n<p>EXT OUT VOLUMES (including quorel1):");
    for (std::size_t n = 0; n < L::ext_outs_vol.rows; ++n) {
        emit(page, " %d", get(m, L::ext_outs_vol, n));
    }
    emit(page, " DANTE\xE2\x86\x92");
    for (std::size_t j = 0; j < L::dante_outs_vol.rows; ++j) {
        emit(page, " %d", get(m, L::dante_outs_vol, j));
    }
    emit(page, "<br>DANTE LAST 4 OUTS type:");
    for (std::size_t j = 0; j < L::dante_last4_anti.rows; ++j) {
        emit(page, " %s", get(m, L::dante_last4_anti, j) == 0 ? "MAIN" : "ANTI");
    }
    emit(page, "</p>\n</section>\n");
}

// ---- Every other setting ------------------------------------------------------

void write_entry_row(page_out& page, const context& cx, const catalogue_entry& e) {
    emit(page, "<tr><th>%s</th><td class=\"vals\">", e.name);
    if (e.kind == entry_kind::text) {
        const bool changed = differs(cx, e, -1, -1, 0);
        if (changed) {
            emit(page, "<mark data-diff=\"value\">");
        }
        emit_text(page, model_text(cx.in.model, {e.offset, e.rows}));
        if (changed) {
            emit(page, "</mark>");
        }
    } else {
        for (std::size_t i = 0; i < e.rows; ++i) {
            for (std::size_t j = 0; j < e.cols; ++j) {
                const std::int64_t v = element_value(cx.in.model, e, i, j);
                if (i + j != 0) {
                    page.text += j == 0 && e.cols > 1 ? " | " : " ";
                }
                const std::size_t flat = i * e.cols + j;
                emit_value(page, cx, e, v, is_problem(cx, e, -1, -1, flat),
                           differs(cx, e, -1, -1, flat));
            }
        }
    }
    emit(page, "</td></tr>\n");
}

void write_all_settings(page_out& page, const context& cx) {
    emit(page, "<section id=\"settings\">\n<h2>Every setting</h2>\n<p>Each field of the header "
               "and the global settings as stored, with its label; the per-stop panning is shown "
               "with each stop.</p>\n<table class=\"t\">\n");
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
    emit(page, "</table>\n</section>\n");
}

} // namespace

void write_page(page_out& page, const page_input& in) {
    const context cx = make_context(in);
    page.text.reserve(256 * 1024);
    write_head(page, cx);
    write_header(page, cx);
    write_problems(page, cx);
    write_differences(page, cx);
    write_grid(page, cx);
    write_temperaments(page, cx);
    write_tremulants_and_wind(page, cx);
    write_outputs(page, cx);
    write_all_settings(page, cx);
    emit(page, "<script>%s</script>\n</body>\n</html>\n", page_script);
}

} // namespace organdump::html
