// The export's two descriptions of itself, both from the catalogue: the
// layout document (where the bytes of every source member lie) and the JSON
// Schema of the document.
#include "json/describe.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/load.hpp"
#include "model/settings.hpp"
#include "project_version.hpp"
#include "json/export.hpp"
#include "json/members.hpp"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::json {
namespace {

namespace L = layout;
namespace N = names;

// The unit of a stored value from the field's properties: its name, the
// scale of one stored unit and what is added after scaling; none for a
// plain number.
struct unit_of_value {
    const char* name = nullptr;
    std::string scale = "1"; // a JSON number
    int added = 0;
};
unit_of_value unit_of(const field_props& p) {
    switch (p.kind) {
    case meaning::quantity:
        return {p.unit, std::to_string(p.scale), p.added};
    case meaning::tenths:
    case meaning::pitch:
        return {"cent", "0.1", 0};
    case meaning::number:
    case meaning::keyboard:
    case meaning::bass:
    case meaning::note:
    case meaning::program:
    case meaning::choice:
    case meaning::router:
        break;
    }
    return {};
}

// ---- The layout document ----------------------------------------------------

struct member_place {
    std::string pointer;
    std::size_t offset;
    const char* type;
    std::vector<std::size_t> shape = {};
    std::size_t element_size = 1;
    std::vector<std::size_t> strides = {};
    const catalogue_entry* entry = nullptr; // labels and unit; nullptr for a scope member
    const char* view = nullptr;             // a voice member's view, else nullptr
    int bit = -1;                           // a scope flag's bit, else -1
    int mask = -1; // 0 for scope_unnamed_bits (its masks are written), else -1
};

std::size_t extent(const member_place& m) {
    std::size_t last = m.offset;
    for (std::size_t d = 0; d < m.shape.size(); ++d) {
        last += (m.shape[d] - 1) * m.strides[d];
    }
    return last + m.element_size - m.offset;
}

void sizes(writer& w, const std::vector<std::size_t>& list) {
    w.begin_array();
    for (const std::size_t n : list) {
        w.number(static_cast<std::int64_t>(n));
    }
    w.end_array();
}

void write_place(writer& w, const member_place& m) {
    w.begin_object();
    w.key("pointer");
    w.string(m.pointer);
    w.key("offset");
    w.number(static_cast<std::int64_t>(m.offset));
    w.key("size");
    w.number(static_cast<std::int64_t>(m.bit >= 0 ? 1 : extent(m)));
    w.key("type");
    w.identifier_string(m.type);
    w.key("shape");
    sizes(w, m.shape);
    w.key("element_size");
    w.number(static_cast<std::int64_t>(m.element_size));
    w.key("strides");
    sizes(w, m.strides);
    // What the indices of each dimension name, as the field's row says
    // (fields.def): a keyboard section's by its keyboard's name.
    w.key("index_names");
    w.begin_array();
    for (std::size_t d = 0; d < m.shape.size(); ++d) {
        if (d != 0 || m.entry == nullptr || m.entry->row_indices == indices::counted) {
            w.null();
            continue;
        }
        w.begin_array();
        for (std::size_t i = 0; i < m.shape[d]; ++i) {
            w.string(element_name(*m.entry, 0, i, keyboard_names));
        }
        w.end_array();
    }
    w.end_array();
    w.key("labels");
    if (m.entry != nullptr && m.entry->labels != nullptr) {
        w.begin_object();
        for (int i = 0; i < m.entry->labels->count; ++i) {
            w.key(std::to_string(m.entry->labels->entries[i].value));
            w.string(m.entry->labels->entries[i].text);
        }
        w.end_object();
    } else {
        w.null();
    }
    w.key("unit");
    const unit_of_value u = m.entry != nullptr ? unit_of(m.entry->props) : unit_of_value{};
    if (u.name != nullptr) {
        w.begin_object();
        w.key("name");
        w.string(u.name);
        w.key("scale");
        w.raw_number(u.scale);
        w.key("added");
        w.number(u.added);
        w.end_object();
    } else {
        w.null();
    }
    w.key("view");
    if (m.view != nullptr) {
        w.identifier_string(m.view);
    } else {
        w.null();
    }
    w.key("bit");
    if (m.bit >= 0) {
        w.number(m.bit);
    } else {
        w.null();
    }
    w.key("mask");
    if (m.mask >= 0) {
        // Per scope byte, the bits that carry no flag.
        w.begin_array();
        for (const std::uint8_t named : scope_named_masks) {
            w.number(static_cast<std::uint8_t>(~named));
        }
        w.end_array();
    } else {
        w.null();
    }
    w.end_object();
}

const char* kind_type(const catalogue_entry& e) {
    return e.kind == entry_kind::text     ? "text"
           : e.kind == entry_kind::unused ? "bytes"
                                          : L::facts_of(e.type).name;
}

// A header or global entry at its absolute offset.
member_place entry_place(const char* part, const catalogue_entry& e) {
    member_place m{.pointer = std::string(part) + e.name,
                   .offset = e.offset,
                   .type = kind_type(e),
                   .element_size = e.element_size,
                   .entry = &e};
    if (e.kind != entry_kind::value) {
        m.shape = {e.rows};
        m.strides = {1};
    } else if (e.cols != 1) {
        m.shape = {e.rows, e.cols};
        m.strides = {e.row_stride, e.col_stride};
    } else if (e.rows != 1) {
        m.shape = {e.rows};
        m.strides = {e.row_stride};
    }
    return m;
}

// The member of voice entry e in stop (k, s).
member_place voice_place(const catalogue_entry& e, int k, int s) {
    member_place m{.pointer = "/sections/" + std::to_string(k) + "/stops/" + std::to_string(s) +
                              "/voice/" + e.name,
                   .offset = voice_element_offset(e, k, s),
                   .type = kind_type(e),
                   .element_size = e.element_size,
                   .entry = &e,
                   .view = view_word(e.view)};
    if (e.kind == entry_kind::unused || e.element_count() != 1) {
        m.shape = {e.rows};
        m.strides = {e.kind == entry_kind::unused ? 1 : e.row_stride};
    }
    return m;
}

// The member of per-stop entry e in stop (k, s).
member_place panning_place(const catalogue_entry& e, int k, int s) {
    member_place m{.pointer = "/sections/" + std::to_string(k) + "/stops/" + std::to_string(s) +
                              "/panning/" + e.name,
                   .offset = per_stop_element_offset(e, 0, k, s),
                   .type = L::facts_of(e.type).name,
                   .element_size = e.element_size,
                   .entry = &e};
    if (e.cols != 1) {
        m.shape = {e.rows};
        m.strides = {e.row_stride};
    }
    return m;
}

// A member that every stop has, as write_place writes it after another
// member, cut into what is the same for every stop: the separator and the
// text up to the stop's numbers in the pointer ("/sections/"), the rest of
// the pointer up to the offset's digits, and everything after them.
struct stop_member_text {
    std::string head;
    std::string middle;
    std::string tail;
    const catalogue_entry* entry;
    bool voice; // a voice entry; else a per-stop entry
};

stop_member_text cut_member(bool pretty, member_place m, const catalogue_entry* e, bool voice) {
    // Written between two nulls, at the depth of the document's members,
    // with an offset that nothing else in the member spells.
    constexpr std::size_t mark = 999999999;
    m.offset = mark;
    writer t(pretty);
    t.begin_object();
    t.key("members");
    t.begin_array();
    t.null();
    write_place(t, m);
    t.null();
    t.end_array();
    t.end_object();
    const document d = t.take();
    const std::string_view text = d.view();
    const std::size_t first = text.find("null") + 4;
    const std::size_t last = text.rfind("null");
    const std::size_t separator = text.find('{', first) - first;
    // The separator, the member, the separator.
    const std::string_view member = text.substr(first, last - separator - first);
    const std::string_view stop = "/sections/0/stops/0";
    const std::size_t at_stop = member.find(stop);
    const std::string mark_text = std::to_string(mark);
    const std::size_t at_offset = member.find(mark_text);
    const std::size_t numbers = std::string_view("/sections/").size();
    return {std::string(member.substr(0, at_stop + numbers)),
            std::string(member.substr(at_stop + stop.size(), at_offset - at_stop - stop.size())),
            std::string(member.substr(at_offset + mark_text.size())), e, voice};
}

} // namespace

