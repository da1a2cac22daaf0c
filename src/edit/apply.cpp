#include "edit/apply.hpp"

#include "edit/source_reader.hpp"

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

// How values are taken: an assignment checks what --force allows; an
// import takes every value the model can hold (export then import gives
// every model back) and checks the labels it is given.
struct setter {
    model_image& model;
    bool force;
    bool import;
    findings& f;

    void refuse(std::string text) const { f.refusals.push_back(std::move(text)); }
};

// A number as an assignment writes it: an optional sign, then decimal
// digits or 0x and hexadecimal digits.
bool parse_number(std::string_view s, std::int64_t& out) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty() || s.size() > 16) {
        return false;
    }
    std::uint64_t v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (error != std::errc() || end != s.data() + s.size()) {
        return false;
    }
    out = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return true;
}

// "0 ORIG, 1 -A, 2 +A": a label table as the messages list it.
std::string table_text(const label_table& t) {
    std::string out;
    for (int i = 0; i < t.count; ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(t.entries[i].value) + " " + t.entries[i].text;
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// The value of a label of the entry's table: as the export writes it, or
// without the spaces around it.
bool label_value(const catalogue_entry& e, std::string_view text, std::int64_t& out) {
    if (e.labels == nullptr) {
        return false;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < e.labels->count; ++i) {
            const std::string_view label = e.labels->entries[i].text;
            if (pass == 0 ? label == text : trimmed(label) == trimmed(text)) {
                out = e.labels->entries[i].value;
                return true;
            }
        }
    }
    return false;
}

std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out.append(s);
    out.push_back('"');
    return out;
}

// Checks and stores one value into element target t.
void set_number(const setter& s, const target& t, std::int64_t v) {
    const catalogue_entry& e = *t.entry;
    if (v < layout::facts_of(e.type).least || v > layout::facts_of(e.type).greatest) {
        s.refuse(pointer_text(t) + ": " + std::to_string(v) + " is outside " +
                 pointer::type_words(e.type) + " (" +
                 std::to_string(layout::facts_of(e.type).least) + " to " +
                 std::to_string(layout::facts_of(e.type).greatest) + ")");
        return;
    }
    if (!s.import && !s.force) {
        problem_kind kind{};
        if (e.kind == entry_kind::unused && v != pointer::element_value(s.model, t)) {
            s.refuse(pointer_text(t) + ": a byte that no field interprets; --force writes it");
            return;
        }
        if (element_problem(e, v, kind)) {
            s.refuse(pointer_text(t) + ": " +
                     (kind == problem_kind::outside_table
                          ? "value " + std::to_string(v) +
                                " is not in the table: " + table_text(*e.labels)
                          : "keyboard number " + std::to_string(v) + " names no section (0 to 7)") +
                     "; --force writes it");
            return;
        }
    }
    pointer::put_element(s.model, t, v);
}

// One element from an assignment's text: a number, or a label.
void set_from_text(const setter& s, const target& t, std::string_view text) {
    std::int64_t v = 0;
    if (parse_number(text, v)) {
        set_number(s, t, v);
        return;
    }
    if (label_value(*t.entry, text, v)) {
        set_number(s, t, v);
        return;
    }
    const std::string path = pointer_text(t);
    if (t.entry->labels != nullptr) {
        s.refuse(path + ": " + quoted(text) + " is no label of the field; its table holds " +
                 table_text(*t.entry->labels));
    } else {
        s.refuse(path + ": " + quoted(text) +
                 " is not a number (decimal, or hexadecimal after 0x, with an optional sign)");
    }
}

// One element from a JSON value: a number, a label, or (as the export
// writes a labelled value) {"value": N, "label": ...}, whose label is only
// checked.
void set_from_json(const setter& s, const target& t, const json& v) {
    const std::string_view what = "a number";
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > 0xffffffffu) {
            s.refuse(pointer_text(t) + ": " + v.dump() + " is outside " +
                     pointer::type_words(t.entry->type));
            return;
        }
        set_number(s, t, v.get<std::int64_t>());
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
        if (s.import && label != v.end() && value->is_number_integer()) {
            const std::int64_t n = value->get<std::int64_t>();
            const char* actual = entry_label(*t.entry, n);
            const bool same =
                label->is_string()
                    ? actual != nullptr && label->get_ref<const std::string&>() == actual
                    : label->is_null() && actual == nullptr;
            if (!same) {
                s.f.notes.push_back(
                    pointer_text(t) + "/label says " +
                    (label->is_string() ? label->get_ref<const std::string&>() : label->dump()) +
                    ", ignored: the value " + std::to_string(n) +
                    (actual != nullptr ? std::string(" is ") + actual
                                       : std::string(" has no label")));
            }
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

// A text in the export's text form back to its bytes: \xHH and \\ are the
// escapes; false for another backslash.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out.push_back('\\');
            ++i;
            continue;
        }
        unsigned v = 0;
        if (i + 3 < text.size() + 0 && text[i + 1] == 'x' &&
            std::from_chars(text.data() + i + 2, text.data() + i + 4, v, 16).ptr ==
                text.data() + i + 4) {
            out.push_back(static_cast<char>(v));
            i += 3;
            continue;
        }
        return false;
    }
    return true;
}

