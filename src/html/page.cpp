// The page, section by section, in the order a technician reads it: the
// model, its problems, the differences from an old model, the stop grid,
// the settings (pitch and temperaments, tremulants, wind, keyboards, MIDI,
// volumes, reverb, outputs, routers and console options), every setting as
// stored, and the scope flags.
#include "html/page.hpp"

#include "compare/lines.hpp"
#include "html/page_assets.hpp"
#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/json_pointer.hpp"
#include "model/pointer.hpp"
#include "model/problems.hpp"
#include "model/settings.hpp"
#include "model/voice.hpp"
#include "output/labels.hpp"
#include "output/text_policy.hpp"
#include "output/utf8.hpp"

#include "project_version.hpp"

#include <algorithm>
#include <array>
#include <cctype>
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
    std::array<bool, 8> in_use;
    int rest_from;                    // the first stop row after which no section holds a voice
    std::array<std::string, 8> names; // the section names, escaped once
};

// Whether stop (k, s) holds a voice: a record of a class other than empty.
bool holds_voice(const page_input& in, int k, int s) {
    return classify(read_voice_record(in.model, k, s)) != voice_class::empty;
}

// The map's entry of stop (k, s) where the map names the stop, with
// alternative voices of its own or a voice it borrows; nullptr otherwise.
const stop_entry* named_stop(const page_input& in, int k, int s) {
    if (in.stops == nullptr || k >= in.map_sections) {
        return nullptr;
    }
    const stop_entry& entry = (*in.stops)[at(k)][at(s)];
    return entry.alt_count != 0 || entry.editor_idx != 0 ? &entry : nullptr;
}

// A section is in use when the map names it or one of its stops holds a
// voice; the others fold away.
bool section_in_use(const page_input& in, int k) {
    if (k < in.map_sections) {
        return true;
    }
    for (int s = 0; s < stops; ++s) {
        if (holds_voice(in, k, s)) {
            return true;
        }
    }
    return false;
}

// The rows of the grid past the last stop that holds a voice in any
// section (and that a map names) fold away.
int rest_of_rows(const page_input& in) {
    int rest = 0;
    for (int k = 0; k < sections; ++k) {
        for (int s = 0; s < stops; ++s) {
            if (named_stop(in, k, s) != nullptr || holds_voice(in, k, s)) {
                rest = std::max(rest, s + 1);
            }
        }
    }
    return rest;
}

