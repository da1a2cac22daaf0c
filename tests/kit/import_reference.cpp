#include "kit/import_reference.hpp"

#include "edit/json_cursor.hpp"
#include "edit/json_values.hpp"
#include "edit/store.hpp"
#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"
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
namespace P = json_pointer;
using json = nlohmann::json;
using pointer::target;
using pointer::target_kind;

namespace {

// A member's key as nlohmann-json's objects name their members.
std::string key_of(const doc::member& m) {
    return std::string(m.key);
}

// The entries an entries node of the description gives, in the
// catalogue's order.
template <typename Each> void each_entry(const doc::node& n, Each each) {
    for (const catalogue_entry& e : doc::catalogue_of(n.from)) {
        if (doc::lists(n, e)) {
            each(e);
        }
    }
}

// The names an object of the description has: its fixed members' keys and
// the entries of its entries nodes (or of the node itself), or the scope
// flags' names.
std::vector<std::string> names_of(const doc::node& n) {
    std::vector<std::string> out;
    const auto add = [&out](const catalogue_entry& e) { out.emplace_back(e.name); };
    if (n.kind == doc::shape::entries) {
        each_entry(n, add);
    } else if (n.kind == doc::shape::scope_flags) {
        for (const scope_flag& flag : scope_flags) {
            out.emplace_back(flag.name);
        }
    }
    for (const doc::member* m : n.members) {
        if (m->key.empty()) {
            each_entry(m->value, add);
        } else {
            out.push_back(key_of(*m));
        }
    }
    return out;
}

// The members of object that object n does not have, refused (with the
// nearest of n's names where offer_names says so).
void refuse_others(const setter& s, const doc::node& n, const json& object, const std::string& at,
                   bool offer_names = false) {
    if (!object.is_object()) {
        return;
    }
    const std::vector<std::string> known = names_of(n);
    std::vector<std::string> others;
    for (const auto& item : object.items()) {
        if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
            others.push_back(item.key());
        }
    }
    refuse_unknown_members(s, others, at, offer_names ? known : std::vector<std::string>{});
}

// ---- The leaf codecs ------------------------------------------------------------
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
        const auto value = v.find(key_of(doc::value));
        const auto label = v.find(key_of(doc::label));
        if (value == v.end() && label != v.end()) {
            // The label alone sets the value.
            set_from_label(s, t, whole_label_of(*label));
        } else if (value == v.end() || !value->is_number_integer()) {
            s.refuse(pointer_text(t) + P::join(doc::value.key) + ": expected " + std::string(what));
        } else {
            whole_set_from_json(s, t, *value);
            if (label != v.end()) {
                check_label(s, t, value->get<std::int64_t>(), whole_label_of(*label));
            }
        }
        refuse_others(s, doc::labelled_value, v, pointer_text(t));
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
            s.refuse(pointer_text(t) + P::join(i) + ": expected an array of " +
                     std::to_string(cols) + " values");
            continue;
        }
        for (std::size_t j = 0; j < cols; ++j) {
            one.index[1] = j;
            whole_set_from_json(s, one, v[i][j]);
        }
    }
}

// A catalogue entry's member (of the header, the globals, a voice or a
// stop's panning): a text, a whole array, or one element.
void import_entry(const setter& s, const catalogue_entry& e, const json& v, int k, int st) {
    target t;
    t.entry = &e;
    t.section = k;
    t.stop = st;
    if (e.kind == entry_kind::text) {
        t.kind = target_kind::text;
        const std::string path = pointer_text(t);
        const std::string expected =
            ": expected an object with " + key_of(doc::text) + " and " + key_of(doc::after_zero);
        if (!v.is_object()) {
            s.refuse(path + expected);
            return;
        }
        const auto text = v.find(key_of(doc::text));
        const auto after = v.find(key_of(doc::after_zero));
        if (text == v.end() || !text->is_string() || after == v.end()) {
            s.refuse(path + expected);
        } else {
            const byte_list after_zero = whole_bytes_of(*after);
            set_text(s, t, text->get_ref<const std::string&>(), &after_zero);
            if (const auto bytes = v.find(key_of(doc::bytes)); bytes != v.end()) {
                check_text_bytes(s, t, whole_bytes_of(*bytes));
            }
        }
        refuse_others(s, doc::text_value, v, path);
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

// One element as the export writes it: a number, or a labelled value.
json whole_element_json(const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        return v;
    }
    const char* label = entry_label(e, v);
    return json{{key_of(doc::value), v},
                {key_of(doc::label), label != nullptr ? json(label) : json(nullptr)}};
}

// Section k's elements of the global arrays that the entries node view
// gives.
json whole_keyboard_view(const model_image& model, std::size_t k, const doc::node& view) {
    json out = json::object();
    each_entry(view, [&](const catalogue_entry& e) {
        if (e.cols == 1) {
            out[e.name] = whole_element_json(e, element_value(model, e, k));
            return;
        }
        json row = json::array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            row.push_back(whole_element_json(e, element_value(model, e, k, j)));
        }
        out[e.name] = row;
    });
    return out;
}

