#include "json/export.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/file_digest.hpp"
#include "model/model.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "output/json_writer.hpp"
#include "project_version.hpp"
#include "timbre_map/alternative.hpp"
#include "json/members.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::json {
namespace {

namespace L = layout;
namespace N = names;

void key(writer& w, const member_name& m) {
    w.key(m.key);
}

void member(writer& w, const member_name& m, std::int64_t v) {
    key(w, m);
    w.number(v);
}

void member(writer& w, const member_name& m, std::string_view text) {
    key(w, m);
    w.string(text);
}

// A value the selection leaves out is written null, and not made.
bool left_out(writer& w) {
    if (w.discarding()) {
        w.null();
        return true;
    }
    return false;
}

// What the export writes of each catalogue entry, made when the program is
// compiled: its key, where the quoted texts of its label table start among
// the plan's labels, and the reason of a value outside the table.
struct entry_plan {
    key_piece key;
    std::size_t first_label = 0;

    // The entry's name, as the key holds it.
    constexpr std::string_view name() const { return key.view().substr(1, key.size - 3); }
};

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
        }
    };
    fill(L::header_entries, plan.header);
    fill(L::global_entries, plan.global);
    fill(L::voice_entries, plan.voice);
    return plan;
}

constexpr export_plan plan = make_export_plan();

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
    const std::string_view text = model_text(model, f);
    w.begin_object();
    key(w, N::text);
    w.string(text);
    key(w, N::after_zero);
    // The bytes after the first zero, when one of them is not zero.
    const std::uint8_t* after = model.data() + e.offset + text.size() + 1;
    const std::size_t after_size = text.size() < e.rows ? e.rows - text.size() - 1 : 0;
    bool all_zero = true;
    for (std::size_t i = 0; i < after_size; ++i) {
        all_zero = all_zero && after[i] == 0;
    }
    if (all_zero) {
        w.null();
    } else {
        w.bytes(after, after_size);
    }
    key(w, N::bytes);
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
        if (!left_out(w)) {
            entry_value(w, model, plan.header[i], L::header_entries[i]);
        }
    }
    key(w, N::header_version);
    w.number(model_version(model));
    key(w, N::scope);
    w.begin_object();
    for (const scope_flag& flag : scope_flags) {
        w.key(std::string_view(flag.name));
        w.boolean(scope_flag_set(model, flag));
    }
    w.end_object();
    key(w, N::scope_unnamed_bits);
    const std::array<std::uint8_t, L::scope_bits.rows> unnamed = scope_unnamed_bits(model);
    w.bytes(unnamed.data(), unnamed.size());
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
        if (!left_out(w)) {
            entry_value(w, model, plan.global[i], e);
        }
    }
    w.end_object();
}