context make_context(const page_input& in) {
    context cx{in, find_problems(in.model), {}, {}, {}, {}, rest_of_rows(in), {}};
    for (int k = 0; k < sections; ++k) {
        cx.in_use[at(k)] = section_in_use(in, k);
        page_out name;
        emit_text(name, in.section_names[at(k)]);
        cx.names[at(k)] = std::move(name.text);
    }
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
// value, element `element` of global entry e, the comparison names; ""
// otherwise.
diff_attrs diff_attr(const context& cx, const catalogue_entry& e, std::size_t element) {
    return differs(cx, e, -1, -1, element) ? marked(global_pointer(e, element)) : diff_attrs{};
}

// The same for the global field F.
template <const auto& F> diff_attrs diff_attr(const context& cx, std::size_t element) {
    return diff_attr(cx, L::entry_of<F>(), element);
}

// ---- Values ------------------------------------------------------------------

// Appends " (v)": the stored number beside what it means.
void emit_in_brackets(page_out& page, std::int64_t v) {
    emit<" (">(page);
    emit_number(page, v);
    emit<")">(page);
}

// How the page shows value v of entry e in the settings sections and the
// stop panel: its meaning as the report shows it, then the stored number
// in brackets where the two differ ("250 msec (25)", "G_3 (55)", "VALLOTTI
// (3)", "PG 20 (32)"); the number alone when it means nothing more; the
// report's out-of-table form ("[?12]", "[?8]" for a keyboard number that
// names no section) when its table or the sections cannot name it.
void emit_shown(page_out& page, const context& cx, const catalogue_entry& e, std::int64_t v) {
    const meaning_text m = shown_meaning(e, v, cx.in.section_names);
    if (!m.empty()) {
        emit_text(page, m.c_str());
        if (stored_number_adds(e.props, v)) {
            emit_in_brackets(page, v);
        }
        return;
    }
    if (e.labels != nullptr && !shown_as_number(e)) {
        const label_text l = label(*e.labels, static_cast<int>(v));
        emit_text(page, l.text);
        return;
    }
    if (names_keyboard(e.props, v)) {
        const std::int64_t section = section_number(e.props, v);
        const label_text l = section_label(cx.in.section_names, static_cast<int>(section));
        emit_text(page, l.text);
        if (section != v) {
            emit_in_brackets(page, v);
        }
        return;
    }
    if (e.props.kind == meaning::note) {
        const note_parts n = note_text(note_number(e.props, v));
        emit_text(page, n.name.text);
        emit_number(page, n.octave);
        emit_in_brackets(page, v);
        return;
    }
    emit_number(page, v);
}

// How "Every setting" shows it, the stored number first: "v", "v (MEANING)",
// "v (?v)" for a value outside its table, "v (?N)" for a keyboard number
// whose section N has no name.
void emit_stored(page_out& page, const context& cx, const catalogue_entry& e, std::int64_t v) {
    emit_number(page, v);
    const meaning_text m = shown_meaning(e, v, cx.in.section_names);
    if (!m.empty()) {
        emit<" (">(page);
        emit_text(page, m.c_str());
        emit<")">(page);
    } else if (e.labels != nullptr && !shown_as_number(e)) {
        emit<" (?">(page);
        emit_number(page, v);
        emit<")">(page);
    } else if (names_keyboard(e.props, v)) {
        emit<" (?">(page);
        emit_number(page, section_number(e.props, v));
        emit<")">(page);
    }
}

// Opens the mark of a value that differs from the old model's (named by its
// pointer) or that is a problem; says whether a mark was opened, to be
// closed by close_mark.
bool open_mark(page_out& page, bool differs, const model_pointer_text& where, bool problem) {
    if (differs) {
        emit<"<mark%s>">(page, marked(where).c_str());
    } else if (problem) {
        emit<"<mark>">(page);
    }
    return differs || problem;
}

void close_mark(page_out& page, bool open) {
    if (open) {
        emit<"</mark>">(page);
    }
}

// A value, shown meaning first (or stored first), marked as a problem (by
// the rule the problem list is made with) or as a difference.
void emit_value(page_out& page, const context& cx, const catalogue_entry& e, std::int64_t v,
                bool differs, const model_pointer_text& where, bool stored_first = false) {
    problem_kind kind{};
    const bool open = open_mark(page, differs, where, element_problem(e, v, kind));
    if (stored_first) {
        emit_stored(page, cx, e, v);
    } else {
        emit_shown(page, cx, e, v);
    }
    close_mark(page, open);
}

// Element (i, j) of global entry e, shown meaning first (or stored first)
// with its marks.
void emit_global(page_out& page, const context& cx, const catalogue_entry& e, std::size_t i,
                 std::size_t j = 0, bool stored_first = false) {
    const bool d = differs(cx, e, -1, -1, i * e.cols + j);
    emit_value(page, cx, e, element_value(cx.in.model, e, i, j), d,
               d ? model_pointer(&e, -1, -1, i, j) : model_pointer_text{}, stored_first);
}

template <const auto& F> void emit_global(page_out& page, const context& cx, std::size_t i = 0) {
    emit_global(page, cx, L::entry_of<F>(), i);
}

// A table cell of element i of global entry F, marked when it differs.
template <const auto& F> void emit_cell(page_out& page, const context& cx, std::size_t i) {
    const catalogue_entry& e = L::entry_of<F>();
    emit<"<td%s>">(page, diff_attr<F>(cx, i).c_str());
    emit_value(page, cx, e, element_value(cx.in.model, e, i / e.cols, i % e.cols), false, {});
    emit<"</td>">(page);
}

// The cells of element i of the global entries F, in their order.
template <const auto&... F> void emit_cells(page_out& page, const context& cx, std::size_t i) {
    (emit_cell<F>(page, cx, i), ...);
}

// A table row of one setting: its name as the report writes it, and the
// value shown meaning first; the cell is marked when the value differs.
template <const auto& F>
void emit_row(page_out& page, const context& cx, const char* name, std::size_t i = 0) {
    emit<"<tr><th>%s</th>">(page, name);
    emit_cell<F>(page, cx, i);
    emit<"</tr>\n">(page);
}

// The name of section k, escaped.
const char* name_of(const context& cx, int k) {
    return cx.names[at(k)].c_str();
}

// The class of a row or heading of section k: a section that holds no
// voice and that the map does not name folds away with the others.
const char* unused_class(const context& cx, int k) {
    return cx.in_use[at(k)] ? "" : " class=\"unused\"";
}

// Whether a section from `first` on folds away.
bool any_unused(const context& cx, int first) {
    return std::find(cx.in_use.begin() + first, cx.in_use.end(), false) != cx.in_use.end();
}

// The names of the sections from `first` on that fold away: "A, B, C".
void emit_unused_names(page_out& page, const context& cx, int first) {
    const char* comma = "";
    for (int k = first; k < sections; ++k) {
        if (!cx.in_use[at(k)]) {
            emit<"%s%s">(page, comma, name_of(cx, k));
            comma = ", ";
        }
    }
}

// The line that stands for the folded rows of the sections without voices.
void emit_folded_sections_line(page_out& page, const context& cx, int first, int columns) {
    if (any_unused(cx, first)) {
        emit<"<tr class=\"folded\"><td colspan=\"%d\">">(page, columns);
        emit_unused_names(page, cx, first);
        emit<": no voice (folded; shown with the stop grid&#39;s sections)</td></tr>\n">(page);
    }
}

// The rows of a per-section table: the section's name, the cells of its
// element of each global entry F, then the line of the folded sections.
template <const auto&... F> void emit_section_rows(page_out& page, const context& cx) {
    for (int k = 0; k < sections; ++k) {
        emit<"<tr%s><th>%s</th>">(page, unused_class(cx, k), name_of(cx, k));
        emit_cells<F...>(page, cx, at(k));
        emit<"</tr>\n">(page);
    }
    emit_folded_sections_line(page, cx, 0, static_cast<int>(sizeof...(F)) + 1);
}

// ---- Header and scope ------------------------------------------------------

// A file as the page names it: "-" is standard input.
std::string_view file_label(std::string_view path) {
    return path == "-" ? "standard input" : path;
}

void emit_file_name(page_out& page, std::string_view path) {
    emit_text(page, file_label(path));
}

// Appends text as the contents of a CSS string: first in the text policy's
// message form (every byte of a control or of no character as \xHH, the
// backslash doubled), then each character but letters, digits and a few
// plain signs as a CSS escape, "\3C " for '<', "\E4 " for U+00E4; so
// nothing in it can end the string or the style block.
void append_css_string(std::string& out, std::string_view bytes) {
    std::string plain;
    out::append_text(plain, bytes, out::text_context::message);
    for (std::size_t i = 0; i < plain.size();) {
        const auto c = static_cast<unsigned char>(plain[i]);
        std::uint32_t code = c;
        std::size_t n = 1;
        if (c >= 0x80) {
            n = out::utf8_length(plain, i, code);
            if (n == 0) { // not after the text policy; written as a replacement
                code = 0xFFFD;
                n = 1;
            }
        }
        if (std::isalnum(c) != 0 || (c != 0 && std::strchr(" .,:;_-/()#+=", c) != nullptr)) {
            out.push_back(static_cast<char>(c));
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\%X ", static_cast<unsigned>(code));
            out.append(escape);
        }
        i += n;
    }
}

// The page's one style block: the fixed sheet, then the sheet's print
// margins, which name the file, the model and when the page was written
// at the foot of every printed sheet.
std::string page_style_text(const context& cx) {
    std::string style = page_style;
    style += "@media print{@page{@bottom-left{content:\"";
    append_css_string(style, file_label(cx.in.model_path));
    style += " \\B7  ";
    append_css_string(style, model_text(cx.in.model, L::model_name));
    style += "\";font:8px sans-serif}@bottom-right{content:\"page written ";
    append_css_string(style, cx.in.written);
    style += " \\B7  \" counter(page) \" of \" counter(pages);font:8px sans-serif}}}\n";
    return style;
}

void write_head(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    const std::string style = page_style_text(cx);
    emit<"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n">(page);
    emit<"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "script-src 'sha256-%s'; style-src 'sha256-%s'; img-src 'none'; font-src 'none'; "
         "connect-src 'none'; base-uri 'none'; form-action 'none'\">\n">(
        page, page_script_digest.data(), base64(sha256(style)).data());
    emit<"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n">(page);
    emit<"<meta name=\"color-scheme\" content=\"light dark\">\n">(page);
    emit<"<meta name=\"generator\" content=\"organdump-html\">\n<title>">(page);
    emit_text(page, model_text(m, L::model_name));
    emit<" \xE2\x80\x94 organ model</title>\n<style>%s</style>\n</head>\n<body>\n">(page,
                                                                                    style.c_str());
}

void write_header(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit<"<header>\n<h1 id=\"model-name\">">(page);
    emit_text(page, model_text(m, L::model_name));
    emit<"<span class=\"sub\" id=\"model-subname\">">(page);
    emit_text(page, model_text(m, L::model_subname));
    emit<"</span></h1>\n<p id=\"model-facts\">version %d \xC2\xB7 file <span id=\"model-file\">">(
        page, static_cast<int>(model_version(m)));
    emit_file_name(page, cx.in.model_path);
    // The file's length: a model's, or more when bytes follow the model.
    emit<"</span> \xC2\xB7 ">(page);
    if (cx.in.size_known) {
        emit_number(page, static_cast<long long>(cx.in.file_size));
        emit<" bytes">(page);
    } else {
        emit<"more than %d bytes">(page, static_cast<int>(model_size));
    }
    emit<" \xC2\xB7 page of organdump-html %s, written ">(page, project_version);
    emit_text(page, cx.in.written);
    emit<"</p>\n">(page);
    if (cx.in.comparison != nullptr) {
        emit<"<p id=\"compare-note\">Changes from <span id=\"model-b\">">(page);
        emit_file_name(page, cx.in.other_path);
        emit<"</span> to this model are listed under Differences and marked "
             "\xE2\x89\xA0 on the page.</p>\n">(page);
    }
    emit<"</header>\n">(page);
}

// The 43 scope flags, at the end: a summary line that opens to the list.
void write_scope(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    int set = 0;
    for (const scope_flag& flag : scope_flags) {
        set += scope_flag_set(m, flag) ? 1 : 0;
    }
    emit<"<section id=\"scope\">\n<h2>Scope</h2>\n<details>\n<summary>%d of %d set">(
        page, set, static_cast<int>(std::size(scope_flags)));
    bool first = true;
    for (const scope_flag& flag : scope_flags) {
        if (!scope_flag_set(m, flag)) {
            emit<"%s%s">(page, first ? "; not set: " : ", ", flag.name);
            first = false;
        }
    }
    emit<"</summary>\n<ul class=\"scope\">\n">(page);
    for (const scope_flag& flag : scope_flags) {
        const bool on = scope_flag_set(m, flag);
        const model_pointer_text where =
            model_pointer(&L::entry_of<L::scope_bits>(), -1, -1, flag.byte, flag.bit);
        emit<"<li class=\"%s\"%s data-pointer=\"%s\">%s %s</li>\n">(
            page, on ? "on" : "off", flag_differs(cx, flag.name) ? " data-diff=\"flag\"" : "",
            std::string(where.view()).c_str(), on ? "***" : "\xC2\xB7", flag.name);
    }
    emit<"</ul>\n</details>\n</section>\n">(page);
}

// ---- Problems and differences ------------------------------------------------

// The problems of the stops, grouped by field and element: one item each,
// the reason said once, and each value the stops hold with a link to the
// cell of each stop that holds it (whose hooks name it). The problems come
// in stop order, and so do the stops of a value.
struct problem_group {
    const catalogue_entry* entry;
    std::size_t element;
    std::vector<const model_problem*> members;
};

// A problem's field, with the element's number where the field has more
// than one of it in its place: an element of a global array or of a voice
// field, the output of a per-stop field that a stop has on each output
// ("ext_pan[1]"); int_pan, which a stop has once, has none.
void emit_problem_name(page_out& page, const model_problem& p) {
    const catalogue_entry& e = *p.entry;
    emit<"%s">(page, e.name);
    if (e.region == entry_region::per_stop ? e.cols != 1 : e.element_count() > 1) {
        emit<"[%d]">(page, static_cast<int>(p.element));
    }
}

void emit_problem_head(page_out& page, const model_problem& p) {
    emit_problem_name(page, p);
    emit<" = ">(page);
    emit_number(page, p.value);
    emit<": ">(page);
    emit_text(page, problem_reason(p));
}

void emit_stop_link(page_out& page, const context& cx, const model_problem& p) {
    emit<" <a href=\"#s%d-%d\">%s %02d</a>">(page, p.section, p.stop + 1, name_of(cx, p.section),
                                             p.stop + 1);
}

// One value: the item as for a single problem, then its stops. Several: the
// field, how many values, the reason, then each value (in ascending order)
// with its stops. Values outside a table share the table's range; keyboard
// numbers of several values are named together.
void write_problem_group(page_out& page, const context& cx, const problem_group& g) {
    std::vector<const model_problem*> by_value = g.members;
    std::stable_sort(
        by_value.begin(), by_value.end(),
        [](const model_problem* a, const model_problem* b) { return a->value < b->value; });
    const model_problem& first = *by_value.front();
    const std::size_t stops_in = by_value.size();
    emit<"<li>">(page);
    if (first.value == by_value.back()->value) {
        emit_problem_head(page, first);
        emit<"; in %d %s:">(page, static_cast<int>(stops_in), stops_in == 1 ? "stop" : "stops");
        for (const model_problem* p : by_value) {
            emit_stop_link(page, cx, *p);
        }
        emit<"\n">(page);
        return;
    }
    int values = 0;
    for (std::size_t i = 0; i < by_value.size(); ++i) {
        values += i == 0 || by_value[i]->value != by_value[i - 1]->value ? 1 : 0;
    }
    emit_problem_name(page, first);
    emit<", %d values: ">(page, values);
    if (first.kind == problem_kind::outside_table) {
        emit_text(page, problem_reason(first));
    } else {
        emit<"keyboard numbers that name no section (0 to %d)">(page, sections - 1);
    }
    emit<"; in %d stops:">(page, static_cast<int>(stops_in));
    for (std::size_t i = 0; i < by_value.size(); ++i) {
        if (i == 0 || by_value[i]->value != by_value[i - 1]->value) {
            emit<"%s">(page, i == 0 ? " " : "; ");
            emit_number(page, by_value[i]->value);
            emit<" in">(page);
        }
        emit_stop_link(page, cx, *by_value[i]);
    }
    emit<"\n">(page);
}

// Whether the file holds bytes after its model.
bool longer_than_model(const page_input& in) {
    return !in.size_known || in.file_size > model_size;
}

void write_problems(page_out& page, const context& cx) {
    const bool longer = longer_than_model(cx.in);
    emit<"<section id=\"problems\">\n<h2>Problems (%d)</h2>\n">(
        page, static_cast<int>(cx.problems.size()) + (longer ? 1 : 0));
    if (cx.problems.empty() && !longer) {
        emit<"<p>None: every coded value is in its table, every keyboard number names a "
             "section.</p>\n</section>\n">(page);
        return;
    }
    std::vector<problem_group> groups;
    // An item ends where the next begins (HTML needs no </li>): a damaged
    // model has many.
    emit<"<ol>\n">(page);
    // The file's bytes after the model first, as organdump-json lists them
    // among its problems, named by the pointer of the whole document.
    if (longer && cx.in.size_known) {
        emit<"<li data-pointer=\"\">the file holds ">(page);
        emit_number(page, static_cast<long long>(cx.in.file_size - model_size));
        emit<" bytes after the model&#39;s %d\n">(page, static_cast<int>(model_size));
    } else if (longer) {
        emit<"<li data-pointer=\"\">the file holds bytes after the model&#39;s %d, read no "
             "further\n">(page, static_cast<int>(model_size));
    }
    for (const model_problem& p : cx.problems) {
        if (p.section < 0) {
            emit<"<li data-pointer=\"%s\">">(
                page, std::string(global_pointer(*p.entry, p.element).view()).c_str());
            emit_problem_head(page, p);
            emit<"\n">(page);
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [&](const problem_group& g) {
            return g.entry == p.entry && g.element == p.element;
        });
        if (it == groups.end()) {
            groups.push_back({p.entry, p.element, {}});
            it = groups.end() - 1;
        }
        it->members.push_back(&p);
    }
    for (const problem_group& g : groups) {
        write_problem_group(page, cx, g);
    }
    emit<"</ol>\n</section>\n">(page);
}

// Appends a difference line's text as organdump-diff prints it: the line
// already holds every name in the text policy's diff_line form, so only the
// five signs of markup become character references here; its escapes and
// backslashes stay as the line has them.
void emit_line_text(page_out& page, std::string_view line) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char* reference = nullptr;
        switch (line[i]) {
        case '&':
            reference = "&amp;";
            break;
        case '<':
            reference = "&lt;";
            break;
        case '>':
            reference = "&gt;";
            break;
        case '"':
            reference = "&quot;";
            break;
        case '\'':
            reference = "&#39;";
            break;
        default:
            continue;
        }
        page.text.append(line.substr(plain, i - plain));
        page.text.append(reference);
        plain = i + 1;
    }
    page.text.append(line.substr(plain));
}

