#include "json/export.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/model.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "timbre_map/alternative.hpp"
#include "json/writer.hpp"

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::json {
namespace {

namespace L = layout;

// A piece of problem_list::text.
struct text_span {
    std::size_t start;
    std::size_t size;
};

// A value that the model's readers cannot name, found on the way; its path
// and reason are kept in the list's text.
struct problem {
    text_span path;
    std::int64_t value;
    text_span reason;
};

struct problem_list {
    std::vector<problem> items;
    std::string text; // the paths and reasons, one after the other

    problem_list() { text.reserve(1 << 16); }

    std::string_view view(text_span s) const {
        return std::string_view(text).substr(s.start, s.size);
    }
};

// Appends the decimal text of i.
void append_number(std::string& t, std::size_t i) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    t.append(digits, static_cast<std::size_t>(end - digits));
}

struct context {
    writer& w;
    problem_list& problems;
    bool report_problems = true; // off for the per-section copies of global values
};

// A path of the document in JSON pointer form, "/sections/1/stops/4/voice":
// its parts are kept as they are pushed, the text made only for a problem.
struct path_builder {
    struct part {
        const char* name; // nullptr: an index
        std::size_t index;
    };
    std::array<part, 12> parts{};
    std::size_t depth = 0;

    void push(const char* name) { parts[depth++] = {name, 0}; }
    void push(std::size_t i) { parts[depth++] = {nullptr, i}; }
    void pop() { --depth; }

    // Appends the path's text.
    void append_to(std::string& t) const {
        for (std::size_t i = 0; i < depth; ++i) {
            t += '/';
            if (parts[i].name != nullptr) {
                t += parts[i].name;
            } else {
                append_number(t, parts[i].index);
            }
        }
    }
};

// Records the problem of value v of e at the path, if it has one: a value
// outside its label table (unless the table's other values are plain
// numbers), or a keyboard number that names no section.
void note_problem(context& c, const catalogue_entry& e, std::int64_t v, const path_builder& path,
                  std::size_t index_a, std::size_t index_b) {
    problem_kind kind{};
    if (!c.report_problems || !element_problem(e, v, kind)) {
        return;
    }
    std::string& t = c.problems.text;
    const std::size_t path_start = t.size();
    path.append_to(t);
    for (const std::size_t index : {index_a, index_b}) {
        if (index != SIZE_MAX) {
            t += '/';
            append_number(t, index);
        }
    }
    const std::size_t reason_start = t.size();
    if (kind == problem_kind::outside_table) {
        t += "value outside ";
        t += e.labels->name;
    } else {
        t += "keyboard number naming no section";
    }
    c.problems.items.push_back(problem{
        {path_start, reason_start - path_start}, v, {reason_start, t.size() - reason_start}});
}

// One element: its number, or, for a field with a label table, its number
// and its label: null for a value outside the table.
void element(context& c, const catalogue_entry& e, std::int64_t v, path_builder& path,
             std::size_t index_a = SIZE_MAX, std::size_t index_b = SIZE_MAX) {
    note_problem(c, e, v, path, index_a, index_b);
    if (e.labels == nullptr) {
        c.w.number(v);
        return;
    }
    const char* text = entry_label(e, v);
    c.w.begin_object();
    c.w.key("value");
    c.w.number(v);
    c.w.key("label");
    if (text != nullptr) {
        c.w.string(text);
    } else {
        c.w.null();
    }
    c.w.end_object();
}

// A text field: its text up to the first zero byte, in the visible form,
// and all its bytes.
void text_value(context& c, const model_image& model, const catalogue_entry& e) {
    const L::text_field f{e.offset, e.rows};
    c.w.begin_object();
    c.w.key("text");
    c.w.string(visible_text(model_text(model, f)));
    c.w.key("bytes");
    c.w.bytes(model.data() + e.offset, e.rows);
    c.w.end_object();
}

// A header or global entry: a value, an array of values, an array of rows,
// a text, or (unused) an array of bytes. path is the entry's own path.
void entry_value(context& c, const model_image& model, const catalogue_entry& e,
                 path_builder& path) {
    if (e.kind == entry_kind::text) {
        text_value(c, model, e);
        return;
    }
    if (e.kind == entry_kind::unused) {
        c.w.bytes(model.data() + e.offset, e.rows);
        return;
    }
    if (e.rows == 1 && e.cols == 1) {
        element(c, e, element_value(model, e, 0), path);
        return;
    }
    c.w.begin_array();
    for (std::size_t i = 0; i < e.rows; ++i) {
        if (e.cols == 1) {
            element(c, e, element_value(model, e, i), path, i);
            continue;
        }
        c.w.begin_array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            element(c, e, element_value(model, e, i, j), path, i, j);
        }
        c.w.end_array();
    }
    c.w.end_array();
}

