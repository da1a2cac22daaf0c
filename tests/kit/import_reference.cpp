#include "kit/import_reference.hpp"

#include "edit/json_cursor.hpp"
#include "edit/json_values.hpp"
#include "edit/store.hpp"
#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/pointer.hpp"
#include "model/pointer_resolve.hpp"
#include "model/voice.hpp"
#include "output/text_policy.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>

namespace organdump::testkit {

using namespace organdump::edit;
namespace L = layout;
using json = nlohmann::json;
using pointer::target;
using pointer::target_kind;

namespace {

// The readings of values through nlohmann-json's values, as the program
// read them before it read them with its own cursor: the reference for
// json_tree.hpp's values (their JSON in messages, their comparison).
// A JSON integer as a number of the cursor's kind.
json_number whole_integer_of(const json& v) {
    json_number n;
    n.integer = true;
    n.negative = v.is_number_integer() && !v.is_number_unsigned();
    n.bits =
        n.negative ? static_cast<std::uint64_t>(v.get<std::int64_t>()) : v.get<std::uint64_t>();
    return n;
}

// A JSON value as a message shows it: its JSON, in the text policy's
// message form.
std::string whole_json_text(const json& v) {
    return out::shown_text_of(v.dump(), out::text_context::message);
}

given_label whole_label_of(const json& v) {
    given_label l;
    l.kind = v.is_string() ? given_label::form::string
             : v.is_null() ? given_label::form::null
                           : given_label::form::other;
    l.text = v.is_string() ? v.get_ref<const std::string&>() : v.dump();
    return l;
}

byte_list whole_bytes_of(const json& v) {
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

void whole_set_from_json(const setter& s, const target& t, const json& v) {
    const std::string_view what = "a number";
    if (v.is_number_integer()) {
        set_integer(s, t, whole_integer_of(v));
        return;
    }
    if (v.is_string() && t.entry->labels != nullptr) {
        set_from_text(s, t, v.get_ref<const std::string&>());
        return;
    }
    if (v.is_object() && t.entry->labels != nullptr) {
        const auto value = v.find("value");
        const auto label = v.find("label");
        if (value == v.end() && label != v.end()) {
            // The label alone sets the value.
            set_from_label(s, t, whole_label_of(*label));
        } else if (value == v.end() || !value->is_number_integer()) {
            s.refuse(pointer_text(t) + "/value: expected " + std::string(what));
        } else {
            whole_set_from_json(s, t, *value);
            if (label != v.end()) {
                check_label(s, t, value->get<std::int64_t>(), whole_label_of(*label));
            }
        }
        std::vector<std::string> others;
        for (const auto& [name, member] : v.items()) {
            if (name != "value" && name != "label") {
                others.push_back(name);
            }
        }
        refuse_unknown_members(s, others, pointer_text(t));
        return;
    }
    s.refuse(pointer_text(t) + ": expected " + std::string(what) +
             (t.entry->labels != nullptr ? " or a label" : "") + ", not " + whole_json_text(v));
}

void whole_set_whole(const setter& s, const target& t, const json& v) {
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
            whole_set_from_json(s, one, v[i]);
            continue;
        }
        if (!v[i].is_array() || v[i].size() != cols) {
            s.refuse(pointer_text(t) + "/" + std::to_string(i) + ": expected an array of " +
                     std::to_string(cols) + " values");
            continue;
        }
        for (std::size_t j = 0; j < cols; ++j) {
            one.index[1] = j;
            whole_set_from_json(s, one, v[i][j]);
        }
    }
}

// One element as the export writes it: a number, or a labelled value.
json whole_element_json(const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        return v;
    }
    const char* label = entry_label(e, v);
    return json{{"value", v}, {"label", label != nullptr ? json(label) : json(nullptr)}};
}

// Section k's elements of the global arrays whose indices naming names.
json whole_keyboard_view(const model_image& model, std::size_t k, indices naming) {
    json out = json::object();
    for (const catalogue_entry& e : L::global_entries) {
        if (!per_keyboard_entry(e, naming)) {
            continue;
        }
        if (e.cols == 1) {
            out[e.name] = whole_element_json(e, element_value(model, e, k));
            continue;
        }
        json row = json::array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            row.push_back(whole_element_json(e, element_value(model, e, k, j)));
        }
        out[e.name] = row;
    }
    return out;
}