// The comparison's lines as organdump-diff lists them, grouped by stop (the
// comparison's own grouping, compare/lines.hpp): the header's lines, then
// each stop under its heading, which links to its cell, with its voice
// record's lines and then its values in the global settings area, then the
// global settings. Each line is an item named by its difference's pointer,
// without its line end; an item ends where the next begins.
void write_difference_lines(page_out& page, const compare::comparison& c) {
    std::vector<std::size_t> order(c.differences.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return compare::group_of(c.differences[x]) < compare::group_of(c.differences[y]);
    });
    emit<"<ul class=\"vals\" id=\"difference-lines\">\n">(page);
    compare::line_group group;
    bool in_stop = false;
    std::string line;
    for (const std::size_t i : order) {
        const compare::difference& d = c.differences[i];
        line.resize(compare::prepare_grouped_line(d, group));
        if (in_stop && (d.section < 0 || group.heading_due)) {
            emit<"</ul>\n">(page);
            in_stop = false;
        }
        if (group.heading_due) {
            // "GREAT 05:" or "GREAT 05 \"Flute\":", the stop's name linked.
            const std::string_view heading(group.heading);
            emit<"<li data-pointer=\"%s\"><a href=\"#s%d-%d\">">(
                page, json_pointer::stop(d.section, d.stop).c_str(), d.section, d.stop + 1);
            emit_line_text(page, heading.substr(0, heading.size() - 2));
            emit<"</a>:\n<ul>\n">(page);
            group.heading_due = false;
            in_stop = true;
        }
        line.resize(static_cast<std::size_t>(compare::write_grouped_line(line.data(), d, group) -
                                             line.data()));
        // A stop's lines without the two blanks that indent them in text.
        std::string_view text(line);
        text.remove_suffix(1);
        if (in_stop) {
            text.remove_prefix(2);
        }
        emit<"<li data-pointer=\"%s\">">(
            page, std::string(compare::difference_pointer(d).view()).c_str());
        emit_line_text(page, text);
        emit<"\n">(page);
    }
    if (in_stop) {
        emit<"</ul>\n">(page);
    }
    emit<"</ul>\n">(page);
}

