#include "edit/apply.hpp"

#include "edit/import_stream.hpp"
#include "edit/json_cursor.hpp"
#include "edit/store.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/pointer_resolve.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <string>

namespace organdump::edit {
namespace {

namespace L = layout;
using json = nlohmann::json;
using pointer::target;
using pointer::target_kind;

// A JSON integer as a number of the cursor's kind.
json_number integer_of(const json& v) {
    json_number n;
    n.integer = true;
    n.negative = v.is_number_integer() && !v.is_number_unsigned();
    n.bits =
        n.negative ? static_cast<std::uint64_t>(v.get<std::int64_t>()) : v.get<std::uint64_t>();
    return n;
}

// A JSON value's bytes (null, or an array of them).
byte_list bytes_of(const json& v) {
    byte_list b;
    b.null = v.is_null();
    b.array = v.is_array();
    if (b.array) {
        for (const json& e : v) {
            b.add(e.is_number_integer(), e.is_number_integer() ? e.get<std::int64_t>() : 0);
        }
    }
    return b;
}

given_label label_of(const json& v) {
    given_label l;
    l.kind = v.is_string() ? given_label::form::string
             : v.is_null() ? given_label::form::null
                           : given_label::form::other;
    l.text = v.is_string() ? v.get_ref<const std::string&>() : v.dump();
    return l;
}

// One element from a JSON value: a number, a label, or (as the export
// writes a labelled value) {"value": N, "label": ...}, whose label is only
// checked.
void set_from_json(const setter& s, const target& t, const json& v) {
    const std::string_view what = "a number";
    if (v.is_number_integer()) {
        set_integer(s, t, integer_of(v));
        return;
    }
    if (v.is_string() && t.entry->labels != nullptr) {
        set_from_text(s, t, v.get_ref<const std::string&>());
        return;
    }
    if (v.is_object() && t.entry->labels != nullptr) {
        const auto value = v.find("value");
        if (value == v.end() || !value->is_number_integer()) {
            s.refuse(pointer_text(t) + "/value: expected " + std::string(what));
            return;
        }
        set_from_json(s, t, *value);
        const auto label = v.find("label");
        if (s.import && label != v.end()) {
            check_label(s, t, value->get<std::int64_t>(), label_of(*label));
        }
        return;
    }
    s.refuse(pointer_text(t) + ": expected " + std::string(what) +
             (t.entry->labels != nullptr ? " or a label" : "") + ", not " + v.dump());
}

// A whole entry from a JSON array of its shape (an array of rows for a
// grid).
void set_whole(const setter& s, const target& t, const json& v) {
    const catalogue_entry& e = *t.entry;
    const std::size_t rows = pointer::element_rows(e);
    const std::size_t cols = pointer::element_cols(e);
    if (!v.is_array() || v.size() != rows) {
        s.refuse(pointer_text(t) + ": expected an array of " + std::to_string(rows) +
                 (cols > 1 ? " rows" : " values"));
        return;
    }
    target one = t;
    one.kind = target_kind::element;
    for (std::size_t i = 0; i < rows; ++i) {
        one.index[0] = i;
        if (cols == 1) {
            set_from_json(s, one, v[i]);
            continue;
        }
        if (!v[i].is_array() || v[i].size() != cols) {
            s.refuse(pointer_text(t) + "/" + std::to_string(i) + ": expected an array of " +
                     std::to_string(cols) + " values");
            continue;
        }
        for (std::size_t j = 0; j < cols; ++j) {
            one.index[1] = j;
            set_from_json(s, one, v[i][j]);
        }
    }
}

bool parse_json_value(std::string_view text, json& out) {
    out = json::parse(text.begin(), text.end(), nullptr, false);
    return !out.is_discarded();
}

void assign(const setter& s, std::string_view assignment) {
    model_image& model = s.model;
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        s.refuse(quoted(assignment) + " is no assignment: write PATH=VALUE");
        return;
    }
    const std::string_view path = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    const pointer::resolution r = pointer::resolve(path);
    if (r.state != pointer::status::source) {
        s.refuse(r.problem);
        return;
    }
    const target& t = r.where;
    switch (t.kind) {
    case target_kind::scope_flag:
        if (value == "true" || value == "false") {
            set_scope_flag(s, t, value == "true");
        } else {
            s.refuse(std::string(path) + ": " + quoted(value) + " is no flag value: true or false");
        }
        return;
    case target_kind::scope_unnamed: {
        std::int64_t v = 0;
        if (!parse_number(value, v)) {
            s.refuse(std::string(path) + ": " + quoted(value) + " is not a number");
            return;
        }
        set_scope_unnamed(s, t, v);
        return;
    }
    case target_kind::text:
        set_text(s, t, value, nullptr);
        return;
    case target_kind::after_zero: {
        if (t.index_count == 1) {
            set_after_zero_byte(s, t, value);
            return;
        }
        json v;
        if (!parse_json_value(value, v)) {
            s.refuse(std::string(path) + ": expected null or a JSON array of bytes");
            return;
        }
        const catalogue_entry& e = *t.entry;
        const std::string text(model_text(model, L::text_field{e.offset, e.rows}));
        std::string escaped;
        for (char c : text) {
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        const byte_list after_zero = bytes_of(v);
        set_text(s, t, escaped, &after_zero);
        return;
    }
    case target_kind::element:
    case target_kind::whole:
        break;
    }
    const catalogue_entry& e = *t.entry;
    const bool is_voice_kind = &e == &L::entry_of<L::voice::voice_kind>();
    voice_view before = voice_view::none;
    if (e.region == entry_region::voice) {
        before = stop_view(model, t.section, t.stop);
        if (!in_view(e, before) && !is_voice_kind) {
            const voice_class kind = classify(read_voice_record(model, t.section, t.stop));
            s.refuse(pointer_text(t) + ": a field of " +
                     (e.view == voice_view::pm ? "a PM voice" : "an orchestra voice") + ", but " +
                     pointer::stop_pointer(t.section, t.stop) + " holds " +
                     (kind == voice_class::empty
                          ? std::string("an empty voice")
                          : std::string("a ") + voice_class_text(kind) + " voice") +
                     (kind == voice_class::pm
                          ? std::string()
                          : std::string(", read as ") +
                                (before == voice_view::pm ? "a PM voice" : "an orchestra voice")) +
                     "; voice_kind sets the reading");
            return;
        }
    }
    if (t.kind == target_kind::whole) {
        json v;
        if (!parse_json_value(value, v)) {
            s.refuse(pointer_text(t) + ": expected a JSON array of the field's " +
                     std::to_string(pointer::element_rows(e) * pointer::element_cols(e)) +
                     " values, or one element's pointer");
            return;
        }
        set_whole(s, t, v);
    } else {
        set_from_text(s, t, value);
    }
    if (e.region == entry_region::voice) {
        const voice_view after = stop_view(model, t.section, t.stop);
        if (after != before) {
            s.note(pointer::stop_pointer(t.section, t.stop) + ": the stop is now read as " +
                   (after == voice_view::pm ? "a PM voice" : "an orchestra voice") +
                   " (it was read as " + (before == voice_view::pm ? "a PM" : "an orchestra") +
                   " voice)");
        }
    }
}

} // namespace

void apply_assignment(model_image& model, std::string_view assignment, bool force, findings& f) {
    finding_sink out;
    assign(setter{model, force, false, out}, assignment);
    out.finish(f);
}

namespace {

const json* member(const setter& s, const json& object, const char* name, const std::string& at) {
    if (!object.is_object()) {
        s.refuse(at + ": expected an object");
        return nullptr;
    }
    const auto it = object.find(name);
    if (it == object.end()) {
        s.refuse("the document has no member " + at + "/" + name);
        return nullptr;
    }
    return &*it;
}

// A header or global entry from its member.
void import_entry(const setter& s, const catalogue_entry& e, const json& v, int k, int st) {
    target t;
    t.entry = &e;
    t.section = k;
    t.stop = st;
    if (e.kind == entry_kind::text) {
        t.kind = target_kind::text;
        const std::string path = pointer_text(t);
        if (!v.is_object()) {
            s.refuse(path + ": expected an object with text and after_zero");
            return;
        }
        const auto text = v.find("text");
        const auto after = v.find("after_zero");
        if (text == v.end() || !text->is_string() || after == v.end()) {
            s.refuse(path + ": expected an object with text and after_zero");
            return;
        }
        const byte_list after_zero = bytes_of(*after);
        set_text(s, t, text->get_ref<const std::string&>(), &after_zero);
        if (const auto bytes = v.find("bytes"); bytes != v.end()) {
            check_text_bytes(s, t, bytes_of(*bytes));
        }
        return;
    }
    if (e.kind == entry_kind::unused || pointer::element_rows(e) * pointer::element_cols(e) > 1) {
        t.kind = target_kind::whole;
        set_whole(s, t, v);
        return;
    }
    t.kind = target_kind::element;
    set_from_json(s, t, v);
}

void import_header(const setter& s, const json& header) {
    for (const catalogue_entry& e : L::header_entries) {
        if (&e == &L::entry_of<L::scope_bits>()) {
            continue;
        }
        if (const json* v = member(s, header, e.name, "/header")) {
            import_entry(s, e, *v, -1, -1);
        }
    }
    const json* scope = member(s, header, "scope", "/header");
    const json* unnamed = member(s, header, "scope_unnamed_bits", "/header");
    if (unnamed != nullptr) {
        if (!unnamed->is_array() || unnamed->size() != L::scope_bits.rows) {
            s.refuse("/header/scope_unnamed_bits: expected an array of 6 bytes");
        } else {
            for (std::size_t b = 0; b < L::scope_bits.rows; ++b) {
                target t;
                t.kind = target_kind::scope_unnamed;
                t.index[0] = b;
                const json& v = (*unnamed)[b];
                if (!v.is_number_integer()) {
                    s.refuse(pointer_text(t) + ": expected a number");
                    continue;
                }
                set_scope_unnamed(s, t, v.get<std::int64_t>());
            }
        }
    }
    if (scope == nullptr) {
        return;
    }
    for (const scope_flag& flag : scope_flags) {
        target t;
        t.kind = target_kind::scope_flag;
        t.flag = &flag;
        if (const json* v = member(s, *scope, flag.name, "/header/scope")) {
            if (!v->is_boolean()) {
                s.refuse(pointer_text(t) + ": expected true or false");
                continue;
            }
            set_scope_flag(s, t, v->get<bool>());
        }
    }
}

void import_stop(const setter& s, const json& stop, int k, int st) {
    const std::string at = pointer::stop_pointer(k, st);
    const json* voice = member(s, stop, "voice", at);
    if (voice != nullptr && voice->is_object()) {
        const bool pm = voice->contains("signature");
        const voice_view view = pm ? voice_view::pm : voice_view::orchestra;
        for (const catalogue_entry& e : L::voice_entries) {
            if (!in_view(e, view)) {
                continue;
            }
            if (const json* v = member(s, *voice, e.name, at + "/voice")) {
                import_entry(s, e, *v, k, st);
            }
        }
        if (stop_view(s.model, k, st) != view) {
            s.refuse(at + "/voice: the members are those of " +
                     std::string(pm ? "a PM voice" : "an orchestra voice") +
                     ", but their voice_kind makes the record " +
                     (pm ? "an orchestra voice" : "a PM voice"));
        }
    } else if (voice != nullptr) {
        s.refuse(at + "/voice: expected an object");
    }
    const json* panning = member(s, stop, "panning", at);
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region != entry_region::per_stop || panning == nullptr) {
            continue;
        }
        if (const json* v = member(s, *panning, e.name, at + "/panning")) {
            import_entry(s, e, *v, k, st);
        }
    }
    // Derived: the record's bytes, checked against what the voice gave.
    if (const auto bytes = stop.find("record_bytes"); bytes != stop.end()) {
        check_record_bytes(s, k, st, bytes_of(*bytes));
    }
}