json whole_view_of_model(const model_image& model, derived_view v, int k, int st) {
    if (v == derived_view::version) {
        return model_version(model);
    }
    if (v == derived_view::keyboard) {
        return whole_keyboard_view(model, static_cast<std::size_t>(k), doc::keyboard.value);
    }
    if (v == derived_view::physical_keyboard) {
        return static_cast<std::size_t>(k) < L::phys_keyboard_count
                   ? whole_keyboard_view(model, static_cast<std::size_t>(k),
                                         doc::physical_keyboard_view)
                   : json(nullptr);
    }
    const decoded_stop d = decode_stop(model, k, st);
    if (v == derived_view::voice_class) {
        return voice_class_key(d.kind);
    }
    if (v == derived_view::view) {
        return doc::view_word(view_of(d.record));
    }
    return json{{key_of(doc::program_numbers), {d.program[0], d.program[1]}},
                {key_of(doc::note_range_from), d.note_range_from},
                {key_of(doc::note_range_to), d.note_range_to},
                {key_of(doc::swl_range_from), d.swl_range_from},
                {key_of(doc::swl_range_to), d.swl_range_to}};
}

// A derived view against the model the source members made.
void whole_check_view(const setter& s, derived_view v, int k, int st, const json& given) {
    const json expected = whole_view_of_model(s.model, v, k, st);
    if (given == expected) {
        return;
    }
    const std::string at = view_pointer(v, k, st);
    if (!given.is_object() || !expected.is_object()) {
        refuse_disagreement(s, at + " says " + whole_json_text(given),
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
                s, member_pointer(at, item.key()) + " says " + whole_json_text(*member),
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

// ---- The walk of the description ---------------------------------------------------
// The document is read as the description nests it. An object's source
// members are required, each read where it stands; its derived members
// that show the model another way (the views below) are checked against
// the finished model in a second walk, the others where they stand; its
// outside members are read over, but for the one that holds a source (the
// file's bytes after the model), read after the model's own. A member the
// object does not have is refused last.

// The derived members that show the model's bytes another way.
struct view_member {
    const doc::member* m;
    derived_view v;
};
constexpr view_member views[] = {{&doc::header_version, derived_view::version},
                                 {&doc::keyboard, derived_view::keyboard},
                                 {&doc::physical_keyboard, derived_view::physical_keyboard},
                                 {&doc::stop_voice_class, derived_view::voice_class},
                                 {&doc::view, derived_view::view},
                                 {&doc::decoded, derived_view::decoded}};
const view_member* view_of_member(const doc::member& m) {
    for (const view_member& v : views) {
        if (v.m == &m) {
            return &v;
        }
    }
    return nullptr;
}

// Whether an object of the description holds a source member.
bool holds_source(const doc::node& n) {
    return std::any_of(n.members.begin(), n.members.end(),
                       [](const doc::member* m) { return m->value.r == doc::role::source; });
}

// Where the walk stands: the pointer of the value read, and the section
// and stop it lies in (-1 outside them).
struct place {
    std::string at;
    int k = -1;
    int st = -1;

    place below(std::string_view key) const { return {at + P::join(key), k, st}; }
};

struct walk {
    const setter& s;
    std::string& tail; // the bytes after the model, taken
};

// A member that object must hold: refused when object lacks it, or when
// object is none (said once for each member it must hold, as the
// program's reader says it).
const json* required(const setter& s, const json& object, std::string_view key,
                     const std::string& at) {
    if (!object.is_object()) {
        s.refuse(at + ": expected an object");
        return nullptr;
    }
    const auto it = object.find(std::string(key));
    if (it == object.end()) {
        s.refuse("the document has no member " + at + P::join(key));
        return nullptr;
    }
    return &*it;
}

// The entries that node n gives, each required, from object.
void read_entries(const walk& w, const doc::node& n, const json& object, const place& p) {
    each_entry(n, [&](const catalogue_entry& e) {
        if (doc::set_by_scope(e)) {
            return;
        }
        if (const json* v = required(w.s, object, e.name, p.at)) {
            import_entry(w.s, e, *v, p.k, p.st);
        }
    });
}

// /model: the bytes after the model and their count.
void read_tail(const walk& w, const doc::member& m, const json& model, const place& p) {
    if (!model.is_object()) {
        w.s.refuse(p.at + ": expected an object");
        return;
    }
    given_tail given;
    if (const auto after = model.find(key_of(doc::after_model)); after != model.end()) {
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
    if (const auto count = model.find(key_of(doc::bytes_after_model)); count != model.end()) {
        given.have_count = true;
        given.count_integer = count->is_number_integer();
        given.count = given.count_integer ? count->get<std::int64_t>() : 0;
        given.count_json = count->dump();
    }
    take_tail(w.s, given, w.tail);
    refuse_others(w.s, m.value, model, p.at, true);
}

// The scope flags, each a boolean.
void read_scope(const walk& w, const doc::node& n, const json& scope, const place& p) {
    for (const scope_flag& flag : scope_flags) {
        target t;
        t.kind = target_kind::scope_flag;
        t.flag = &flag;
        if (const json* v = required(w.s, scope, flag.name, p.at)) {
            if (!v->is_boolean()) {
                w.s.refuse(pointer_text(t) + ": expected true or false");
                continue;
            }
            set_scope_flag(w.s, t, v->get<bool>());
        }
    }
    refuse_others(w.s, n, scope, p.at);
}

// The scope bytes' bits that carry no flag, a byte each.
void read_unnamed_bits(const walk& w, const doc::node& n, const json& bits, const place& p) {
    const auto count = static_cast<std::size_t>(n.lo);
    if (!bits.is_array() || bits.size() != count) {
        w.s.refuse(p.at + ": expected an array of " + std::to_string(count) + " bytes");
        return;
    }
    for (std::size_t b = 0; b < count; ++b) {
        target t;
        t.kind = target_kind::scope_unnamed;
        t.index[0] = b;
        const json& v = bits[b];
        if (!v.is_number_integer()) {
            w.s.refuse(pointer_text(t) + ": expected a number");
            continue;
        }
        set_scope_unnamed(w.s, t, v.get<std::int64_t>());
    }
}

// A stop's voice record: the choice of its readings, made by the members
// given (a PM voice's hold its signature).
void read_voice(const walk& w, const doc::node& n, const json& voice, const place& p) {
    if (!voice.is_object()) {
        w.s.refuse(p.at + ": expected an object");
        return;
    }
    const bool pm = voice.contains(L::entry_of<L::voice::signature>().name);
    const voice_view view = pm ? voice_view::pm : voice_view::orchestra;
    const doc::node& reading = **std::find_if(
        n.choices.begin(), n.choices.end(), [view](const doc::node* c) { return c->view == view; });
    read_entries(w, reading, voice, p);
    if (stop_view(w.s.model, p.k, p.st) != view) {
        w.s.refuse(p.at + ": the members are those of " +
                   std::string(pm ? "a PM voice" : "an orchestra voice") +
                   ", but their voice_kind makes the record " +
                   (pm ? "an orchestra voice" : "a PM voice"));
    }
    const std::vector<std::string> known = names_of(reading);
    std::vector<std::string> strays;
    for (const auto& item : voice.items()) {
        if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
            strays.push_back(item.key());
        }
    }
    refuse_voice_strays(w.s, strays, p.k, p.st, view);
}

void read_object(const walk& w, const doc::node& n, const json& object, const place& p);

// An array of its count of objects: the sections, numbering the section,
// or a section's stops, numbering the stop.
void read_array(const walk& w, const doc::member& m, const json& array, const place& p) {
    const auto count = static_cast<std::size_t>(m.value.lo);
    if (!array.is_array() || array.size() != count) {
        w.s.refuse(p.at + ": expected an array of " + std::to_string(count) + " " + key_of(m));
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        place item{p.at + P::join(i), p.k, p.st};
        (&m == &doc::sections ? item.k : item.st) = static_cast<int>(i);
        read_object(w, *m.value.items, array[i], item);
    }
}

// A source member's value, by its shape.
void read_member(const walk& w, const doc::member& m, const json& v, const place& p) {
    switch (m.value.kind) {
    case doc::shape::object:
    case doc::shape::entries:
        read_object(w, m.value, v, p);
        return;
    case doc::shape::array:
        read_array(w, m, v, p);
        return;
    case doc::shape::choice:
        read_voice(w, m.value, v, p);
        return;
    case doc::shape::bytes:
        read_unnamed_bits(w, m.value, v, p);
        return;
    default:
        return;
    }
}

// An object of the description (or an entries node, an object of its
// entries). The scope flags are read after the object's other members,
// over the bytes that the bits carrying no flag gave.
void read_object(const walk& w, const doc::node& n, const json& object, const place& p) {
    if (n.kind == doc::shape::entries) {
        read_entries(w, n, object, p);
    }
    const doc::member* flags = nullptr;
    const json* flags_value = nullptr;
    for (const doc::member* m : n.members) {
        if (m->key.empty()) {
            read_entries(w, m->value, object, p);
            continue;
        }
        if (m->value.r == doc::role::derived) {
            // The one derived member checked where it stands: a stop's
            // record bytes against its voice.
            if (m == &doc::record_bytes && object.is_object()) {
                if (const auto v = object.find(key_of(*m)); v != object.end()) {
                    check_record_bytes(w.s, p.k, p.st, whole_bytes_of(*v));
                }
            }
            continue;
        }
        if (m->value.r != doc::role::source) {
            continue;
        }
        const json* v = required(w.s, object, m->key, p.at);
        if (v == nullptr) {
            continue;
        }
        if (m->value.kind == doc::shape::scope_flags) {
            flags = m;
            flags_value = v;
            continue;
        }
        read_member(w, *m, *v, p.below(m->key));
    }
    if (flags != nullptr) {
        read_scope(w, flags->value, *flags_value, p.below(flags->key));
    }
    for (const doc::member* m : n.members) {
        if (m->value.r == doc::role::outside && holds_source(m->value) && object.is_object()) {
            if (const auto v = object.find(key_of(*m)); v != object.end()) {
                read_tail(w, *m, *v, p.below(m->key));
            }
        }
    }
    refuse_others(w.s, n, object, p.at);
}

// The second walk: the views against the model the source members made,
// in the document's order.
void check_views(const setter& s, const doc::node& n, const json& object, const place& p) {
    for (const doc::member* m : n.members) {
        if (m->key.empty()) {
            continue;
        }
        const auto v = object.find(key_of(*m));
        if (v == object.end()) {
            continue;
        }
        if (const view_member* view = view_of_member(*m)) {
            whole_check_view(s, view->v, p.k, p.st, *v);
            continue;
        }
        if (m->value.r != doc::role::source) {
            continue;
        }
        if (m->value.kind == doc::shape::object && v->is_object()) {
            check_views(s, m->value, *v, p.below(m->key));
        }
        if (m->value.kind == doc::shape::array && v->is_array() &&
            v->size() == static_cast<std::size_t>(m->value.lo)) {
            for (std::size_t i = 0; i < v->size(); ++i) {
                place item{p.at + P::join(m->key, i), p.k, p.st};
                (m == &doc::sections ? item.k : item.st) = static_cast<int>(i);
                if ((*v)[i].is_object()) {
                    check_views(s, *m->value.items, (*v)[i], item);
                }
            }
        }
    }
}

// The import through nlohmann-json's whole parse: every member a value.
void import_tree(const setter& s, const json& document, std::string& tail) {
    const std::string not_export = "the document is not an export of organdump-json: ";
    if (!document.is_object()) {
        s.refuse(not_export + "not an object");
        return;
    }
    const auto format = document.find(key_of(doc::format));
    if (format == document.end()) {
        s.refuse(not_export + "no member " + P::join(doc::format.key));
        return;
    }
    if (!format->is_number_integer() || format->get<std::int64_t>() != document_format) {
        s.refuse("the document is organdump-json format " +
                 out::shown_text_of(format->dump(), out::text_context::message) +
                 "; this program reads format " + std::to_string(document_format));
        return;
    }
    if (document.contains(key_of(doc::selected))) {
        s.refuse("the document is a selection (" + P::join(doc::selected.key) +
                 " names its members): a model is built from a whole export");
        return;
    }
    read_object(walk{s, tail}, doc::whole, document, place{});
    check_views(s, doc::whole, document, place{});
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