// A text field's text: the bytes up to the zero, then zero bytes (an
// assignment), or the after_zero bytes that a document gives.
void set_text(const setter& s, const target& t, std::string_view text, const json* after_zero) {
    const catalogue_entry& e = *t.entry;
    const std::string path = pointer_text(t);
    std::string bytes;
    if (!unescape(text, bytes)) {
        s.refuse(path + ": " + quoted(text) +
                 " has a backslash that starts no escape (\\xHH for a byte, \\\\ for a backslash)");
        return;
    }
    const std::size_t width = e.rows;
    if (bytes.size() > width || bytes.find('\0') != std::string::npos) {
        s.refuse(
            path + ": the text is " + std::to_string(bytes.size()) + " bytes; the field holds " +
            std::to_string(width) + " (" + std::to_string(width - 1) +
            " and the terminating zero)" +
            (bytes.find('\0') != std::string::npos ? ", and no zero byte inside the text" : ""));
        return;
    }
    if (bytes.size() == width && !s.force && !s.import) {
        s.refuse(path + ": the text fills all " + std::to_string(width) +
                 " bytes, with no terminating zero; --force writes it");
        return;
    }
    std::array<std::uint8_t, 64> field{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        field[i] = static_cast<std::uint8_t>(bytes[i]);
    }
    if (after_zero != nullptr && !after_zero->is_null()) {
        const std::size_t behind = bytes.size() < width ? width - bytes.size() - 1 : 0;
        if (!after_zero->is_array() || after_zero->size() != behind) {
            s.refuse(path + "/after_zero: expected null or an array of the " +
                     std::to_string(behind) + " bytes behind the text's zero");
            return;
        }
        for (std::size_t i = 0; i < behind; ++i) {
            const json& b = (*after_zero)[i];
            if (!b.is_number_integer() || b.get<std::int64_t>() < 0 ||
                b.get<std::int64_t>() > 255) {
                s.refuse(path + "/after_zero/" + std::to_string(i) +
                         ": expected a byte (0 to 255)");
                return;
            }
            field[bytes.size() + 1 + i] = static_cast<std::uint8_t>(b.get<int>());
        }
    }
    for (std::size_t i = 0; i < width; ++i) {
        s.model[e.offset + i] = field[i];
    }
}

void set_scope_flag(const setter& s, const target& t, bool on) {
    const std::size_t at = L::scope_bits.element_offset(t.flag->byte);
    const auto bit = static_cast<std::uint8_t>(1U << t.flag->bit);
    s.model[at] = static_cast<std::uint8_t>(on ? s.model[at] | bit : s.model[at] & ~bit);
}

void set_scope_unnamed(const setter& s, const target& t, std::int64_t v) {
    const std::uint8_t mask = pointer::scope_flag_mask(t.index[0]);
    const std::string path = pointer_text(t);
    if (v < 0 || v > 255 || (v & mask) != 0) {
        s.refuse(path + ": " + std::to_string(v) +
                 " is not a byte of the bits that carry no flag (their mask is " +
                 std::to_string(static_cast<unsigned>(~mask & 0xff)) + ")");
        return;
    }
    const std::size_t at = L::scope_bits.element_offset(t.index[0]);
    s.model[at] = static_cast<std::uint8_t>((s.model[at] & mask) | v);
}

// The voice view a stop's record selects now.
voice_view stop_view(const model_image& model, int k, int s) {
    return view_of(read_voice_record(model, k, s));
}

bool parse_json_value(std::string_view text, json& out) {
    out = json::parse(text.begin(), text.end(), nullptr, false);
    return !out.is_discarded();
}

} // namespace

void apply_assignment(model_image& model, std::string_view assignment, bool force, findings& f) {
    const setter s{model, force, false, f};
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
        set_text(s, t, escaped, &v);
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
            f.notes.push_back(pointer::stop_pointer(t.section, t.stop) +
                              ": the stop is now read as " +
                              (after == voice_view::pm ? "a PM voice" : "an orchestra voice") +
                              " (it was read as " +
                              (before == voice_view::pm ? "a PM" : "an orchestra") + " voice)");
        }
    }
}

namespace {

// The deepest nesting of a JSON text, counted before it is parsed; strings
// are skipped with their escapes.
int nesting_depth(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return depth;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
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
            return;
        }
        set_text(s, t, text->get_ref<const std::string&>(), &*after);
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
    if (panning == nullptr) {
        return;
    }
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region != entry_region::per_stop) {
            continue;
        }
        if (const json* v = member(s, *panning, e.name, at + "/panning")) {
            import_entry(s, e, *v, k, st);
        }
    }
}

} // namespace

bool import_document(std::string_view text, model_image& model, findings& f, std::string& trouble,
                     document_reader reader) {
    if (text.size() > document_size_limit) {
        trouble =
            "the document is larger than " + std::to_string(document_size_limit >> 20) + " MiB";
        return false;
    }
    json doc;
    if (reader == document_reader::whole_parse ||
        !read_source_members(text, doc, document_depth_limit)) {
        if (nesting_depth(text, document_depth_limit) > document_depth_limit) {
            trouble = "the document nests deeper than " + std::to_string(document_depth_limit) +
                      " levels";
            return false;
        }
        try {
            doc = json::parse(text.begin(), text.end());
        } catch (const json::parse_error& e) {
            trouble = "not a JSON document (at byte " + std::to_string(e.byte) + ")";
            return false;
        }
    }
    model.fill(0);
    const setter s{model, false, true, f};
    if (!doc.is_object()) {
        s.refuse("the document is not an export of organdump-json: not an object");
        return true;
    }
    const auto format = doc.find("organdump_json");
    if (format == doc.end()) {
        s.refuse("the document is not an export of organdump-json: no member /organdump_json");
        return true;
    }
    if (!format->is_number_integer() || format->get<std::int64_t>() != document_format) {
        s.refuse("the document is organdump-json format " + format->dump() +
                 "; this program reads format " + std::to_string(document_format));
        return true;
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
        return true;
    }
    if (!sections->is_array() || sections->size() != L::keyboard_count) {
        s.refuse("/sections: expected an array of 8 sections");
        return true;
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
    return true;
}

} // namespace organdump::edit