void write_layout(writer& w) {
    w.begin_object();
    w.key("organdump_layout");
    w.number(1);
    w.key("program");
    w.identifier_string("organdump-json");
    w.key("version");
    w.string(project_version);
    w.key("model_size");
    w.number(static_cast<std::int64_t>(model_size));
    w.key("members");
    w.begin_array();
    for (const catalogue_entry& e : L::header_entries) {
        if (e.offset == L::scope_bits.offset) {
            // The scope bytes: a flag for each named bit, and the bits that
            // carry none.
            for (const scope_flag& f : scope_flags) {
                write_place(w, {.pointer = std::string("/header/scope/") + f.name,
                                .offset = e.offset + f.byte,
                                .type = "bit",
                                .bit = static_cast<int>(f.bit)});
            }
            write_place(w, {.pointer = "/header/scope_unnamed_bits",
                            .offset = e.offset,
                            .type = "u8",
                            .shape = {e.rows},
                            .strides = {1},
                            .mask = 0});
            continue;
        }
        write_place(w, entry_place("/header/", e));
    }
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region != entry_region::per_stop) {
            write_place(w, entry_place("/globals/", e));
        }
    }
    // The members of every stop: each made once for stop (0, 0) and cut
    // where a stop's numbers and its offset go; what lies between the
    // offset of one member and the numbers of the next is copied at once.
    std::vector<stop_member_text> texts;
    for (const catalogue_entry& e : L::voice_entries) {
        texts.push_back(cut_member(w.indented(), voice_place(e, 0, 0), &e, true));
    }
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region == entry_region::per_stop) {
            texts.push_back(cut_member(w.indented(), panning_place(e, 0, 0), &e, false));
        }
    }
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        texts[i].head = texts[i - 1].tail + texts[i].head;
    }
    for (int k = 0; k < static_cast<int>(L::keyboard_count); ++k) {
        for (int s = 0; s < static_cast<int>(L::stops_per_keyboard); ++s) {
            const std::string numbers =
                std::to_string(k) + "/stops/" + std::to_string(s); // "1/stops/4"
            for (const stop_member_text& t : texts) {
                const std::size_t offset = t.voice ? voice_element_offset(*t.entry, k, s)
                                                   : per_stop_element_offset(*t.entry, 0, k, s);
                char digits[24];
                const char* end = std::to_chars(digits, digits + sizeof digits, offset).ptr;
                w.written(t.head);
                w.written(numbers);
                w.written(t.middle);
                w.written(std::string_view(digits, static_cast<std::size_t>(end - digits)));
            }
            w.written(texts.back().tail);
        }
    }
    w.end_array();
    w.end_object();
}

