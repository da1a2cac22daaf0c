#include "json/export.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/model.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "output/json_writer.hpp"
#include "timbre_map/alternative.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::json {
namespace {

namespace L = layout;

// What the export writes of each catalogue entry, made when the program is
// compiled: its key, where the quoted texts of its label table start among
// the plan's labels, and the reason of a value outside the table.
struct entry_plan {
    key_piece key;
    std::size_t first_label = 0;
    string_piece outside_reason;

    // The entry's name, as the key holds it.
    constexpr std::string_view name() const { return key.view().substr(1, key.size - 3); }
};

constexpr std::string_view outside_reason = "value outside ";

constexpr std::size_t label_count(const auto& list) {
    std::size_t n = 0;
    for (const catalogue_entry& e : list) {
        n += e.labelled ? static_cast<std::size_t>(e.labels->count) : 0;
    }
    return n;
}

struct export_plan {
    std::array<entry_plan, L::header_entries.size()> header;
    std::array<entry_plan, L::global_entries.size()> global;
    std::array<entry_plan, L::voice_entries.size()> voice;
    // The label texts of every entry's table, one entry after the other.
    std::array<string_piece, label_count(L::header_entries) + label_count(L::global_entries) +
                                 label_count(L::voice_entries)>
        labels;
    string_piece no_section_reason;
};

// The pieces of every name, label and reason of the catalogue; one that
// does not fit a piece, or would need escaping, stops the build.
consteval export_plan make_export_plan() {
    export_plan plan{};
    std::size_t next = 0;
    const auto fill = [&](const auto& list, auto& plans) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const catalogue_entry& e = list[i];
            plans[i].key = quoted_piece<key_piece::capacity>(e.name, "", true);
            if (!e.labelled) {
                continue;
            }
            plans[i].first_label = next;
            for (int v = 0; v < e.labels->count; ++v) {
                plan.labels[next++] =
                    quoted_piece<string_piece::capacity>(e.labels->entries[v].text, "", false);
            }
            plans[i].outside_reason =
                quoted_piece<string_piece::capacity>(outside_reason, e.labels->name, false);
        }
    };
    fill(L::header_entries, plan.header);
    fill(L::global_entries, plan.global);
    fill(L::voice_entries, plan.voice);
    plan.no_section_reason =
        quoted_piece<string_piece::capacity>("keyboard number naming no section", "", false);
    return plan;
}

constexpr export_plan plan = make_export_plan();

// The plan of a catalogue entry.
const entry_plan& plan_of(const catalogue_entry& e) {
    switch (e.region) {
    case entry_region::header:
        return plan.header[static_cast<std::size_t>(&e - L::header_entries.data())];
    case entry_region::voice:
        return plan.voice[static_cast<std::size_t>(&e - L::voice_entries.data())];
    case entry_region::global:
    case entry_region::per_stop:
        break;
    }
    return plan.global[static_cast<std::size_t>(&e - L::global_entries.data())];
}

// The quoted label of value v of an entry with a label table, or nullptr.
const string_piece* label_of(const entry_plan& p, const catalogue_entry& e, std::int64_t v) {
    const std::int64_t position = v - e.labels->first;
    return position >= 0 && position < e.labels->count
               ? &plan.labels[p.first_label + static_cast<std::size_t>(position)]
               : nullptr;
}

// One element: its number, or, for a field with a label table, its number
// and its label: null for a value outside the table.
void element(writer& w, const entry_plan& p, const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        w.number(v);
    } else {
        w.labelled(v, label_of(p, e, v));
    }
}

// A member of one element, under the entry's name.
void element_member(writer& w, const entry_plan& p, const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        w.member(p.key, v);
    } else {
        w.labelled_member(p.key, v, label_of(p, e, v));
    }
}