// The import through nlohmann-json's whole parse: every member a value.
void import_tree(const setter& s, const json& doc) {
    if (!doc.is_object()) {
        s.refuse("the document is not an export of organdump-json: not an object");
        return;
    }
    const auto format = doc.find("organdump_json");
    if (format == doc.end()) {
        s.refuse("the document is not an export of organdump-json: no member /organdump_json");
        return;
    }
    if (!format->is_number_integer() || format->get<std::int64_t>() != document_format) {
        s.refuse("the document is organdump-json format " + format->dump() +
                 "; this program reads format " + std::to_string(document_format));
        return;
    }
    if (const json* header = member(s, doc, "header", "")) {
        import_header(s, *header);
    }
    if (const json* globals = member(s, doc, "globals", "")) {
        for (const catalogue_entry& e : L::global_entries) {
            if (e.region != entry_region::global) {
                continue;
            }
            if (const json* v = member(s, *globals, e.name, "/globals")) {
                import_entry(s, e, *v, -1, -1);
            }
        }
    }
    const json* sections = member(s, doc, "sections", "");
    if (sections == nullptr) {
        return;
    }
    if (!sections->is_array() || sections->size() != L::keyboard_count) {
        s.refuse("/sections: expected an array of 8 sections");
        return;
    }
    for (std::size_t k = 0; k < L::keyboard_count; ++k) {
        const std::string at = "/sections/" + std::to_string(k);
        const json* stops = member(s, (*sections)[k], "stops", at);
        if (stops == nullptr) {
            continue;
        }
        if (!stops->is_array() || stops->size() != L::stops_per_keyboard) {
            s.refuse(at + "/stops: expected an array of 32 stops");
            continue;
        }
        for (std::size_t st = 0; st < L::stops_per_keyboard; ++st) {
            import_stop(s, (*stops)[st], static_cast<int>(k), static_cast<int>(st));
        }
    }
}

} // namespace

bool import_document(std::string_view text, model_image& model, findings& f, std::string& trouble,
                     document_reader reader) {
    if (text.size() > document_size_limit) {
        model.fill(0);
        trouble =
            "the document is larger than " + std::to_string(document_size_limit >> 20) + " MiB";
        return false;
    }
    if (reader == document_reader::quick) {
        return import_stream(text, model, f, trouble);
    }
    json doc;
    if (nesting_depth(text, document_depth_limit) <= document_depth_limit) {
        doc = json::parse(text.begin(), text.end(), nullptr, false);
    }
    model.fill(0);
    if (doc.is_discarded() || nesting_depth(text, document_depth_limit) > document_depth_limit) {
        trouble = where_wrong(text, document_depth_limit);
        return false;
    }
    finding_sink out;
    import_tree(setter{model, false, true, out}, doc);
    if (!out.refusals.empty()) {
        model.fill(0);
    }
    out.finish(f);
    return true;
}

} // namespace organdump::edit