// ---- The schema --------------------------------------------------------------

namespace {

// An object schema in the making: its properties, then its required list
// and no other properties.
struct object_schema {
    std::vector<std::string> keys;
};

void description(writer& w, std::string_view text) {
    w.key("description");
    w.string(text);
}
// A derived member is marked readOnly.
void read_only(writer& w, bool derived) {
    if (derived) {
        w.key("readOnly");
        w.boolean(true);
    }
}
// What every schema of one type says first.
void typed(writer& w, const char* type, std::string_view text, bool derived) {
    w.key("type");
    w.identifier_string(type);
    description(w, text);
    read_only(w, derived);
}

// The members of an object schema after its opening brace: its type, then
// no other properties than the ones written up to end_object.
void object_properties(writer& w, object_schema& o, std::string_view text, bool derived) {
    o.keys.clear();
    typed(w, "object", text, derived);
    w.key("additionalProperties");
    w.boolean(false);
    w.key("properties");
    w.begin_object();
}
void begin_object(writer& w, object_schema& o, std::string_view text, bool derived) {
    w.begin_object();
    object_properties(w, o, text, derived);
}
void property(writer& w, object_schema& o, std::string_view key) {
    o.keys.emplace_back(key);
    w.key(key);
}
void property(writer& w, object_schema& o, const member_name& m) {
    property(w, o, m.key);
}
void end_object(writer& w, const object_schema& o) {
    w.end_object();
    w.key("required");
    w.begin_array();
    for (const std::string& k : o.keys) {
        w.string(k);
    }
    w.end_array();
    w.end_object();
}

// A scalar schema: type (one or two), an optional range, its description.
void scalar(writer& w, const char* type, std::string_view text, bool derived,
            const char* or_null = nullptr) {
    w.begin_object();
    w.key("type");
    if (or_null != nullptr) {
        w.begin_array();
        w.identifier_string(type);
        w.identifier_string(or_null);
        w.end_array();
    } else {
        w.identifier_string(type);
    }
    description(w, text);
    read_only(w, derived);
    w.end_object();
}
// A member of an object schema whose value is a scalar.
void scalar_member(writer& w, object_schema& o, const char* type, const member_name& m,
                   bool derived = true, const char* or_null = nullptr) {
    property(w, o, m);
    scalar(w, type, m.description, derived, or_null);
}
void integer(writer& w, std::int64_t lo, std::int64_t hi, std::string_view text, bool derived) {
    w.begin_object();
    w.key("type");
    w.identifier_string("integer");
    w.key("minimum");
    w.number(lo);
    w.key("maximum");
    w.number(hi);
    description(w, text);
    read_only(w, derived);
    w.end_object();
}
void null_schema(writer& w, std::string_view text) {
    w.begin_object();
    typed(w, "null", text, false);
    w.end_object();
}

// The opening of a choice, "oneOf" of schemas or "enum" of values, which
// the caller writes before end_choice.
template <std::size_t N> void begin_choice(writer& w, const char (&keyword)[N]) {
    w.begin_object();
    w.key(keyword);
    w.begin_array();
}
void end_choice(writer& w, std::string_view text, bool derived) {
    w.end_array();
    description(w, text);
    read_only(w, derived);
    w.end_object();
}

// The opening of an array schema of lo to hi items (exactly n); the caller
// writes the items' schema and closes with end_array.
void begin_array(writer& w, std::size_t lo, std::size_t hi, std::string_view text, bool derived) {
    w.begin_object();
    typed(w, "array", text, derived);
    w.key("minItems");
    w.number(static_cast<std::int64_t>(lo));
    w.key("maxItems");
    w.number(static_cast<std::int64_t>(hi));
    w.key("items");
}
void begin_array(writer& w, std::size_t n, std::string_view text, bool derived) {
    begin_array(w, n, n, text, derived);
}
void end_array(writer& w) {
    w.end_object();
}
// An array of any length of items the caller writes.
void begin_list(writer& w, std::string_view text, bool derived) {
    w.begin_object();
    typed(w, "array", text, derived);
    w.key("items");
}
void bytes_schema(writer& w, std::size_t n, std::string_view text, bool derived) {
    begin_array(w, n, text, derived);
    integer(w, 0, 255, "A byte.", derived);
    end_array(w);
}

// What an entry's description says: its type, shape, offset, unit, table.
std::string entry_text(const catalogue_entry& e, const char* where) {
    std::string t = std::string(e.name) + ": " + kind_type(e);
    if (e.kind == entry_kind::value && e.element_count() != 1) {
        t += e.cols != 1 ? ", " + std::to_string(e.rows) + " x " + std::to_string(e.cols)
                         : ", " + std::to_string(e.rows);
        t += " elements";
    } else if (e.kind != entry_kind::value) {
        t += ", " + std::to_string(e.rows) + " bytes";
    }
    t += std::string(", at ") + where + std::to_string(e.offset);
    const unit_of_value u = unit_of(e.props);
    if (u.name != nullptr) {
        t += std::string("; unit ") + u.name + ", scale " + u.scale;
        if (u.added != 0) {
            t += ", plus " + std::to_string(u.added);
        }
    }
    if (e.labels != nullptr) {
        t += std::string("; labelled from ") + e.labels->name;
    }
    t += ".";
    return t;
}

// One element of a value entry: a number in its type's range, or for a
// labelled entry {"value", "label"} with the table's labels.
void element_schema(writer& w, const catalogue_entry& e, std::string_view text) {
    const L::value_type_facts& type = L::facts_of(e.type);
    if (e.labels == nullptr) {
        integer(w, type.least, type.greatest, text, false);
        return;
    }
    object_schema o;
    begin_object(w, o, text, false);
    property(w, o, N::value);
    integer(w, type.least, type.greatest, N::value.description, false);
    property(w, o, N::label);
    begin_choice(w, "enum");
    for (int i = 0; i < e.labels->count; ++i) {
        w.string(e.labels->entries[i].text);
    }
    w.null();
    end_choice(w, N::label.description, true);
    end_object(w, o);
}
// An array schema of n elements of an entry.
void elements_schema(writer& w, const catalogue_entry& e, std::size_t n, std::string_view text,
                     bool derived, std::string_view element_text) {
    begin_array(w, n, text, derived);
    element_schema(w, e, element_text);
    end_array(w);
}
std::string element_text(const catalogue_entry& e) {
    return std::string("An element of ") + e.name + ".";
}

void text_schema(writer& w, const catalogue_entry& e, const std::string& text) {
    object_schema o;
    begin_object(w, o, text, false);
    scalar_member(w, o, "string", N::text, false);
    property(w, o, N::after_zero);
    begin_choice(w, "oneOf");
    null_schema(w, "Every byte after the first zero is zero.");
    begin_array(w, 1, e.rows - 1, "The bytes after the first zero.", false);
    integer(w, 0, 255, "A byte.", false);
    end_array(w);
    end_choice(w, N::after_zero.description, false);
    property(w, o, N::bytes);
    bytes_schema(w, e.rows, N::bytes.description, true);
    end_object(w, o);
}

// A header, global or voice entry as the export writes it.
void entry_schema(writer& w, const catalogue_entry& e, const char* where, bool derived = false) {
    const std::string text = entry_text(e, where);
    if (e.kind == entry_kind::text) {
        text_schema(w, e, text);
        return;
    }
    if (e.kind == entry_kind::unused) {
        bytes_schema(w, e.rows, text, derived);
        return;
    }
    const std::size_t rows = e.region == entry_region::voice ? e.element_count() : e.rows;
    const std::size_t cols = e.region == entry_region::voice ? 1 : e.cols;
    if (rows == 1 && cols == 1) {
        element_schema(w, e, text);
    } else if (cols == 1) {
        elements_schema(w, e, rows, text, derived, element_text(e));
    } else {
        begin_array(w, rows, text, derived);
        elements_schema(w, e, cols, "A row of " + std::string(e.name) + ".", derived,
                        element_text(e));
        end_array(w);
    }
}

void header_schema(writer& w) {
    object_schema o;
    begin_object(w, o, N::header.description, false);
    for (const catalogue_entry& e : L::header_entries) {
        property(w, o, e.name);
        const bool scope_bytes = e.offset == L::scope_bits.offset;
        entry_schema(w, e, "offset ", scope_bytes);
    }
    property(w, o, N::header_version);
    integer(w, 0, 0xFFFFFF, N::header_version.description, true);
    property(w, o, N::scope);
    object_schema flags;
    begin_object(w, flags, N::scope.description, false);
    for (const scope_flag& f : scope_flags) {
        property(w, flags, f.name);
        scalar(w, "boolean",
               "Bit " + std::to_string(f.bit) + " of scope byte " + std::to_string(f.byte) + ".",
               false);
    }
    end_object(w, flags);
    property(w, o, N::scope_unnamed_bits);
    bytes_schema(w, L::scope_bits.rows, N::scope_unnamed_bits.description, false);
    end_object(w, o);
}

void globals_schema(writer& w) {
    object_schema o;
    begin_object(w, o, N::globals.description, false);
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region == entry_region::per_stop) {
            continue;
        }
        property(w, o, e.name);
        entry_schema(w, e, "offset ");
    }
    end_object(w, o);
}