// A text field: its text up to the first zero byte, in the visible form,
// and all its bytes.
void text_value(writer& w, const model_image& model, const catalogue_entry& e) {
    const L::text_field f{e.offset, e.rows};
    w.begin_object();
    w.key("text");
    w.string(model_text(model, f));
    w.key("bytes");
    w.bytes(model.data() + e.offset, e.rows);
    w.end_object();
}

// A header or global entry: a value, an array of values, an array of rows,
// a text, or (unused) an array of bytes.
void entry_value(writer& w, const model_image& model, const entry_plan& p,
                 const catalogue_entry& e) {
    if (e.kind == entry_kind::text) {
        text_value(w, model, e);
        return;
    }
    if (e.kind == entry_kind::unused) {
        w.bytes(model.data() + e.offset, e.rows);
        return;
    }
    if (e.rows == 1 && e.cols == 1) {
        element(w, p, e, element_value(model, e, 0));
        return;
    }
    w.begin_array();
    for (std::size_t i = 0; i < e.rows; ++i) {
        if (e.cols == 1) {
            element(w, p, e, element_value(model, e, i));
            continue;
        }
        w.begin_array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            element(w, p, e, element_value(model, e, i, j));
        }
        w.end_array();
    }
    w.end_array();
}

void header(writer& w, const model_image& model) {
    w.begin_object();
    for (std::size_t i = 0; i < L::header_entries.size(); ++i) {
        w.key(plan.header[i].key);
        entry_value(w, model, plan.header[i], L::header_entries[i]);
    }
    w.key("version");
    w.number(model_version(model));
    w.key("model_name");
    text_value(w, model, L::entry_of<L::model_name>());
    w.key("model_subname");
    text_value(w, model, L::entry_of<L::model_subname>());
    w.key("scope");
    w.begin_object();
    for (const scope_flag& flag : scope_flags) {
        w.key(std::string_view(flag.name));
        w.boolean(scope_flag_set(model, flag));
    }
    w.end_object();
    w.end_object();
}

void globals(writer& w, const model_image& model) {
    w.begin_object();
    for (std::size_t i = 0; i < L::global_entries.size(); ++i) {
        const catalogue_entry& e = L::global_entries[i];
        if (e.region == entry_region::per_stop) {
            continue; // exported per stop, under each stop's panning
        }
        w.key(plan.global[i].key);
        entry_value(w, model, plan.global[i], e);
    }
    w.end_object();
}

// Element k of every global array of `count` rows (per keyboard section:
// 8, per physical keyboard: 6), under the array's name. Their problems are
// listed under globals only.
void per_keyboard(writer& w, const model_image& model, std::size_t k, std::size_t count) {
    w.begin_object();
    for (std::size_t i = 0; i < L::global_entries.size(); ++i) {
        const catalogue_entry& e = L::global_entries[i];
        if (e.kind != entry_kind::value || e.region != entry_region::global || e.rows != count) {
            continue;
        }
        const entry_plan& p = plan.global[i];
        if (e.cols == 1) {
            element_member(w, p, e, element_value(model, e, k));
            continue;
        }
        w.key(p.key);
        w.begin_array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            element(w, p, e, element_value(model, e, k, j));
        }
        w.end_array();
    }
    w.end_object();
}

void voice(writer& w, const model_image& model, const decoded_stop& d, voice_view view, int k,
           int s) {
    w.begin_object();
    for (std::size_t n = 0; n < L::voice_entries.size(); ++n) {
        const catalogue_entry& e = L::voice_entries[n];
        if (!in_view(e, view)) {
            continue;
        }
        const entry_plan& p = plan.voice[n];
        if (e.element_count() == 1 && e.kind != entry_kind::unused) {
            element_member(w, p, e, voice_element_value(model, e, k, s));
            continue;
        }
        w.key(p.key);
        if (e.kind == entry_kind::unused) {
            w.bytes(d.record.bytes.data() + e.offset, e.rows);
        } else {
            w.begin_array();
            for (std::size_t i = 0; i < e.element_count(); ++i) {
                element(w, p, e, voice_element_value(model, e, k, s, i));
            }
            w.end_array();
        }
    }
    w.end_object();
}