void header(context& c, const model_image& model, path_builder& path) {
    path.push("header");
    c.w.begin_object();
    for (const catalogue_entry& e : L::header_entries) {
        c.w.key(e.name);
        path.push(e.name);
        entry_value(c, model, e, path);
        path.pop();
    }
    c.w.key("version");
    c.w.number(model_version(model));
    c.w.key("model_name");
    text_value(c, model, *find_entry(L::global_entries, "model_name"));
    c.w.key("model_subname");
    text_value(c, model, *find_entry(L::global_entries, "model_subname"));
    c.w.key("scope");
    c.w.begin_object();
    for (const scope_flag& flag : scope_flags) {
        c.w.key(flag.name);
        c.w.boolean(scope_flag_set(model, flag));
    }
    c.w.end_object();
    c.w.end_object();
    path.pop();
}

void globals(context& c, const model_image& model, path_builder& path) {
    path.push("globals");
    c.w.begin_object();
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region == entry_region::per_stop) {
            continue; // exported per stop, under each stop's panning
        }
        c.w.key(e.name);
        path.push(e.name);
        entry_value(c, model, e, path);
        path.pop();
    }
    c.w.end_object();
    path.pop();
}

// Element k of every global array of `count` rows (per keyboard section:
// 8, per physical keyboard: 6), under the array's name. Their problems are
// reported under globals only.
void per_keyboard(context& c, const model_image& model, std::size_t k, std::size_t count,
                  path_builder& path) {
    c.report_problems = false;
    c.w.begin_object();
    for (const catalogue_entry& e : L::global_entries) {
        if (e.kind != entry_kind::value || e.region != entry_region::global || e.rows != count) {
            continue;
        }
        c.w.key(e.name);
        if (e.cols == 1) {
            element(c, e, element_value(model, e, k), path);
            continue;
        }
        c.w.begin_array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            element(c, e, element_value(model, e, k, j), path);
        }
        c.w.end_array();
    }
    c.w.end_object();
    c.report_problems = true;
}

void voice(context& c, const model_image& model, const decoded_stop& d, voice_view view, int k,
           int s, path_builder& path) {
    path.push("voice");
    c.w.begin_object();
    for (const catalogue_entry& e : L::voice_entries) {
        if (!in_view(e, view)) {
            continue;
        }
        c.w.key(e.name);
        path.push(e.name);
        if (e.kind == entry_kind::unused) {
            c.w.bytes(d.record.bytes.data() + e.offset, e.rows);
        } else if (e.element_count() == 1) {
            element(c, e, voice_element_value(model, e, k, s), path);
        } else {
            c.w.begin_array();
            for (std::size_t i = 0; i < e.element_count(); ++i) {
                element(c, e, voice_element_value(model, e, k, s, i), path, i);
            }
            c.w.end_array();
        }
        path.pop();
    }
    c.w.end_object();
    path.pop();
}

void panning(context& c, const model_image& model, int k, int s, path_builder& path) {
    path.push("panning");
    c.w.begin_object();
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region != entry_region::per_stop) {
            continue;
        }
        c.w.key(e.name);
        path.push(e.name);
        if (e.cols == 1) {
            element(c, e, per_stop_value(model, e, 0, k, s), path);
        } else {
            c.w.begin_array();
            for (std::size_t o = 0; o < e.rows; ++o) {
                element(c, e, per_stop_value(model, e, static_cast<int>(o), k, s), path, o);
            }
            c.w.end_array();
        }
        path.pop();
    }
    c.w.end_object();
    path.pop();
}