void write_differences(page_out& page, const context& cx) {
    const compare::comparison* c = cx.in.comparison;
    if (c == nullptr) {
        return;
    }
    emit<"<section id=\"differences\">\n<h2>Differences (%d)</h2>\n<p>Changes from <b>">(
        page, static_cast<int>(c->differences.size()));
    emit_file_name(page, cx.in.other_path);
    emit<"</b> (old) to this model (new), as <code>organdump-diff ">(page);
    emit_file_name(page, cx.in.other_path);
    emit<" ">(page);
    emit_file_name(page, cx.in.model_path);
    emit<"</code> lists them, grouped by stop: old -&gt; new.</p>\n">(page);
    write_difference_lines(page, *c);
    const std::string line = compare::summary_line(*c, cx.in.compared_after);
    emit<"<p id=\"difference-summary\">">(page);
    emit_text(page, std::string_view(line).substr(0, line.size() - 1));
    emit<"</p>\n</section>\n">(page);
}

// ---- Stop grid -------------------------------------------------------------

// One line of the field panel: the element values of voice entry e in
// stop (k, s), or the stop's value on each output of per-stop entry e,
// each shown meaning first.
void emit_stop_line(page_out& page, const context& cx, const catalogue_entry& e, int k, int s) {
    const bool per_stop = e.region == entry_region::per_stop;
    const std::size_t n = !per_stop ? e.element_count() : e.cols == 1 ? 1 : e.rows;
    emit<"%s">(page, e.name);
    const bool plain = means_its_number(e);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t v = per_stop ? per_stop_value(cx.in.model, e, static_cast<int>(i), k, s)
                                        : voice_element_value(cx.in.model, e, k, s, i);
        // The pointer is made only for a value that differs: most show none.
        const bool d = differs(cx, e, k, s, i);
        const char* self = &e == &L::entry_of<L::voice::ens_link>() ? ens_link_word(v, s) : nullptr;
        if (self != nullptr && !d) {
            emit<" %s">(page, self); // the report's SELF
            emit_in_brackets(page, v);
            continue;
        }
        if (plain && !d) {
            emit_spaced_number(page, v); // most values of a stop: no meaning, no problem
            continue;
        }
        emit<" ">(page);
        emit_value(page, cx, e, v, d, d ? model_pointer(&e, k, s, i) : model_pointer_text{});
    }
    emit<"\n">(page);
}

// The panning of the stop on each external output as the report reads it
// from its three fields (ext_pan, ext_pan_from, ext_pan_to): the POLY
// form, OFF, or a named panning from one output to another, then the three
// stored numbers; marked, by the first field's pointer, where one of them
// differs.
void emit_ext_panning_line(page_out& page, const context& cx, const decoded_stop& d, int k, int s) {
    const catalogue_entry* fields[] = {&L::entry_of<L::ext_pan>(), &L::entry_of<L::ext_pan_from>(),
                                       &L::entry_of<L::ext_pan_to>()};
    for (int o = 0; o < 2; ++o) {
        const int pan = d.panning.ext_pan[at(o)];
        const int from = d.panning.ext_pan_from[at(o)];
        const int to = d.panning.ext_pan_to[at(o)];
        const catalogue_entry* changed = nullptr;
        for (const catalogue_entry* e : fields) {
            if (changed == nullptr && differs(cx, *e, k, s, at(o))) {
                changed = e;
            }
        }
        problem_kind kind{};
        const bool problem = element_problem(*fields[0], pan, kind);
        emit<"%s%s ">(page, o == 0 ? "" : "\n",
                      element_name(*fields[0], 0, at(o), cx.in.section_names));
        const bool d = changed != nullptr;
        const bool open = open_mark(
            page, d, d ? model_pointer(changed, k, s, at(o)) : model_pointer_text{}, problem);
        emit_text(page, ext_panning_text(pan, from, to).c_str());
        emit<" (%d %d %d)">(page, pan, from, to);
        close_mark(page, open);
    }
    emit<"\n">(page);
}

void write_cell(page_out& page, const context& cx, int k, int s) {
    const decoded_stop d = decode_stop(cx.in.model, k, s);
    const stop_entry* entry = named_stop(cx.in, k, s);
    const bool named = entry != nullptr;
    const bool borrowed = named && entry->alt_count == 0;
    const bool differs = stop_differs(cx, k, s);
    const bool problem = stop_has_problem(cx, k, s);

    // Its tabindex comes from the page script, which makes every cell
    // focusable; a problem's mark is a plain <mark>, a difference's has
    // data-diff. A cell of a section in no use folds with its column.
    emit<"<td id=\"s%d-%d\" class=\"c %s%s%s\" data-section=\"%d\" data-stop=\"%d\" "
         "data-class=\"%s\"%s data-pointer=\"%s\">">(
        page, k, s + 1, voice_class_key(d.kind),
        cx.in_use[at(k)] || d.kind != voice_class::empty ? "" : " unused", problem ? " prob" : "",
        k, s + 1, voice_class_key(d.kind), differs ? " data-diff=\"stop\"" : "",
        json_pointer::stop(k, s).c_str());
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
    emit<"<span class=\"f\"><b>%s %02d \xE2\x80\x94 %s voice">(page, name_of(cx, k), s + 1,
                                                               voice_class_text(d.kind));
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
    emit_stop_line(page, cx, L::entry_of<L::int_pan>(), k, s);
    emit_ext_panning_line(page, cx, d, k, s);
    if (differs) {
        emit<"<mark data-diff=\"value\">differs from the old model</mark>\n">(page);
    }
    emit<"</span></td>">(page);
}