std::string whole_said_json(const json& v) {
    return out::shown_text_of(v.dump(), out::text_context::message);
}

json whole_view_of_model(const model_image& model, derived_view v, int k, int st) {
    if (v == derived_view::version) {
        return model_version(model);
    }
    if (v == derived_view::keyboard) {
        return whole_keyboard_view(model, static_cast<std::size_t>(k), indices::section);
    }
    if (v == derived_view::physical_keyboard) {
        return static_cast<std::size_t>(k) < L::phys_keyboard_count
                   ? whole_keyboard_view(model, static_cast<std::size_t>(k), indices::keyboard)
                   : json(nullptr);
    }
    const decoded_stop d = decode_stop(model, k, st);
    if (v == derived_view::voice_class) {
        return voice_class_key(d.kind);
    }
    if (v == derived_view::view) {
        const voice_view view = view_of(d.record);
        return view == voice_view::pm          ? "pm"
               : view == voice_view::orchestra ? "orchestra"
                                               : "common";
    }
    return json{{"program", {d.program[0], d.program[1]}},
                {"note_range_from", d.note_range_from},
                {"note_range_to", d.note_range_to},
                {"swl_range_from", d.swl_range_from},
                {"swl_range_to", d.swl_range_to}};
}

void whole_check_view(const setter& s, derived_view v, int k, int st, const json& given) {
    const json expected = whole_view_of_model(s.model, v, k, st);
    if (given == expected) {
        return;
    }
    const std::string at = view_pointer(v, k, st);
    if (!given.is_object() || !expected.is_object()) {
        refuse_disagreement(s, at + " says " + whole_said_json(given),
                            expected.is_null()
                                ? std::string("the section has no physical keyboard (null)")
                                : view_source(v, k, st, "") + " gives " + expected.dump());
        return;
    }
    std::vector<std::string> others;
    for (const auto& item : given.items()) {
        if (!expected.contains(item.key())) {
            others.push_back(item.key());
        }
    }
    refuse_unknown_members(s, others, at);
    for (const auto& item : expected.items()) {
        const auto member = given.find(item.key());
        if (member != given.end() && *member != item.value()) {
            refuse_disagreement(
                s, member_pointer(at, item.key()) + " says " + whole_said_json(*member),
                view_source(v, k, st, item.key()) + " gives " + item.value().dump());
        }
    }
}

// Takes every event of nlohmann-json's reading and keeps where it found the
// text wrong.
struct wrong_place {
    std::size_t byte = 0;
    bool found = false;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(std::int64_t) { return true; }
    bool number_unsigned(std::uint64_t) { return true; }
    bool number_float(double, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        byte = position;
        found = true;
        return false;
    }
};

// Why a text is not a JSON document, with the byte nlohmann-json's parse
// names; a NUL byte, which it takes for the end of the text, is named when
// the text is JSON before it.
std::string whole_where_wrong(std::string_view text) {
    if (nesting_depth(text, document_depth_limit) > document_depth_limit) {
        return "the document nests deeper than " + std::to_string(document_depth_limit) + " levels";
    }
    wrong_place place;
    json::sax_parse(text.begin(), text.end(), &place);
    const std::size_t byte = place.found ? place.byte : text.find('\0') + 1;
    return "not a JSON document (at byte " + std::to_string(byte) + ")";
}