// The per-keyboard view of the global arrays whose indices naming names.
void per_keyboard_schema(writer& w, indices naming, const member_name& m) {
    object_schema o;
    begin_object(w, o, m.description, true);
    for (const catalogue_entry& e : L::global_entries) {
        if (!per_keyboard_entry(e, naming)) {
            continue;
        }
        property(w, o, e.name);
        const std::string text = std::string("Element k of globals/") + e.name + ".";
        if (e.cols == 1) {
            element_schema(w, e, text);
        } else {
            elements_schema(w, e, e.cols, text, true, element_text(e));
        }
    }
    end_object(w, o);
}

void voice_schema(writer& w, voice_view view) {
    object_schema o;
    begin_object(w, o, std::string(N::voice.description) + " The " + view_word(view) + " reading.",
                 false);
    for (const catalogue_entry& e : L::voice_entries) {
        if (in_view(e, view)) {
            property(w, o, e.name);
            entry_schema(w, e, "record offset ");
        }
    }
    end_object(w, o);
}

void panning_schema(writer& w) {
    object_schema o;
    begin_object(w, o, N::panning.description, false);
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region != entry_region::per_stop) {
            continue;
        }
        property(w, o, e.name);
        const std::string text = entry_text(e, "offset ") + " The stop's element.";
        if (e.cols == 1) {
            element_schema(w, e, text);
        } else {
            elements_schema(w, e, e.rows, text, false,
                            "The stop's element on one external output.");
        }
    }
    end_object(w, o);
}