void panning(writer& w, const model_image& model, int k, int s) {
    w.begin_object();
    for (std::size_t n = 0; n < L::global_entries.size(); ++n) {
        const catalogue_entry& e = L::global_entries[n];
        if (e.region != entry_region::per_stop) {
            continue;
        }
        const entry_plan& p = plan.global[n];
        if (e.cols == 1) {
            element_member(w, p, e, per_stop_value(model, e, 0, k, s));
        } else {
            w.key(p.key);
            w.begin_array();
            for (std::size_t o = 0; o < e.rows; ++o) {
                element(w, p, e, per_stop_value(model, e, static_cast<int>(o), k, s));
            }
            w.end_array();
        }
    }
    w.end_object();
}

void decoded(writer& w, const decoded_stop& d) {
    w.begin_object();
    w.key("program");
    w.begin_array();
    w.number(d.program[0]);
    w.number(d.program[1]);
    w.end_array();
    w.key("note_range_from");
    w.number(d.note_range_from);
    w.key("note_range_to");
    w.number(d.note_range_to);
    w.key("swl_range_from");
    w.number(d.swl_range_from);
    w.key("swl_range_to");
    w.number(d.swl_range_to);
    w.end_object();
}

template <std::size_t N> void member(writer& w, const char (&name)[N], std::int64_t v) {
    w.key(name);
    w.number(v);
}

template <std::size_t N> void member(writer& w, const char (&name)[N], std::string_view text) {
    w.key(name);
    w.string(text);
}

void alternative(writer& w, const alternative_voice& a) {
    w.begin_object();
    member(w, "short_name", a.short_name);
    member(w, "file_name", a.file_name);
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
    member(w, "short_name", e.short_name);
    member(w, "long_name", e.long_name);
    member(w, "tag_char",
           e.tag_char == '\0' ? std::string_view() : std::string_view(&e.tag_char, 1));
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

void stop(writer& w, const export_input& in, int k, int s) {
    const decoded_stop d = decode_stop(in.model, k, s);
    const voice_view view = view_of(d.record);
    w.begin_object();
    member(w, "index", s);
    member(w, "voice_class", voice_class_key(d.kind));
    member(w, "view", view == voice_view::pm ? "pm" : "orchestra");
    w.key("voice");
    voice(w, in.model, d, view, k, s);
    w.key("decoded");
    decoded(w, d);
    w.key("panning");
    panning(w, in.model, k, s);
    w.key("record_bytes");
    w.bytes(d.record.bytes.data(), d.record.bytes.size());
    if (in.map_read) {
        w.key("map");
        if (k < in.reader.sections_read) {
            map_stop(w, in.stops[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)]);
        } else {
            w.null();
        }
    }
    w.end_object();
}

void sections(writer& w, const export_input& in) {
    w.begin_array();
    for (std::size_t k = 0; k < L::keyboard_count; ++k) {
        w.begin_object();
        member(w, "index", static_cast<std::int64_t>(k));
        member(w, "name", in.section_names[k]);
        w.key("keyboard");
        per_keyboard(w, in.model, k, L::keyboard_count);
        w.key("physical_keyboard");
        if (k < L::phys_keyboard_count) {
            per_keyboard(w, in.model, k, L::phys_keyboard_count);
        } else {
            w.null();
        }
        w.key("stops");
        w.begin_array();
        for (std::size_t s = 0; s < L::stops_per_keyboard; ++s) {
            stop(w, in, static_cast<int>(k), static_cast<int>(s));
        }
        w.end_array();
        w.end_object();
    }
    w.end_array();
}

// A message without its line end.
std::string_view message_text(const std::string& text) {
    return text.size() != 0 && text.back() == '\n'
               ? std::string_view(text).substr(0, text.size() - 1)
               : std::string_view(text);
}