// The members of an object that are none of the known names, refused.
template <typename Known>
void unknown_members(const setter& s, const json& object, const std::string& at, Known known,
                     const std::vector<std::string>& candidates = {}) {
    if (!object.is_object()) {
        return;
    }
    std::vector<std::string> others;
    for (const auto& [name, value] : object.items()) {
        if (!known(name)) {
            others.push_back(name);
        }
    }
    refuse_unknown_members(s, others, at, candidates);
}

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
        } else {
            const byte_list after_zero = whole_bytes_of(*after);
            set_text(s, t, text->get_ref<const std::string&>(), &after_zero);
            if (const auto bytes = v.find("bytes"); bytes != v.end()) {
                check_text_bytes(s, t, whole_bytes_of(*bytes));
            }
        }
        unknown_members(s, v, path, [](const std::string& n) {
            return n == "text" || n == "after_zero" || n == "bytes";
        });
        return;
    }
    if (e.kind == entry_kind::unused || pointer::element_rows(e) * pointer::element_cols(e) > 1) {
        t.kind = target_kind::whole;
        whole_set_whole(s, t, v);
        return;
    }
    t.kind = target_kind::element;
    whole_set_from_json(s, t, v);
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
    if (scope != nullptr) {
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
        if (scope->is_object()) {
            unknown_members(s, *scope, "/header/scope", [](const std::string& n) {
                return std::any_of(scope_flags.begin(), scope_flags.end(),
                                   [&](const scope_flag& f) { return n == f.name; });
            });
        }
    }
    unknown_members(s, header, "/header", [](const std::string& n) {
        return n == "version" || n == "scope" || n == "scope_unnamed_bits" ||
               std::any_of(L::header_entries.begin(), L::header_entries.end(),
                           [&](const catalogue_entry& e) { return n == e.name; });
    });
}

// Whether a name is the name of a global entry of region.
auto is_entry_of(entry_region region) {
    return [region](const std::string& n) {
        return std::any_of(
            L::global_entries.begin(), L::global_entries.end(),
            [&](const catalogue_entry& e) { return e.region == region && n == e.name; });
    };
}

// /model: the bytes after the model and their count.
void import_model(const setter& s, const json& model, std::string& tail) {
    if (!model.is_object()) {
        s.refuse("/model: expected an object");
        return;
    }
    given_tail given;
    if (const auto after = model.find("after_model"); after != model.end()) {
        if (after->is_null()) {
            given.after = given_tail::form::null;
        } else if (!after->is_array()) {
            given.after = given_tail::form::other;
        } else {
            given.after = given_tail::form::bytes;
            for (std::size_t i = 0; i < after->size(); ++i) {
                const json& b = (*after)[i];
                if (!b.is_number_integer() || b.get<std::int64_t>() < 0 ||
                    b.get<std::int64_t>() > 255 ||
                    (b.is_number_unsigned() && b.get<std::uint64_t>() > 255)) {
                    given.after = given_tail::form::other;
                    given.bad_index = true;
                    given.bad_element = i;
                    given.bytes.clear();
                    break;
                }
                given.bytes.push_back(static_cast<char>(b.get<std::int64_t>()));
            }
        }
    }
    if (const auto count = model.find("bytes_after_model"); count != model.end()) {
        given.have_count = true;
        given.count_integer = count->is_number_integer();
        given.count = given.count_integer ? count->get<std::int64_t>() : 0;
        given.count_json = count->dump();
    }
    take_tail(s, given, tail);
    unknown_members(s, model, "/model",
                    [](const std::string& n) { return is_one_of(model_members, n); },
                    {std::begin(model_members), std::end(model_members)});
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
        std::vector<std::string> strays;
        for (const auto& item : voice->items()) {
            const std::string& name = item.key();
            if (!std::any_of(
                    L::voice_entries.begin(), L::voice_entries.end(),
                    [&](const catalogue_entry& e) { return in_view(e, view) && name == e.name; })) {
                strays.push_back(name);
            }
        }
        refuse_voice_strays(s, strays, k, st, view);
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
    if (panning != nullptr && panning->is_object()) {
        unknown_members(s, *panning, at + "/panning", is_entry_of(entry_region::per_stop));
    }
    // Derived: the record's bytes, checked against what the voice gave.
    if (const auto bytes = stop.find("record_bytes"); bytes != stop.end()) {
        check_record_bytes(s, k, st, whole_bytes_of(*bytes));
    }
    unknown_members(s, stop, at, [](const std::string& n) { return is_stop_member(n); });
}