void write_grid(page_out& page, const context& cx) {
    emit<"<section id=\"stops\" class=\"fold\">\n<h2>Stops</h2>\n<p class=\"legend\">">(page);
    for (voice_class c : {voice_class::empty, voice_class::pm, voice_class::single,
                          voice_class::layer, voice_class::split}) {
        emit<"<span class=\"%s\">%s</span>">(page, voice_class_key(c), voice_class_text(c));
    }
    emit<" <span class=\"bor\">(borrowed)</span> a stop that borrows its voice; ! a "
         "problem; \xE2\x89\xA0 changed from the old model. Hover, focus or click a stop for "
         "its fields; arrow keys move, Enter keeps.</p>\n">(page);
    // The folds: the rows after the last stop that holds a voice anywhere,
    // and the sections that hold none and that the map does not name.
    const bool rows_fold = cx.rest_from < stops;
    const bool unused = any_unused(cx, 0);
    if (rows_fold || unused) {
        emit<"<p class=\"folds\">">(page);
        if (rows_fold) {
            emit<"<label><input type=\"checkbox\" class=\"unfold-rows\"> show stops %02d to %02d, "
                 "empty in every section</label> ">(page, cx.rest_from + 1, stops);
        }
        if (unused) {
            emit<"<label><input type=\"checkbox\" class=\"unfold-sections\"> show ">(page);
            emit_unused_names(page, cx, 0);
            emit<", which hold no voice</label>">(page);
        }
        emit<"</p>\n">(page);
    }
    emit<"<div class=\"wrap\">\n<div class=\"gridbox\">\n<table class=\"grid\" id=\"grid\">\n"
         "<thead><tr><th></th>">(page);
    for (int k = 0; k < sections; ++k) {
        emit<"<th scope=\"col\"%s>%s</th>">(page, unused_class(cx, k), name_of(cx, k));
    }
    emit<"</tr></thead>\n<tbody>\n">(page);
    for (int s = 0; s < stops; ++s) {
        emit<"<tr%s><th scope=\"row\">%02d</th>">(page, s >= cx.rest_from ? " class=\"rest\"" : "",
                                                  s + 1);
        for (int k = 0; k < sections; ++k) {
            write_cell(page, cx, k, s);
        }
        emit<"</tr>\n">(page);
    }
    emit<"</tbody>\n</table>\n</div>\n<aside id=\"detail\" aria-live=\"polite\">Hover, focus or "
         "click a stop to see its fields.</aside>\n</div>\n</section>\n">(page);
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
    const int idx = get(m, L::temperament_idx);
    const int basekey = get(m, L::temperament_basekey);
    emit<"<section id=\"temperaments\">\n<h2>Pitch and temperaments</h2>\n">(page);
    emit<"<p id=\"pitch\"%s>Pitch: A = ">(page, diff_attr<L::pitch>(cx, 0).c_str());
    emit_shown(page, cx, L::entry_of<L::pitch>(), get(m, L::pitch));
    emit<"</p>\n<p id=\"temperament\">Temperament type ">(page);
    emit_global<L::temperament_idx>(page, cx);
    emit<", basekey ">(page);
    emit_global<L::temperament_basekey>(page, cx);
    emit<"</p>\n">(page);

    // One row of 12 bars per custom temperament, drawn to a common scale of
    // at least 10 cents either way.
    const int largest = largest_magnitude<L::temperament_custom>(m, 100);
    const int left = 110, column = 44, row = 70, half = 28;
    emit<"<div class=\"chartbox\">\n<svg id=\"temperament-chart\" "
         "xmlns=\"http://www.w3.org/2000/svg\" "
         "width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" role=\"img\" aria-label=\"Deviation of "
         "each pitch class in cents, custom temperaments 1 to 4\">\n">(
        page, left + 12 * column, 4 * row + 20, left + 12 * column, 4 * row + 20);
    emit<"<rect class=\"chartbg\" x=\"0\" y=\"0\" width=\"%d\" height=\"%d\"/>\n">(
        page, left + 12 * column, 4 * row + 20);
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
                 "data-pointer=\"%s\" "
                 "data-value=\"%s\"%s x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"><title>Custom "
                 "#%d "
                 "%s %s cents (%d)%s</title></rect>">(
                page, v < 0 ? "neg" : "pos", t + 1, i,
                std::string(model_pointer(&custom, -1, -1, at(t), at(i)).view()).c_str(), text,
                changed ? " data-diff=\"value\"" : "", x, v < 0 ? mid : mid - h, column - 16,
                std::max(h, 1), t + 1, note_names.entries[i].text, text, static_cast<int>(v),
                changed ? ", changed from the old model" : "");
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
    emit<"</svg>\n</div>\n<p>Bars: deviation in cents of each pitch class from equal "
         "temperament; the selected custom temperament is outlined and marked, the base key "
         "shaded and starred.</p>\n</section>\n">(page);
}

// ---- Tremulants, wind, keyboards, MIDI -------------------------------------

// One row per tremulant of each manual in use (the pedal has none), one
// column per value.
void write_tremulants(page_out& page, const context& cx) {
    emit<"<section id=\"tremulants\">\n<h2>Tremulants</h2>\n<table class=\"t\">\n"
         "<tr><th>section</th><th>tremulant</th><th>depth</th><th>speed</th><th>ampli</th>"
         "<th>shape</th></tr>\n">(page);
    for (int k = 1; k < sections; ++k) {
        for (std::size_t t = 0; t < L::trem_depth.cols; ++t) {
            const std::size_t i = at(k) * L::trem_depth.cols + t;
            emit<"<tr%s>">(page, unused_class(cx, k));
            if (t == 0) {
                emit<"<th rowspan=\"%d\">%s</th>">(page, static_cast<int>(L::trem_depth.cols),
                                                   name_of(cx, k));
            }
            emit<"<th>%d)</th>">(page, static_cast<int>(t));
            emit_cells<L::trem_depth, L::trem_speed, L::trem_ampli, L::trem_shape>(page, cx, i);
            emit<"</tr>\n">(page);
        }
    }
    emit_folded_sections_line(page, cx, 1, 6);
    emit<"</table>\n</section>\n">(page);
}

void write_wind(page_out& page, const context& cx) {
    emit<"<section id=\"wind\">\n<h2>Wind</h2>\n<table class=\"t\">\n">(page);
    emit_row<L::ensemble>(page, cx, "ENSEMBLE");
    emit_row<L::windmodel>(page, cx, "WINDMODEL");
    emit_row<L::airpressure>(page, cx, "AIRPRESSURE");
    emit<"</table>\n</section>\n">(page);
}

