#include "kit/import_reference.hpp"

#include "edit/json_cursor.hpp"
#include "edit/json_values.hpp"
#include "edit/store.hpp"
#include "model/catalogue.hpp"
#include "model/pointer.hpp"
#include "model/pointer_resolve.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace organdump::testkit {

using namespace organdump::edit;
namespace L = layout;
using json = nlohmann::json;
using pointer::target;
using pointer::target_kind;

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

bool import_whole_parse(std::string_view text, model_image& model, findings& f,
                        std::string& trouble) {
    if (text.size() > document_size_limit) {
        // Refused before any reading: the program's own refusal.
        return import_document(text, model, f, trouble);
    }
    // nlohmann-json takes a NUL byte for the end of the text, where no JSON
    // text may hold one.
    const bool nul = text.find('\0') != std::string_view::npos;
    json doc;
    if (!nul && nesting_depth(text, document_depth_limit) <= document_depth_limit) {
        doc = json::parse(text.begin(), text.end(), nullptr, false);
    }
    model.fill(0);
    if (nul || doc.is_discarded() ||
        nesting_depth(text, document_depth_limit) > document_depth_limit) {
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

} // namespace organdump::testkit