// Element k of every global array whose indices name keyboard sections (8)
// or physical keyboards (6), as naming says, under the array's name. Their problems are
// listed under globals only.
void per_keyboard(writer& w, const model_image& model, std::size_t k, indices naming) {
    if (left_out(w)) {
        return;
    }
    w.begin_object();
    for (std::size_t i = 0; i < L::global_entries.size(); ++i) {
        const catalogue_entry& e = L::global_entries[i];
        if (!per_keyboard_entry(e, naming)) {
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
    for (const std::size_t n : L::per_stop_entries) {
        const catalogue_entry& e = L::global_entries[n];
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
    key(w, N::program_numbers);
    w.begin_array();
    w.number(d.program[0]);
    w.number(d.program[1]);
    w.end_array();
    member(w, N::note_range_from, d.note_range_from);
    member(w, N::note_range_to, d.note_range_to);
    member(w, N::swl_range_from, d.swl_range_from);
    member(w, N::swl_range_to, d.swl_range_to);
    w.end_object();
}

// The word of a timbre file's state, nullptr for none.
const char* file_state_text(timbre_file_state state) {
    for (const file_state_word& s : file_state_words) {
        if (s.state == state) {
            return s.word;
        }
    }
    return nullptr;
}

void alternative(writer& w, const alternative_voice& a) {
    w.begin_object();
    member(w, N::short_name, a.short_name);
    member(w, N::file_name, a.file_name);
    member(w, N::timbre_id, a.timbre_id);
    member(w, N::timbre_class, (a.timbre_id >> 16) & 0xFF);
    key(w, N::file_state);
    if (const char* state = file_state_text(a.file_state); state != nullptr) {
        w.identifier_string(state);
    } else {
        w.null();
    }
    member(w, N::timbre_type, a.timbre_type());
    key(w, N::timbre_info);
    w.bytes(a.timbre_info.data(), a.timbre_info.size());
    member(w, N::param_20, a.param_20);
    member(w, N::param_28_class, a.param_28_class);
    key(w, N::type2_data);
    w.bytes(a.type2_data.data(), a.type2_data.size());
    w.end_object();
}

void map_stop(writer& w, const stop_entry& e) {
    w.begin_object();
    member(w, N::short_name, e.short_name);
    member(w, N::long_name, e.long_name);
    member(w, N::tag_char,
           e.tag_char == '\0' ? std::string_view() : std::string_view(&e.tag_char, 1));
    for (const stop_byte& b : stop_bytes_before_word) {
        member(w, *b.name, e.*b.field);
    }
    member(w, N::hex_word, e.hex_word);
    for (const stop_byte& b : stop_bytes_after_word) {
        member(w, *b.name, e.*b.field);
    }
    key(w, N::alternatives);
    w.begin_array();
    for (std::size_t j = 0; e.alternatives != nullptr && j < e.alt_count; ++j) {
        alternative(w, e.alternatives[j]);
    }
    w.end_array();
    w.end_object();
}

void stop(writer& w, const export_input& in, int k, int s) {
    w.begin_object();
    if (w.discarding()) {
        w.end_object();
        return;
    }
    const decoded_stop d = decode_stop(in.model, k, s);
    const voice_view view = view_of(d.record);
    member(w, N::index, s);
    member(w, N::number, s + 1);
    member(w, N::voice_class, voice_class_key(d.kind));
    member(w, N::view, view_word(view));
    key(w, N::voice);
    voice(w, in.model, d, view, k, s);
    key(w, N::decoded);
    decoded(w, d);
    key(w, N::panning);
    panning(w, in.model, k, s);
    key(w, N::record_bytes);
    w.bytes(d.record.bytes.data(), d.record.bytes.size());
    key(w, N::stop_map);
    // A slot the map names: a stop of a section it read, within its count.
    if (in.map_read && k < in.reader.sections_read &&
        static_cast<std::uint32_t>(s) < in.reader.stop_count[static_cast<std::size_t>(k)]) {
        map_stop(w, in.stops[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)]);
    } else {
        w.null();
    }
    w.end_object();
}

void sections(writer& w, const export_input& in) {
    w.begin_array();
    for (std::size_t k = 0; k < L::keyboard_count; ++k) {
        w.begin_object();
        if (w.discarding()) {
            w.end_object();
            continue;
        }
        member(w, N::index, static_cast<std::int64_t>(k));
        member(w, N::number, static_cast<std::int64_t>(k + 1));
        member(w, N::name, in.section_names[k]);
        key(w, N::keyboard);
        per_keyboard(w, in.model, k, indices::section);
        key(w, N::physical_keyboard);
        if (k < L::phys_keyboard_count) {
            per_keyboard(w, in.model, k, indices::keyboard);
        } else {
            w.null();
        }
        key(w, N::stops);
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

void message(writer& w, int line, bool error, std::string_view text) {
    w.begin_object();
    member(w, N::line, line);
    key(w, N::error);
    w.boolean(error);
    member(w, N::message_text, text);
    w.end_object();
}

void map(writer& w, const export_input& in) {
    w.begin_object();
    member(w, N::sections_read, in.reader.sections_read);
    key(w, N::section_names);
    w.begin_array();
    for (int k = 0; k < in.reader.sections_read; ++k) {
        w.string(in.reader.section_name_text[k]);
    }
    w.end_array();
    key(w, N::stop_counts);
    w.begin_array();
    for (int k = 0; k < in.reader.sections_read; ++k) {
        w.number(in.reader.stop_count[static_cast<std::size_t>(k)]);
    }
    w.end_array();
    member(w, N::next_orch_slot, in.reader.next_orch_slot);
    key(w, N::messages);
    w.begin_array();
    for (const map_message& m : in.reader.messages) {
        if (m.notice) {
            continue; // the report's messages only; the name is in the document as cut
        }
        message(w, m.line, m.error, message_text(m.text));
    }
    if (in.reader.out_of_memory) {
        message(w, 0, true, "Out of memory reading the timbre map");
    }
    w.end_array();
    w.end_object();
}

void optional_text(writer& w, const member_name& name, const char* text) {
    key(w, name);
    if (text != nullptr) {
        w.string(text);
    } else {
        w.null();
    }
}

void problems(writer& w, const export_input& in) {
    if (left_out(w)) {
        return;
    }
    w.begin_array();
    if (in.file_size > model_size) {
        w.begin_object();
        key(w, N::path);
        w.identifier_string("");
        key(w, N::problem_value);
        w.null();
        member(w, N::reason,
               "the file holds " + std::to_string(in.file_size - model_size) +
                   " bytes after the model's " + std::to_string(model_size));
        w.end_object();
    }
    // A reason is made once for all the problems that share it, in its
    // JSON form: the reasons made so far, each with the first problem it
    // was made for.
    struct made_reason {
        const model_problem* problem;
        std::string text;
    };
    std::vector<made_reason> made;
    const std::vector<model_problem> found = find_problems(in.model);
    for (const model_problem& p : found) {
        const std::string* reason = nullptr;
        for (const made_reason& r : made) {
            if (same_reason(*r.problem, p)) {
                reason = &r.text;
                break;
            }
        }
        std::string own; // a reason of its own
        if (reason == nullptr && p.kind == problem_kind::outside_table) {
            made.push_back({&p, writer::quoted(problem_reason(p))});
            reason = &made.back().text;
        } else if (reason == nullptr) {
            own = writer::quoted(problem_reason(p));
            reason = &own;
        }
        w.begin_object();
        key(w, N::path);
        w.identifier_string(problem_pointer(p).view());
        member(w, N::problem_value, p.value);
        key(w, N::reason);
        w.quoted_string(*reason);
        w.end_object();
    }
    w.end_array();
}

} // namespace

void write_export(writer& w, const export_input& in) {
    w.begin_object();
    member(w, N::format, format_number);
    member(w, N::program, "organdump-json");
    member(w, N::version, project_version);
    key(w, N::model);
    w.begin_object();
    optional_text(w, N::file, in.model_path);
    member(w, N::size, static_cast<std::int64_t>(in.file_size));
    key(w, N::sha256);
    if (in.sha256.size() == 64) {
        w.identifier_string(in.sha256);
    } else {
        file_digest d;
        file_digest_start(d);
        file_digest_update(d, in.model.data(), in.model.size());
        const std::array<char, 64> digest = file_digest_finish(d);
        w.identifier_string(std::string_view(digest.data(), digest.size()));
    }
    member(w, N::bytes_after_model,
           static_cast<std::int64_t>(in.file_size > model_size ? in.file_size - model_size : 0));
    key(w, N::after_model);
    if (in.tail != nullptr) {
        w.bytes(reinterpret_cast<const std::uint8_t*>(in.tail->data()), in.tail->size());
    } else if (in.file_size <= model_size) {
        w.bytes(nullptr, 0);
    } else {
        w.null();
    }
    w.end_object();
    if (in.selected != nullptr && w.selecting()) {
        key(w, N::selected);
        w.begin_array();
        for (const char* pointer : *in.selected) {
            w.string(pointer);
        }
        w.end_array();
    }
    key(w, N::files);
    w.begin_object();
    optional_text(w, N::timbres_dir, in.timbres_dir);
    optional_text(w, N::map_path, in.map_path);
    w.end_object();
    key(w, N::header);
    if (w.discarding()) {
        w.null();
    } else {
        header(w, in.model);
    }
    key(w, N::globals);
    if (w.discarding()) {
        w.null();
    } else {
        globals(w, in.model);
    }
    key(w, N::sections);
    if (w.discarding()) {
        w.null();
    } else {
        sections(w, in);
    }
    key(w, N::map_path);
    if (in.map_read && !w.discarding()) {
        map(w, in);
    } else {
        w.null();
    }
    key(w, N::problems);
    problems(w, in);
    w.end_object();
}

document export_document(const export_input& in, bool pretty) {
    writer w(pretty);
    write_export(w, in);
    return w.take();
}

} // namespace organdump::json