// The settings of the keyboard sections, one row each.
void write_sections(page_out& page, const context& cx) {
    emit<"<section id=\"sections\">\n<h2>Keyboard sections</h2>\n<table class=\"t\">\n"
         "<tr><th>section</th><th>WINDMODEL</th><th>DIVISIONAL VOL</th><th>ENC MAP</th>"
         "<th>SWS MAP</th><th>SWELLBOX STEPS</th><th>SWELLBOX RANGE TABLE</th>"
         "<th>SWELLBOX FILTER TABLE IDX</th></tr>\n">(page);
    emit_section_rows<L::keyb_windmodel, L::divisional_vol, L::enc_map, L::sws_map,
                      L::swellbox_steps_idx, L::swellbox_range_table_idx,
                      L::swellbox_filter_table_idx>(page, cx);
    emit<"</table>\n</section>\n">(page);
}

// The physical keyboards (named as the report names them, after the
// sections), and the settings of the console's keyboards as a whole.
void write_keyboards(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit<"<section id=\"keyboards\">\n<h2>Keyboards</h2>\n<table class=\"t\">\n">(page);
    emit_row<L::keyb_inv_on>(page, cx, "KEYB INVERSION");
    emit_row<L::pist_comb>(page, cx, "PISTON COMBINE");
    emit_row<L::tracker_touch>(page, cx, "TRACKER TOUCH");
    emit<"<tr><th>AP_MODE</th><td%s>">(page, diff_attr<L::ap_mode>(cx, 0).c_str());
    emit_text(page, bass_text(get(m, L::ap_mode), cx.in.section_names).c_str());
    emit<" (%d)</td></tr>\n<tr><th>ORGAN SOLO</th><td>">(page, get(m, L::ap_mode));
    emit_global<L::organ_solo_from>(page, cx);
    emit<" -&gt; ">(page);
    emit_global<L::organ_solo_to>(page, cx);
    emit<" from note ">(page);
    emit_global<L::organ_solo_note>(page, cx);
    emit<", ">(page);
    emit_global<L::organ_solo_mode>(page, cx);
    emit<"</td></tr>\n</table>\n<table class=\"t\" id=\"physical-keyboards\">\n"
         "<tr><th>keyboard</th><th>DYN CURVE</th><th>DYN VALUE</th><th>SHORT OCTAVE</th>"
         "<th>SOSTENUTO</th><th>INVERSION WITH</th><th>PISTON COMBINE</th></tr>\n">(page);
    for (int k = 0; k < static_cast<int>(L::phys_keyboard_count); ++k) {
        emit<"<tr><th>%s</th>">(page, name_of(cx, k));
        emit_cells<L::dyn_curve, L::dyn_val, L::short_octave, L::sostenuto>(page, cx, at(k));
        // Inversion and piston combine items start at physical keyboard 1.
        if (k == 0) {
            emit<"<td>\xE2\x80\x94</td><td>\xE2\x80\x94</td>">(page);
        } else {
            emit_cells<L::keyb_inv_target, L::pist_comb_keyb>(page, cx, at(k));
        }
        emit<"</tr>\n">(page);
    }
    emit<"</table>\n</section>\n">(page);
}

void write_midi(page_out& page, const context& cx) {
    emit<"<section id=\"midi\">\n<h2>MIDI</h2>\n<table class=\"t\">\n<tr><th>section</th>"
         "<th>TX_A</th><th>TX_B</th><th>RX</th><th>A_INIT</th><th>B_INIT</th></tr>\n">(page);
    emit_section_rows<L::midi_tx_a, L::midi_tx_b, L::midi_rx, L::midi_a_init, L::midi_b_init>(page,
                                                                                              cx);
    emit<"</table>\n<table class=\"t\" id=\"midi-filters\">\n<tr><th>MIDI FILTERS</th><th>CC</th>"
         "<th>PG</th><th>SX</th><th>RT</th></tr>\n<tr><th>tx</th>">(page);
    for (std::size_t i = 0; i < L::midi_tx_filter.rows; ++i) {
        emit_cell<L::midi_tx_filter>(page, cx, i);
    }
    emit<"</tr>\n<tr><th>rx</th>">(page);
    for (std::size_t i = 0; i < L::midi_rx_filter.rows; ++i) {
        emit_cell<L::midi_rx_filter>(page, cx, i);
    }
    emit<"</tr>\n</table>\n<table class=\"t\">\n">(page);
    emit_row<L::midi_out_coupler_mode>(page, cx, "MIDI OUT COUPLER MODE");
    emit_row<L::midi_pedalboard_rx_chan>(page, cx, "MIDI PEDALBOARD RX CHAN");
    emit_row<L::midishoe_crescendo>(page, cx, "MIDISHOE CRESCENDO");
    emit_row<L::midishoe_expression>(page, cx, "MIDISHOE EXPRESSION");
    emit<"</table>\n</section>\n">(page);
}

// ---- Volumes, reverb, outputs ----------------------------------------------

void write_volumes(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit<"<section id=\"volumes\">\n<h2>Volumes</h2>\n<table class=\"t\">\n">(page);
    emit_row<L::master_volume>(page, cx, "MASTER VOLUME");
    emit_row<L::presence_volume>(page, cx, "PRESENCE VOLUME");
    emit_row<L::surround_volume>(page, cx, "SURROUND VOLUME");
    emit_row<L::surround_balance>(page, cx, "SURROUND BALANCE");
    emit_row<L::ext_general_volume>(page, cx, "EXTERNAL GENERAL VOLUME");
    emit_row<L::ext_reverb_volume>(page, cx, "EXTERNAL REVERB VOLUME");
    emit_row<L::headph_volume>(page, cx, "HEADPH VOLUME");
    emit_row<L::orchestra_vol>(page, cx, "ORCHESTRA VOLUME");
    emit_row<L::int_subwoofer_vol_comp>(page, cx, "INTERNAL SUBWOOFER COMPENSATION");
    emit_row<L::master_vol_pot_link>(page, cx, "MASTER VOL POT LINK");
    emit_row<L::reverb_vol_pot_link>(page, cx, "REVERB VOL POT LINK");
    emit_row<L::ampl_switch_mode>(page, cx, "AMPLIFICATION SWITCHES MODE");
    emit<"<tr><th>AMPLIFICATION INIT</th><td>INT ">(page);
    emit_global<L::ampl_init_int>(page, cx);
    emit<" \xC2\xB7 EXT1 ">(page);
    emit_global<L::ampl_init_ext1>(page, cx);
    emit<" \xC2\xB7 EXT2 ">(page);
    emit_global<L::ampl_init_ext2>(page, cx);
    emit<"</td></tr>\n</table>\n</section>\n">(page);

    // The current reverb: element reverb_number of each reverb array, read
    // as the report reads it (the arrays' start plus the signed number).
    const int reverb = get(m, L::reverb_number);
    emit<"<section id=\"reverb\">\n<h2>Reverb</h2>\n<table class=\"t\">\n">(page);
    emit_row<L::reverb_number>(page, cx, "REVERB #");
    emit_row<L::reverb_mode>(page, cx, "MODE");
    const struct {
        const char* name;
        const catalogue_entry& entry;
        int value;
    } parts[] = {
        {"AMOUNT", L::entry_of<L::reverb_amount>(), byte_from_start<L::reverb_amount>(m, reverb)},
        {"E.R.", L::entry_of<L::reverb_er>(), byte_from_start<L::reverb_er>(m, reverb)},
        {"D.G.", L::entry_of<L::reverb_dg>(), byte_from_start<L::reverb_dg>(m, reverb)},
    };
    for (const auto& p : parts) {
        const bool inside = reverb >= 0 && static_cast<std::size_t>(reverb) < p.entry.rows;
        const diff_attrs d = inside ? diff_attr(cx, p.entry, at(reverb)) : diff_attrs{};
        emit<"<tr><th>%s</th><td%s>%d</td></tr>\n">(page, p.name, d.c_str(), p.value);
    }
    emit<"</table>\n</section>\n">(page);
}