void decoded_schema(writer& w) {
    object_schema o;
    begin_object(w, o, N::decoded.description, true);
    property(w, o, N::program_numbers);
    begin_array(w, 2, N::program_numbers.description, true);
    integer(w, 0, 127, "A program number.", true);
    end_array(w);
    for (const member_name* m :
         {&N::note_range_from, &N::note_range_to, &N::swl_range_from, &N::swl_range_to}) {
        property(w, o, *m);
        integer(w, -128 + 0, 127 + 30, m->description, true);
    }
    end_object(w, o);
}

void integer_member(writer& w, object_schema& o, const member_name& m, std::int64_t lo,
                    std::int64_t hi) {
    property(w, o, m);
    integer(w, lo, hi, m.description, true);
}

void alternative_schema(writer& w) {
    object_schema o;
    begin_object(w, o, "An alternative voice.", true);
    scalar_member(w, o, "string", N::short_name);
    scalar_member(w, o, "string", N::file_name);
    integer_member(w, o, N::timbre_id, 0, UINT32_MAX);
    integer_member(w, o, N::timbre_class, 0, 255);
    property(w, o, N::file_state);
    begin_choice(w, "enum");
    for (const file_state_word& state : file_state_words) {
        w.identifier_string(state.word);
    }
    w.null();
    end_choice(w, N::file_state.description, true);
    integer_member(w, o, N::timbre_type, 0, 255);
    property(w, o, N::timbre_info);
    bytes_schema(w, 12, N::timbre_info.description, true);
    integer_member(w, o, N::param_20, 0, 255);
    integer_member(w, o, N::param_28_class, 0, 255);
    property(w, o, N::type2_data);
    bytes_schema(w, 72, N::type2_data.description, true);
    end_object(w, o);
}

