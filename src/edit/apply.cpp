#include "edit/apply.hpp"

#include "edit/import_stream.hpp"
#include "edit/json_cursor.hpp"
#include "edit/json_values.hpp"
#include "edit/store.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/pointer_resolve.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "output/text_policy.hpp"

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

// A JSON value as a message shows it: its JSON, in the text policy's
// message form.
std::string json_text(const json& v) {
    return out::shown_text_of(v.dump(), out::text_context::message);
}

given_label label_of(const json& v) {
    given_label l;
    l.kind = v.is_string() ? given_label::form::string
             : v.is_null() ? given_label::form::null
                           : given_label::form::other;
    l.text = v.is_string() ? v.get_ref<const std::string&>() : v.dump();
    return l;
}

} // namespace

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
        const auto label = v.find("label");
        if (value == v.end() && label != v.end()) {
            // The label alone sets the value.
            set_from_label(s, t, label_of(*label));
        } else if (value == v.end() || !value->is_number_integer()) {
            s.refuse(pointer_text(t) + "/value: expected " + std::string(what));
        } else {
            set_from_json(s, t, *value);
            if (label != v.end()) {
                check_label(s, t, value->get<std::int64_t>(), label_of(*label));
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
             (t.entry->labels != nullptr ? " or a label" : "") + ", not " + json_text(v));
}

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

const char* view_name(derived_view v) {
    switch (v) {
    case derived_view::version:
        return "version";
    case derived_view::keyboard:
        return "keyboard";
    case derived_view::physical_keyboard:
        return "physical_keyboard";
    case derived_view::voice_class:
        return "voice_class";
    case derived_view::view:
        return "view";
    case derived_view::decoded:
        break;
    }
    return "decoded";
}

namespace {

// One element as the export writes it: a number, or a labelled value.
json element_json(const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        return v;
    }
    const char* label = entry_label(e, v);
    return json{{"value", v}, {"label", label != nullptr ? json(label) : json(nullptr)}};
}

// Section k's elements of the global arrays whose indices naming names
// (per_keyboard_entry, catalogue.hpp).
json keyboard_view(const model_image& model, std::size_t k, indices naming) {
    json out = json::object();
    for (const catalogue_entry& e : L::global_entries) {
        if (!per_keyboard_entry(e, naming)) {
            continue;
        }
        if (e.cols == 1) {
            out[e.name] = element_json(e, element_value(model, e, k));
            continue;
        }
        json row = json::array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            row.push_back(element_json(e, element_value(model, e, k, j)));
        }
        out[e.name] = row;
    }
    return out;
}

// Where a view's pointer stands, and the source member of its member name
// ("" for the view as a whole).
std::string view_pointer(derived_view v, int k, int st) {
    switch (v) {
    case derived_view::version:
        return "/header/version";
    case derived_view::keyboard:
    case derived_view::physical_keyboard:
        return "/sections/" + std::to_string(k) + "/" + view_name(v);
    case derived_view::voice_class:
    case derived_view::view:
    case derived_view::decoded:
        break;
    }
    return pointer::stop_pointer(k, st) + "/" + view_name(v);
}
std::string view_source(derived_view v, int k, int st, const std::string& name) {
    switch (v) {
    case derived_view::version:
        return "/header/version_word";
    case derived_view::keyboard:
    case derived_view::physical_keyboard:
        return name.empty() ? std::string("/globals")
                            : "/globals/" + name + "/" + std::to_string(k);
    case derived_view::voice_class:
    case derived_view::view:
        return pointer::stop_pointer(k, st) + "/voice/voice_kind";
    case derived_view::decoded:
        break;
    }
    return pointer::stop_pointer(k, st) + "/voice";
}

std::string said_json(const json& v) {
    return out::shown_text_of(v.dump(), out::text_context::message);
}

} // namespace

json view_of_model(const model_image& model, derived_view v, int k, int st) {
    if (v == derived_view::version) {
        return model_version(model);
    }
    if (v == derived_view::keyboard) {
        return keyboard_view(model, static_cast<std::size_t>(k), indices::section);
    }
    if (v == derived_view::physical_keyboard) {
        return static_cast<std::size_t>(k) < L::phys_keyboard_count
                   ? keyboard_view(model, static_cast<std::size_t>(k), indices::keyboard)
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

void check_view(const setter& s, derived_view v, int k, int st, const json& given) {
    const json expected = view_of_model(s.model, v, k, st);
    if (given == expected) {
        return;
    }
    const std::string at = view_pointer(v, k, st);
    if (!given.is_object() || !expected.is_object()) {
        refuse_disagreement(s, at + " says " + said_json(given),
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
            refuse_disagreement(s, member_pointer(at, item.key()) + " says " + said_json(*member),
                                view_source(v, k, st, item.key()) + " gives " +
                                    item.value().dump());
        }
    }
}

namespace {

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
        if (bool on = false; flag_value(value, on)) {
            set_scope_flag(s, t, on);
        } else {
            s.refuse(pointer_text(t) + ": " + quoted(value) + " is no flag value: true or false");
        }
        return;
    case target_kind::scope_unnamed: {
        std::int64_t v = 0;
        if (!parse_number(value, v)) {
            s.refuse(pointer_text(t) + ": " + quoted(value) + " is not a number");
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
            s.refuse(pointer_text(t) + ": expected null or a JSON array of bytes");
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

bool import_document(std::string_view text, model_image& model, findings& f, std::string& trouble,
                     const import_settings& how) {
    if (how.tail != nullptr) {
        how.tail->clear();
    }
    if (text.size() > document_size_limit) {
        model.fill(0);
        trouble =
            "the document is larger than " + std::to_string(document_size_limit >> 20) + " MiB";
        return false;
    }
    return import_stream(text, model, f, trouble, how);
}

bool import_document(std::string_view text, model_image& model, findings& f, std::string& trouble) {
    return import_document(text, model, f, trouble, import_settings{});
}

} // namespace organdump::edit