void decoded(context& c, const decoded_stop& d) {
    c.w.begin_object();
    c.w.key("program");
    c.w.begin_array();
    c.w.number(d.program[0]);
    c.w.number(d.program[1]);
    c.w.end_array();
    c.w.key("note_range_from");
    c.w.number(d.note_range_from);
    c.w.key("note_range_to");
    c.w.number(d.note_range_to);
    c.w.key("swl_range_from");
    c.w.number(d.swl_range_from);
    c.w.key("swl_range_to");
    c.w.number(d.swl_range_to);
    c.w.end_object();
}

void member(writer& w, const char* name, std::int64_t v) {
    w.key(name);
    w.number(v);
}

void member(writer& w, const char* name, std::string_view text) {
    w.key(name);
    w.string(text);
}

void alternative(writer& w, const alternative_voice& a) {
    w.begin_object();
    member(w, "short_name", visible_text(a.short_name));
    member(w, "file_name", visible_text(a.file_name));
    member(w, "timbre_id", a.timbre_id);
    member(w, "timbre_class", (a.timbre_id >> 16) & 0xFF);
    w.key("header_missing");
    w.boolean(a.header_missing != 0);
    member(w, "timbre_type", a.timbre_type());
    w.key("timbre_info");
    w.bytes(a.timbre_info.data(), a.timbre_info.size());
    member(w, "param_20", a.param_20);
    member(w, "param_28_class", a.param_28_class);
    w.key("type2_data");
    w.bytes(a.type2_data.data(), a.type2_data.size());
    w.end_object();
}

void map_stop(writer& w, const stop_entry& e) {
    w.begin_object();
    member(w, "short_name", visible_text(e.short_name));
    member(w, "long_name", visible_text(e.long_name));
    member(w, "tag_char",
           e.tag_char == '\0' ? std::string() : visible_text(std::string_view(&e.tag_char, 1)));
    member(w, "editor_idx", e.editor_idx);
    member(w, "hex_a", e.hex_a);
    member(w, "hex_b", e.hex_b);
    member(w, "num_a", e.num_a);
    member(w, "num_b", e.num_b);
    member(w, "hex_word", e.hex_word);
    member(w, "alt_count", e.alt_count);
    member(w, "file_alt_count", e.file_alt_count);
    member(w, "orch_alt_count", e.orch_alt_count);
    member(w, "dual_orch_alt_count", e.dual_orch_alt_count);
    member(w, "orch_slot", e.orch_slot);
    member(w, "dual_orch_slot", e.dual_orch_slot);
    w.key("alternatives");
    w.begin_array();
    for (std::size_t j = 0; e.alternatives != nullptr && j < e.alt_count; ++j) {
        alternative(w, e.alternatives[j]);
    }
    w.end_array();
    w.end_object();
}

void stop(context& c, const export_input& in, int k, int s, path_builder& path) {
    const decoded_stop d = decode_stop(in.model, k, s);
    const voice_view view = view_of(d.record);
    path.push(static_cast<std::size_t>(s));
    c.w.begin_object();
    member(c.w, "index", s);
    member(c.w, "voice_class", voice_class_key(d.kind));
    member(c.w, "view", view == voice_view::pm ? "pm" : "orchestra");
    c.w.key("voice");
    voice(c, in.model, d, view, k, s, path);
    c.w.key("decoded");
    decoded(c, d);
    c.w.key("panning");
    panning(c, in.model, k, s, path);
    c.w.key("record_bytes");
    c.w.bytes(d.record.bytes.data(), d.record.bytes.size());
    if (in.map_read) {
        c.w.key("map");
        if (k < in.reader.sections_read) {
            map_stop(c.w, in.stops[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)]);
        } else {
            c.w.null();
        }
    }
    c.w.end_object();
    path.pop();
}