void stop_map_schema(writer& w) {
    begin_choice(w, "oneOf");
    null_schema(w, "A slot the map does not name, or no map.");
    object_schema o;
    begin_object(w, o, "The map's stop.", true);
    scalar_member(w, o, "string", N::short_name);
    scalar_member(w, o, "string", N::long_name);
    scalar_member(w, o, "string", N::tag_char);
    for (const stop_byte& b : stop_bytes_before_word) {
        integer_member(w, o, *b.name, 0, 255);
    }
    integer_member(w, o, N::hex_word, 0, UINT32_MAX);
    for (const stop_byte& b : stop_bytes_after_word) {
        integer_member(w, o, *b.name, 0, 255);
    }
    property(w, o, N::alternatives);
    begin_list(w, N::alternatives.description, true);
    alternative_schema(w);
    end_array(w);
    end_object(w, o);
    end_choice(w, N::stop_map.description, true);
}

void stop_schema(writer& w) {
    object_schema o;
    begin_object(w, o, "A stop.", false);
    integer_member(w, o, N::index, 0, 31);
    integer_member(w, o, N::number, 1, 32);
    property(w, o, N::voice_class);
    begin_choice(w, "enum");
    for (const voice_class c : {voice_class::empty, voice_class::pm, voice_class::single,
                                voice_class::layer, voice_class::split}) {
        w.identifier_string(voice_class_key(c));
    }
    end_choice(w, N::voice_class.description, true);
    property(w, o, N::view);
    begin_choice(w, "enum");
    for (const voice_view v : stop_views) {
        w.identifier_string(view_word(v));
    }
    end_choice(w, N::view.description, true);
    property(w, o, N::voice);
    begin_choice(w, "oneOf");
    for (const voice_view v : stop_views) {
        voice_schema(w, v);
    }
    end_choice(w, N::voice.description, false);
    property(w, o, N::decoded);
    decoded_schema(w);
    property(w, o, N::panning);
    panning_schema(w);
    property(w, o, N::record_bytes);
    bytes_schema(w, L::voice_record_size, N::record_bytes.description, true);
    property(w, o, N::stop_map);
    stop_map_schema(w);
    end_object(w, o);
}