// The heat class of an equaliser band: 9 steps from -4 to +4 of the largest
// magnitude of all bands; the number is always shown too.
int heat_step(int v, int largest) {
    const int step = largest == 0 ? 0 : static_cast<int>(std::lround(4.0 * v / largest));
    return std::clamp(step, -4, 4);
}
const char* heat_class(int step) {
    static constexpr const char* names[] = {"qn4", "qn3", "qn2", "qn1", "q0",
                                            "qp1", "qp2", "qp3", "qp4"};
    return names[step + 4];
}

template <const auto& F>
void emit_heat_cell(page_out& page, const context& cx, std::size_t i, int largest) {
    const int v =
        static_cast<int>(element_value(cx.in.model, L::entry_of<F>(), i / F.cols, i % F.cols));
    emit<"<td class=\"%s\"%s>%d</td>">(page, heat_class(heat_step(v, largest)),
                                       diff_attr<F>(cx, i).c_str(), v);
}

// Whether external output n (1 to 28) holds anything but the defaults of
// an output left alone: MAIN, no general insert, no reverb insert, a flat
// equaliser.
bool output_set(const model_image& m, std::size_t n) {
    bool set = get(m, L::ext_out_anti, n - 1) != 0 ||
               get(m, L::ext_out_general_insert, n - 1) != 0 ||
               get(m, L::ext_out_l_rev_ins, n) != 0 || get(m, L::ext_out_r_rev_ins, n) != 0;
    for (std::size_t i = 0; i < L::ext_equalizer.cols; ++i) {
        set = set || get(m, L::ext_equalizer, n - 1, i) != 0;
    }
    return set;
}

// Runs of equal values in plain words: "1 to 8: 100, 9 to 29: 0".
template <const auto& F> void emit_runs(page_out& page, const context& cx) {
    const catalogue_entry& e = L::entry_of<F>();
    std::size_t from = 0;
    for (std::size_t n = 1; n <= F.rows; ++n) {
        if (n < F.rows && get(cx.in.model, F, n) == get(cx.in.model, F, from)) {
            continue;
        }
        bool d = false;
        for (std::size_t i = from; i < n; ++i) {
            d = d || differs(cx, e, -1, -1, i);
        }
        emit<"%s<span%s>">(page, from == 0 ? "" : ", ", d ? " data-diff=\"value\"" : "");
        if (n - from == 1) {
            emit<"%d: ">(page, static_cast<int>(from + 1));
        } else {
            emit<"%d to %d: ">(page, static_cast<int>(from + 1), static_cast<int>(n));
        }
        emit_number(page, get(cx.in.model, F, from));
        emit<"</span>">(page);
        from = n;
    }
}

void write_outputs(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    const int largest = largest_magnitude<L::ext_equalizer, L::int_equalizer>(m, 0);
    emit<"<section id=\"outputs\">\n<h2>Outputs</h2>\n">(page);
    // The scale of the heat: each step that a band value can fall in, with
    // the values that fall in it, as the cells are given their steps.
    emit<"<p class=\"scale\">EQ heat scale, of the largest band value %d: ">(page, largest);
    for (int v = -largest; v <= largest;) {
        const int step = heat_step(v, largest);
        int last = v;
        while (last < largest && heat_step(last + 1, largest) == step) {
            ++last;
        }
        emit<"<span class=\"%s\">%s%d">(page, heat_class(step), v > 0 ? "+" : "", v);
        if (last != v) {
            emit<" to %s%d">(page, last > 0 ? "+" : "", last);
        }
        emit<"</span>">(page);
        v = last + 1;
    }
    emit<"</p>\n<div class=\"scroll\">\n<table class=\"t heat\" id=\"int-eq\"><tr><th>INTERNAL "
         "EQ</th>">(page);
    for (std::size_t i = 0; i < L::int_equalizer.rows; ++i) {
        emit<"<th>band %d</th>">(page, static_cast<int>(i + 1));
    }
    emit<"</tr>\n<tr><th>band value</th>">(page);
    for (std::size_t i = 0; i < L::int_equalizer.rows; ++i) {
        emit_heat_cell<L::int_equalizer>(page, cx, i, largest);
    }
    emit<"</tr></table>\n</div>\n">(page);

    // Outputs after the last one that is set fold away with the others
    // left alone.
    std::size_t last_set = 0;
    for (std::size_t n = 1; n <= L::ext_out_anti.rows; ++n) {
        last_set = output_set(m, n) ? n : last_set;
    }
    emit<"<div class=\"fold scroll\">\n">(page);
    if (last_set < L::ext_out_anti.rows) {
        emit<"<p><label><input type=\"checkbox\" class=\"unfold-rows\"> show outputs %d to %d: "
             "MAIN, no general insert, reverb inserts 0, flat EQ</label></p>\n">(
            page, static_cast<int>(last_set + 1), static_cast<int>(L::ext_out_anti.rows));
    }
    emit<"<table class=\"t heat\" id=\"ext-outputs\">\n<tr><th>EXTOUT</th><th>TYPE</th>"
         "<th>GENINS</th><th>L_REV_INS</th><th>R_REV_INS</th>">(page);
    for (std::size_t i = 0; i < L::ext_equalizer.cols; ++i) {
        emit<"<th>EQ band %d</th>">(page, static_cast<int>(i + 1));
    }
    emit<"</tr>\n<tr><th>%s</th><td>----</td><td>------</td>">(
        page, element_name(L::entry_of<L::ext_out_l_rev_ins>(), 0, 0, cx.in.section_names));
    emit_cells<L::ext_out_l_rev_ins, L::ext_out_r_rev_ins>(page, cx, 0);
    emit<"<td colspan=\"5\"></td></tr>\n">(page);
    for (std::size_t n = 1; n <= L::ext_out_anti.rows; ++n) {
        emit<"<tr%s><th>%d</th>">(page, n > last_set ? " class=\"rest\"" : "", static_cast<int>(n));
        emit_cell<L::ext_out_anti>(page, cx, n - 1);
        emit<"<td>">(page);
        emit_global<L::ext_out_general_insert>(page, cx, n - 1);
        emit<"</td>">(page);
        emit_cells<L::ext_out_l_rev_ins, L::ext_out_r_rev_ins>(page, cx, n);
        for (std::size_t i = 0; i < L::ext_equalizer.cols; ++i) {
            emit_heat_cell<L::ext_equalizer>(page, cx, (n - 1) * L::ext_equalizer.cols + i,
                                             largest);
        }
        emit<"</tr>\n">(page);
    }
    emit<"</table>\n</div>\n<p id=\"ext-volumes\">Volume of the external outputs (29 values, "
         "quorel1 included): ">(page);
    emit_runs<L::ext_outs_vol>(page, cx);
    emit<". Volume of the DANTE outputs: ">(page);
    emit_runs<L::dante_outs_vol>(page, cx);
    emit<".<br>DANTE LAST 4 OUTS type:">(page);
    for (std::size_t j = 0; j < L::dante_last4_anti.rows; ++j) {
        emit<" ">(page);
        emit_global<L::dante_last4_anti>(page, cx, j);
    }
    emit<"</p>\n<table class=\"t\">\n">(page);
    emit_row<L::dante_eq_type>(page, cx, "DANTE EQ TYPE");
    emit_row<L::dante_tdm_do4_index>(page, cx, "DANTE_TDM_DO4 index");
    emit_row<L::additional_ext_outs_racks>(page, cx, "ADDITIONAL EXT OUTS RACKS");
    emit<"</table>\n">(page);

    // Rows 0 to the signed count, read as the report reads them.
    const int count = get(m, L::ext_subwoofer_count);
    emit<"<table class=\"t\" id=\"subwoofers\">\n<tr><th>EXTRA SUBWOOFERS</th><th>FREQ</th>"
         "<th>SLOPE</th><th>FROM</th><th>TO</th></tr>\n">(page);
    for (int i = 0; i <= count; ++i) {
        emit<"<tr><th>%d</th><td>%d</td><td>%d</td><td>%d</td><td>%d</td></tr>\n">(
            page, i + 1, byte_from_start<L::ext_subwoofer_freq>(m, i),
            byte_from_start<L::ext_subwoofer_slope>(m, i),
            byte_from_start<L::ext_subwoofer_from>(m, i),
            byte_from_start<L::ext_subwoofer_to>(m, i));
    }
    emit<"</table>\n</section>\n">(page);
}