void sections(context& c, const export_input& in, path_builder& path) {
    path.push("sections");
    c.w.begin_array();
    for (std::size_t k = 0; k < L::keyboard_count; ++k) {
        path.push(k);
        c.w.begin_object();
        member(c.w, "index", static_cast<std::int64_t>(k));
        member(c.w, "name", visible_text(in.section_names[k]));
        c.w.key("keyboard");
        per_keyboard(c, in.model, k, L::keyboard_count, path);
        c.w.key("physical_keyboard");
        if (k < L::phys_keyboard_count) {
            per_keyboard(c, in.model, k, L::phys_keyboard_count, path);
        } else {
            c.w.null();
        }
        c.w.key("stops");
        path.push("stops");
        c.w.begin_array();
        for (std::size_t s = 0; s < L::stops_per_keyboard; ++s) {
            stop(c, in, static_cast<int>(k), static_cast<int>(s), path);
        }
        c.w.end_array();
        path.pop();
        c.w.end_object();
        path.pop();
    }
    c.w.end_array();
    path.pop();
}

// A message without its line end.
std::string message_text(const std::string& text) {
    const std::string_view body = text.size() != 0 && text.back() == '\n'
                                      ? std::string_view(text).substr(0, text.size() - 1)
                                      : std::string_view(text);
    return visible_text(body);
}

void map(writer& w, const export_input& in) {
    w.begin_object();
    member(w, "sections_read", in.reader.sections_read);
    w.key("section_names");
    w.begin_array();
    for (int k = 0; k < in.reader.sections_read; ++k) {
        w.string(visible_text(in.reader.section_name_text[k]));
    }
    w.end_array();
    w.key("stop_counts");
    w.begin_array();
    for (int k = 0; k < in.reader.sections_read; ++k) {
        w.number(in.reader.stop_count[static_cast<std::size_t>(k)]);
    }
    w.end_array();
    member(w, "next_orch_slot", in.reader.next_orch_slot);
    w.key("messages");
    w.begin_array();
    for (const map_message& m : in.reader.messages) {
        w.begin_object();
        w.key("error");
        w.boolean(m.error);
        member(w, "text", message_text(m.text));
        w.end_object();
    }
    if (in.reader.out_of_memory) {
        w.begin_object();
        w.key("error");
        w.boolean(true);
        member(w, "text", "Out of memory reading the timbre map");
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

void optional_text(writer& w, const char* name, const char* text) {
    w.key(name);
    if (text != nullptr) {
        w.string(visible_text(text));
    } else {
        w.null();
    }
}

char hex_digit(unsigned v) {
    return static_cast<char>(v < 10 ? '0' + v : 'A' + (v - 10));
}

} // namespace

std::string visible_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\\') {
            out += "\\\\";
        } else if (b >= 0x20 && b <= 0x7E) {
            out += c;
        } else {
            out += "\\x";
            out += hex_digit(b >> 4);
            out += hex_digit(b & 0xF);
        }
    }
    return out;
}

std::string export_document(const export_input& in, bool pretty) {
    writer w(pretty);
    problem_list problems;
    context c{w, problems};
    path_builder path;
    w.begin_object();
    member(w, "organdump_json", 1);
    w.key("files");
    w.begin_object();
    optional_text(w, "model", in.model_path);
    optional_text(w, "timbres_dir", in.timbres_dir);
    optional_text(w, "map", in.map_path);
    w.end_object();
    w.key("header");
    header(c, in.model, path);
    w.key("globals");
    globals(c, in.model, path);
    w.key("sections");
    sections(c, in, path);
    w.key("map");
    if (in.map_read) {
        map(w, in);
    } else {
        w.null();
    }
    w.key("problems");
    w.begin_array();
    for (const problem& p : problems.items) {
        w.begin_object();
        w.key("path");
        w.identifier_string(problems.view(p.path));
        member(w, "value", p.value);
        w.key("reason");
        w.identifier_string(problems.view(p.reason));
        w.end_object();
    }
    w.end_array();
    w.end_object();
    return w.take();
}

} // namespace organdump::json