void section_schema(writer& w) {
    object_schema o;
    begin_object(w, o, "A keyboard section.", false);
    integer_member(w, o, N::index, 0, 7);
    integer_member(w, o, N::number, 1, 8);
    scalar_member(w, o, "string", N::name);
    property(w, o, N::keyboard);
    per_keyboard_schema(w, indices::section, N::keyboard);
    property(w, o, N::physical_keyboard);
    begin_choice(w, "oneOf");
    null_schema(w, "Sections 6 and 7 have no physical keyboard.");
    per_keyboard_schema(w, indices::keyboard, N::physical_keyboard);
    end_choice(w, N::physical_keyboard.description, true);
    property(w, o, N::stops);
    begin_array(w, L::stops_per_keyboard, N::stops.description, false);
    stop_schema(w);
    end_array(w);
    end_object(w, o);
}

void map_schema(writer& w) {
    begin_choice(w, "oneOf");
    null_schema(w, "No timbre map was given.");
    object_schema o;
    begin_object(w, o, "The timbre map as read.", true);
    integer_member(w, o, N::sections_read, 0, 8);
    property(w, o, N::section_names);
    begin_list(w, N::section_names.description, true);
    scalar(w, "string", "A section name.", true);
    end_array(w);
    property(w, o, N::stop_counts);
    begin_list(w, N::stop_counts.description, true);
    integer(w, 0, UINT32_MAX, "A stop count.", true);
    end_array(w);
    integer_member(w, o, N::next_orch_slot, 0, 255);
    property(w, o, N::messages);
    begin_list(w, N::messages.description, true);
    object_schema m;
    begin_object(w, m, "A message.", true);
    integer_member(w, m, N::line, 0, INT32_MAX);
    scalar_member(w, m, "boolean", N::error);
    scalar_member(w, m, "string", N::message_text);
    end_object(w, m);
    end_array(w);
    end_object(w, o);
    end_choice(w, "The timbre map, or null.", true);
}