// ---- Routers and console options ---------------------------------------------

void write_console(page_out& page, const context& cx) {
    const model_image& m = cx.in.model;
    emit<"<section id=\"console\">\n<h2>Routers and console options</h2>\n<table class=\"t\">\n">(
        page);
    // A router that is off does not show its second value.
    const struct {
        const char* name;
        const catalogue_entry& first;
        const catalogue_entry& second;
    } routers[] = {
        {"ORCHESTRA", L::entry_of<L::orch_router_first>(), L::entry_of<L::orch_router_second>()},
        {"EXT IN", L::entry_of<L::extin_router_first>(), L::entry_of<L::extin_router_second>()},
    };
    for (const auto& router : routers) {
        for (std::size_t r = 0; r < 2; ++r) {
            emit<"<tr><th>%s ROUTER #%d</th><td>">(page, router.name, static_cast<int>(r + 1));
            emit_global(page, cx, router.first, r);
            if (!router_off(element_value(m, router.first, r))) {
                emit<" - ">(page);
                emit_global(page, cx, router.second, r);
            }
            emit<"</td></tr>\n">(page);
        }
    }
    emit_row<L::main_page_autoreturn>(page, cx, "MAIN PAGE AUTORETURN");
    emit_row<L::orchestra_coupler_mode>(page, cx, "ORCHESTRA COUPLER MODE");
    emit_row<L::crescendo_enable>(page, cx, "CRESCENDO ENABLE");
    emit_row<L::crescendo2_subidx>(page, cx, "2nd CRESCENDO SUBIDX");
    emit_row<L::main_page_plus_minus>(page, cx, "MAIN PAGE +/-");
    // Reversible j is type j + 1 of rev_type_names ("NORMAL" is no reversible).
    for (std::size_t j = 0; j < L::reversible_mode.rows; ++j) {
        emit<"<tr><th>%s REVERSIBLE MODE</th>">(
            page, label(rev_type_names, static_cast<int>(j + 1)).text.data);
        emit_cell<L::reversible_mode>(page, cx, j);
        emit<"</tr>\n">(page);
    }
    emit_row<L::thumb_pistons_delay>(page, cx, "THUMB PISTONS DELAY");
    emit_row<L::phone_sense_ext_outs>(page, cx, "PHONE SENSE for EXT OUTS");
    emit_row<L::em_impulse>(page, cx, "E.M. IMPULSE");
    emit_row<L::divisional_mem_inversion>(page, cx, "DIVISIONAL MEM INVERSION WITH KEYB");
    emit_row<L::crescendo_switch_init>(page, cx, "CRESCENDO SWITCH INIT");
    emit_row<L::auto_inter_cp_all_off>(page, cx, "AUTO INTER CP ALL OFF");
    emit_row<L::unison_off_all_8_off>(page, cx, "UNISON OFF -&gt; ALL 8 OFF");
    emit_row<L::pipes_conf>(page, cx, "PIPES CONF");
    emit_row<L::thumb_leds>(page, cx, "THUMB LEDS");
    emit_row<L::foot_leds>(page, cx, "FOOT LEDS");
    emit_row<L::keyboard_type>(page, cx, "KEYBOARD TYPE");
    emit<"</table>\n</section>\n">(page);
}

// ---- Every setting -------------------------------------------------------------

void write_entry_row(page_out& page, const context& cx, const catalogue_entry& e) {
    emit<"<tr><th>%s</th><td class=\"vals\">">(page, e.name);
    if (e.kind == entry_kind::text) {
        const bool changed = differs(cx, e, -1, -1, 0);
        const bool open =
            open_mark(page, changed, changed ? model_pointer(&e) : model_pointer_text{}, false);
        emit_text(page, model_text(cx.in.model, {e.offset, e.rows}));
        close_mark(page, open);
    } else {
        for (std::size_t i = 0; i < e.rows; ++i) {
            for (std::size_t j = 0; j < e.cols; ++j) {
                if (i + j != 0) {
                    if (j == 0 && e.cols > 1) {
                        emit<" | ">(page);
                    } else {
                        emit<" ">(page);
                    }
                }
                emit_global(page, cx, e, i, j, true);
            }
        }
    }
    emit<"</td></tr>\n">(page);
}

void write_all_settings(page_out& page, const context& cx) {
    emit<"<section id=\"settings\">\n<h2>Every setting</h2>\n<details>\n<summary>Each field of "
         "the header and the global settings as stored, with its meaning in brackets; the "
         "per-stop panning is shown with each stop.</summary>\n<table class=\"t\">\n">(page);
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
    emit<"</table>\n</details>\n</section>\n">(page);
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
    emit<"<div class=\"cols\">\n">(page);
    write_temperaments(page, cx);
    write_tremulants(page, cx);
    write_wind(page, cx);
    write_keyboards(page, cx);
    write_sections(page, cx);
    write_midi(page, cx);
    write_volumes(page, cx);
    write_outputs(page, cx);
    write_console(page, cx);
    emit<"</div>\n">(page);
    write_all_settings(page, cx);
    write_scope(page, cx);
    emit<"<script>%s</script>\n</body>\n</html>\n">(page, page_script);
}

} // namespace organdump::html