void map(writer& w, const export_input& in) {
    w.begin_object();
    member(w, "sections_read", in.reader.sections_read);
    w.key("section_names");
    w.begin_array();
    for (int k = 0; k < in.reader.sections_read; ++k) {
        w.string(in.reader.section_name_text[k]);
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

template <std::size_t N> void optional_text(writer& w, const char (&name)[N], const char* text) {
    w.key(name);
    if (text != nullptr) {
        w.string(text);
    } else {
        w.null();
    }
}

// A problem's path, built in place: short by construction (names of at
// most a key's length, numbers of a few digits), and cut short rather than
// overrun.
struct path_text {
    std::array<char, 160> bytes;
    std::size_t size = 0;

    void add(std::string_view s) {
        if (s.size() <= bytes.size() - size) {
            std::memcpy(bytes.data() + size, s.data(), s.size());
            size += s.size();
        }
    }
    // The name of an entry, copied whole from its key.
    void add_name(const entry_plan& p) {
        constexpr std::size_t n = key_piece::capacity - 1;
        if (n <= bytes.size() - size) {
            std::memcpy(bytes.data() + size, p.key.text.data() + 1, n);
            size += p.name().size();
        }
    }
    // A slash and the decimal text of i; a small one from the writer's table.
    void add_index(std::size_t i) {
        add("/");
        if (i < byte_texts.size() && 4 <= bytes.size() - size) {
            std::memcpy(bytes.data() + size, byte_texts[i].text.data(), 4);
            size += byte_texts[i].size - 1u;
            return;
        }
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, i).ptr;
        add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    std::string_view view() const { return std::string_view(bytes.data(), size); }
};

// The path of a problem in the document, in JSON pointer form, such as
// "/sections/1/stops/4/voice/cel_type": where the export writes the value.
path_text problem_path(const model_problem& p) {
    const catalogue_entry& e = *p.entry;
    path_text t;
    if (e.region == entry_region::header || e.region == entry_region::global) {
        t.add(e.region == entry_region::header ? "/header/" : "/globals/");
        t.add_name(plan_of(e));
        if (e.cols != 1) {
            t.add_index(p.element / e.cols);
            t.add_index(p.element % e.cols);
        } else if (e.rows != 1) {
            t.add_index(p.element);
        }
        return t;
    }
    t.add("/sections");
    t.add_index(static_cast<std::size_t>(p.section));
    t.add("/stops");
    t.add_index(static_cast<std::size_t>(p.stop));
    // The per-stop arrays are the stop's panning; an output is an index
    // only where there are two.
    const bool voice_entry = e.region == entry_region::voice;
    t.add(voice_entry ? "/voice/" : "/panning/");
    t.add_name(plan_of(e));
    if (voice_entry ? e.element_count() != 1 : e.cols != 1) {
        t.add_index(p.element);
    }
    return t;
}

void problems(writer& w, const model_image& model) {
    w.begin_array();
    for (const model_problem& p : find_problems(model)) {
        w.begin_object();
        w.key("path");
        w.identifier_string(problem_path(p).view());
        member(w, "value", p.value);
        w.key("reason");
        w.string(p.kind == problem_kind::outside_table ? plan_of(*p.entry).outside_reason
                                                       : plan.no_section_reason);
        w.end_object();
    }
    w.end_array();
}

} // namespace

document export_document(const export_input& in, bool pretty) {
    writer w(pretty);
    w.begin_object();
    member(w, "organdump_json", 2);
    w.key("files");
    w.begin_object();
    optional_text(w, "model", in.model_path);
    optional_text(w, "timbres_dir", in.timbres_dir);
    optional_text(w, "map", in.map_path);
    w.end_object();
    w.key("header");
    header(w, in.model);
    w.key("globals");
    globals(w, in.model);
    w.key("sections");
    sections(w, in);
    w.key("map");
    if (in.map_read) {
        map(w, in);
    } else {
        w.null();
    }
    w.key("problems");
    problems(w, in.model);
    w.end_object();
    return w.take();
}

} // namespace organdump::json