void problems_schema(writer& w) {
    begin_list(w, N::problems.description, true);
    object_schema o;
    begin_object(w, o, "A problem.", true);
    scalar_member(w, o, "string", N::path);
    scalar_member(w, o, "integer", N::problem_value, true, "null");
    scalar_member(w, o, "string", N::reason);
    end_object(w, o);
    end_array(w);
}

// The provenance members, of a whole document and of a selected one alike.
void provenance_schema(writer& w, object_schema& top) {
    property(w, top, N::format);
    w.begin_object();
    w.key("const");
    w.number(format_number);
    description(w, N::format.description);
    read_only(w, true);
    w.end_object();
    scalar_member(w, top, "string", N::program);
    scalar_member(w, top, "string", N::version);
    property(w, top, N::model);
    object_schema model;
    begin_object(w, model, N::model.description, true);
    scalar_member(w, model, "string", N::file);
    integer_member(w, model, N::size, static_cast<std::int64_t>(model_size), INT64_MAX);
    property(w, model, N::sha256);
    w.begin_object();
    w.key("type");
    w.identifier_string("string");
    w.key("pattern");
    w.string("^[0-9a-f]{64}$");
    description(w, N::sha256.description);
    read_only(w, true);
    w.end_object();
    integer_member(w, model, N::bytes_after_model, 0, INT64_MAX);
    property(w, model, N::after_model);
    begin_choice(w, "oneOf");
    null_schema(w, "The document does not carry the bytes after the model.");
    begin_array(w, 0, model_tail_limit, "The bytes after the model.", false);
    integer(w, 0, 255, "A byte.", false);
    end_array(w);
    end_choice(w, N::after_model.description, false);
    end_object(w, model);
}

// A selected document: its provenance and its list of pointers, whatever
// else it holds.
void selection_schema(writer& w) {
    w.begin_object();
    typed(w, "object",
          "A selected document (organdump-json --select): partial, it holds the provenance, "
          "its selected list and the members at those pointers.",
          true);
    w.key("properties");
    w.begin_object();
    object_schema top;
    provenance_schema(w, top);
    property(w, top, N::selected);
    begin_list(w, N::selected.description, true);
    scalar(w, "string", "A JSON pointer given to --select.", true);
    w.key("minItems");
    w.number(1);
    w.end_object();
    w.end_object();
    w.key("required");
    w.begin_array();
    for (const std::string& k : top.keys) {
        w.string(k);
    }
    w.end_array();
    w.end_object();
}

} // namespace

void write_schema(writer& w) {
    w.begin_object();
    w.key("$schema");
    w.string("https://json-schema.org/draft/2020-12/schema");
    w.key("title");
    w.string("organdump-json document, format 3");
    w.key("description");
    w.string("A whole document, or, marked by its selected member, a selected one.");
    w.key("if");
    w.begin_object();
    w.key("required");
    w.begin_array();
    w.string(N::selected.key);
    w.end_array();
    w.end_object();
    w.key("then");
    selection_schema(w);
    w.key("else");
    w.begin_object();
    object_schema top;
    object_properties(w, top,
                      "Everything an organ model file holds, as organdump-json writes it. Members "
                      "marked readOnly are derived; the others, the source members, alone make "
                      "the model's 56616 bytes (and after_model the bytes after them).",
                      false);
    provenance_schema(w, top);
    property(w, top, N::files);
    object_schema files;
    begin_object(w, files, N::files.description, true);
    scalar_member(w, files, "string", N::timbres_dir, true, "null");
    scalar_member(w, files, "string", N::map_path, true, "null");
    end_object(w, files);
    property(w, top, N::header);
    header_schema(w);
    property(w, top, N::globals);
    globals_schema(w);
    property(w, top, N::sections);
    begin_array(w, L::keyboard_count, N::sections.description, false);
    section_schema(w);
    end_array(w);
    property(w, top, N::map_path);
    map_schema(w);
    property(w, top, N::problems);
    problems_schema(w);
    end_object(w, top);
    w.end_object();
}

} // namespace organdump::json