// The derived views against the model the source members made: the
// version, then section by section its keyboard views and its stops'.
void check_all_views(const setter& s, const json& doc) {
    if (const auto header = doc.find("header"); header != doc.end() && header->is_object()) {
        if (const auto version = header->find("version"); version != header->end()) {
            whole_check_view(s, derived_view::version, -1, -1, *version);
        }
    }
    const auto sections = doc.find("sections");
    if (sections == doc.end() || !sections->is_array() || sections->size() != L::keyboard_count) {
        return;
    }
    for (std::size_t k = 0; k < L::keyboard_count; ++k) {
        const json& section = (*sections)[k];
        if (!section.is_object()) {
            continue;
        }
        for (const derived_view v : {derived_view::keyboard, derived_view::physical_keyboard}) {
            if (const auto view = section.find(view_name(v)); view != section.end()) {
                whole_check_view(s, v, static_cast<int>(k), -1, *view);
            }
        }
        const auto stops = section.find("stops");
        if (stops == section.end() || !stops->is_array() ||
            stops->size() != L::stops_per_keyboard) {
            continue;
        }
        for (std::size_t st = 0; st < L::stops_per_keyboard; ++st) {
            const json& stop = (*stops)[st];
            if (!stop.is_object()) {
                continue;
            }
            for (const derived_view v :
                 {derived_view::voice_class, derived_view::view, derived_view::decoded}) {
                if (const auto view = stop.find(view_name(v)); view != stop.end()) {
                    whole_check_view(s, v, static_cast<int>(k), static_cast<int>(st), *view);
                }
            }
        }
    }
}

void import_sections(const setter& s, const json& doc) {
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
        const json& section = (*sections)[k];
        const json* stops = member(s, section, "stops", at);
        if (stops != nullptr && (!stops->is_array() || stops->size() != L::stops_per_keyboard)) {
            s.refuse(at + "/stops: expected an array of 32 stops");
        } else if (stops != nullptr) {
            for (std::size_t st = 0; st < L::stops_per_keyboard; ++st) {
                import_stop(s, (*stops)[st], static_cast<int>(k), static_cast<int>(st));
            }
        }
        if (section.is_object()) {
            unknown_members(s, section, at,
                            [](const std::string& n) { return is_section_member(n); });
        }
    }
}

// The import through nlohmann-json's whole parse: every member a value.
void import_tree(const setter& s, const json& doc, std::string& tail) {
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
        s.refuse("the document is organdump-json format " +
                 out::shown_text_of(format->dump(), out::text_context::message) +
                 "; this program reads format " + std::to_string(document_format));
        return;
    }
    if (doc.contains("selected")) {
        s.refuse("the document is a selection (/selected names its members): a model is built "
                 "from a whole export");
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
        if (globals->is_object()) {
            unknown_members(s, *globals, "/globals", is_entry_of(entry_region::global));
        }
    }
    import_sections(s, doc);
    if (const auto model = doc.find("model"); model != doc.end()) {
        import_model(s, *model, tail);
    }
    unknown_members(s, doc, "",
                    [](const std::string& n) { return is_one_of(document_members, n); });
    check_all_views(s, doc);
}

} // namespace

bool import_whole_parse(std::string_view text, model_image& model, findings& f,
                        std::string& trouble) {
    return import_whole_parse(text, model, f, trouble, import_settings{});
}

bool import_whole_parse(std::string_view text, model_image& model, findings& f,
                        std::string& trouble, const import_settings& how) {
    if (how.tail != nullptr) {
        how.tail->clear();
    }
    if (text.size() > document_size_limit) {
        // Refused before any reading: the program's own refusal.
        return import_document(text, model, f, trouble, how);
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
        trouble = whole_where_wrong(text);
        return false;
    }
    finding_sink out;
    std::string tail;
    import_tree(setter{model, how.force, true, out}, doc, tail);
    if (out.refused()) {
        model.fill(0);
        tail.clear();
    }
    out.finish(f);
    if (how.tail != nullptr) {
        *how.tail = std::move(tail);
    }
    return true;
}

} // namespace organdump::testkit
