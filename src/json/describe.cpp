// The export's two descriptions of itself, both from the catalogue: the
// layout document (where the bytes of every source member lie) and the JSON
// Schema of the document.
#include "json/describe.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/json_pointer.hpp"
#include "model/load.hpp"
#include "model/pointer.hpp"
#include "model/settings.hpp"
#include "output/json_schema.hpp"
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

// A header or global entry at its absolute offset; top is "header" or
// "globals".
member_place entry_place(const char* top, const catalogue_entry& e) {
    member_place m{.pointer = json_pointer::join(top, e.name),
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
    member_place m{.pointer = json_pointer::stop(k, s) + json_pointer::join("voice", e.name),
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
    member_place m{.pointer = json_pointer::stop(k, s) + json_pointer::join("panning", e.name),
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

// Where a stop's numbers start in its pointer: behind "/sections/".
constexpr std::size_t stop_numbers_at = [] {
    model_pointer_text t;
    json_pointer::append_section(t, 0);
    return t.size - 1;
}();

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
    const std::string stop = json_pointer::stop(0, 0);
    const std::size_t at_stop = member.find(stop);
    const std::string mark_text = std::to_string(mark);
    const std::size_t at_offset = member.find(mark_text);
    const std::size_t numbers = stop_numbers_at;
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
                write_place(w, {.pointer = json_pointer::join("header", "scope", f.name),
                                .offset = e.offset + f.byte,
                                .type = "bit",
                                .bit = static_cast<int>(f.bit)});
            }
            write_place(w, {.pointer = json_pointer::join("header", "scope_unnamed_bits"),
                            .offset = e.offset,
                            .type = "u8",
                            .shape = {e.rows},
                            .strides = {1},
                            .mask = 0});
            continue;
        }
        write_place(w, entry_place("header", e));
    }
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region != entry_region::per_stop) {
            write_place(w, entry_place("globals", e));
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
                json_pointer::stop(k, s).substr(stop_numbers_at); // "1/stops/4"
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

namespace S = schema;
using S::body;

// A member of an object schema whose value has no body.
void leaf_member(S::schema_writer& sw, std::string_view key, const S::head& h) {
    S::property(sw, key);
    S::leaf(sw, h);
}
// A member of an object schema of one type (derived unless said).
void typed_member(S::schema_writer& sw, unsigned types, const member_name& m, bool derived = true) {
    leaf_member(sw, m.key, S::typed(types, m.description, derived));
}
void integer_member(S::schema_writer& sw, const member_name& m, std::int64_t lo, std::int64_t hi) {
    leaf_member(sw, m.key, S::integer(lo, hi, m.description, true));
}
void null_schema(S::schema_writer& sw, std::string_view text) {
    S::leaf(sw, S::typed(S::t_null, text, false));
}
// An array of lo to hi bytes.
void bytes_schema(S::schema_writer& sw, std::size_t lo, std::size_t hi, std::string_view text,
                  bool derived) {
    const S::head a =
        S::array_of(static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi), text, derived);
    S::begin(sw, a, body::array);
    S::leaf(sw, S::integer(0, 255, "A byte.", derived));
    S::end(sw, a, body::array);
}
void bytes_schema(S::schema_writer& sw, std::size_t n, std::string_view text, bool derived) {
    bytes_schema(sw, n, n, text, derived);
}
// "oneOf" null, or the bytes after a text's zero or after the model.
void bytes_or_null(S::schema_writer& sw, std::string_view none, std::size_t lo, std::size_t hi,
                   std::string_view text, const member_name& m) {
    const S::head c = S::typed(0, m.description, false);
    S::begin(sw, c, body::one_of);
    null_schema(sw, none);
    bytes_schema(sw, lo, hi, text, false);
    S::end(sw, c, body::one_of);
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
void element_schema(S::schema_writer& sw, const catalogue_entry& e, std::string_view text) {
    const L::value_type_facts& type = L::facts_of(e.type);
    if (e.labels == nullptr) {
        S::leaf(sw, S::integer(type.least, type.greatest, text, false));
        return;
    }
    const S::head o = S::typed(S::t_object, text, false);
    S::begin(sw, o, body::object);
    leaf_member(sw, N::value.key,
                S::integer(type.least, type.greatest, N::value.description, false));
    S::property(sw, N::label.key);
    const S::head labels = S::typed(0, N::label.description, true);
    S::begin(sw, labels, body::enum_of);
    for (int i = 0; i < e.labels->count; ++i) {
        sw.w.string(e.labels->entries[i].text);
    }
    sw.w.null();
    S::end(sw, labels, body::enum_of);
    S::end(sw, o, body::object);
}
// An array schema of n elements of an entry.
void elements_schema(S::schema_writer& sw, const catalogue_entry& e, std::size_t n,
                     std::string_view text, bool derived, std::string_view element_text) {
    const S::head a =
        S::array_of(static_cast<std::int64_t>(n), static_cast<std::int64_t>(n), text, derived);
    S::begin(sw, a, body::array);
    element_schema(sw, e, element_text);
    S::end(sw, a, body::array);
}
std::string element_text(const catalogue_entry& e) {
    return std::string("An element of ") + e.name + ".";
}

void text_schema(S::schema_writer& sw, const catalogue_entry& e, const std::string& text) {
    const S::head o = S::typed(S::t_object, text, false);
    S::begin(sw, o, body::object);
    typed_member(sw, S::t_string, N::text, false);
    S::property(sw, N::after_zero.key);
    bytes_or_null(sw, "Every byte after the first zero is zero.", 1, e.rows - 1,
                  "The bytes after the first zero.", N::after_zero);
    S::property(sw, N::bytes.key);
    bytes_schema(sw, e.rows, N::bytes.description, true);
    S::end(sw, o, body::object);
}

// A header, global or voice entry as the export writes it.
void entry_schema(S::schema_writer& sw, const catalogue_entry& e, const char* where,
                  bool derived = false) {
    const std::string text = entry_text(e, where);
    if (e.kind == entry_kind::text) {
        text_schema(sw, e, text);
        return;
    }
    if (e.kind == entry_kind::unused) {
        bytes_schema(sw, e.rows, text, derived);
        return;
    }
    const std::size_t rows = e.region == entry_region::voice ? e.element_count() : e.rows;
    const std::size_t cols = e.region == entry_region::voice ? 1 : e.cols;
    if (rows == 1 && cols == 1) {
        element_schema(sw, e, text);
    } else if (cols == 1) {
        elements_schema(sw, e, rows, text, derived, element_text(e));
    } else {
        const S::head a = S::array_of(static_cast<std::int64_t>(rows),
                                      static_cast<std::int64_t>(rows), text, derived);
        S::begin(sw, a, body::array);
        elements_schema(sw, e, cols, "A row of " + std::string(e.name) + ".", derived,
                        element_text(e));
        S::end(sw, a, body::array);
    }
}

void header_schema(S::schema_writer& sw) {
    const S::head o = S::typed(S::t_object, N::header.description, false);
    S::begin(sw, o, body::object);
    for (const catalogue_entry& e : L::header_entries) {
        S::property(sw, e.name);
        const bool scope_bytes = e.offset == L::scope_bits.offset;
        entry_schema(sw, e, "offset ", scope_bytes);
    }
    leaf_member(sw, N::header_version.key,
                S::integer(0, 0xFFFFFF, N::header_version.description, true));
    S::property(sw, N::scope.key);
    const S::head flags = S::typed(S::t_object, N::scope.description, false);
    S::begin(sw, flags, body::object);
    for (const scope_flag& f : scope_flags) {
        const std::string text =
            "Bit " + std::to_string(f.bit) + " of scope byte " + std::to_string(f.byte) + ".";
        leaf_member(sw, f.name, S::typed(S::t_boolean, text, false));
    }
    S::end(sw, flags, body::object);
    S::property(sw, N::scope_unnamed_bits.key);
    bytes_schema(sw, L::scope_bits.rows, N::scope_unnamed_bits.description, false);
    S::end(sw, o, body::object);
}

void globals_schema(S::schema_writer& sw) {
    const S::head o = S::typed(S::t_object, N::globals.description, false);
    S::begin(sw, o, body::object);
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region == entry_region::per_stop) {
            continue;
        }
        S::property(sw, e.name);
        entry_schema(sw, e, "offset ");
    }
    S::end(sw, o, body::object);
}

// The per-keyboard view of the global arrays whose indices naming names.
void per_keyboard_schema(S::schema_writer& sw, indices naming, const member_name& m) {
    const S::head o = S::typed(S::t_object, m.description, true);
    S::begin(sw, o, body::object);
    for (const catalogue_entry& e : L::global_entries) {
        if (!per_keyboard_entry(e, naming)) {
            continue;
        }
        S::property(sw, e.name);
        const std::string text = std::string("Element k of globals/") + e.name + ".";
        if (e.cols == 1) {
            element_schema(sw, e, text);
        } else {
            elements_schema(sw, e, e.cols, text, true, element_text(e));
        }
    }
    S::end(sw, o, body::object);
}

void voice_schema(S::schema_writer& sw, voice_view view) {
    const std::string text =
        std::string(N::voice.description) + " The " + view_word(view) + " reading.";
    const S::head o = S::typed(S::t_object, text, false);
    S::begin(sw, o, body::object);
    for (const catalogue_entry& e : L::voice_entries) {
        if (in_view(e, view)) {
            S::property(sw, e.name);
            entry_schema(sw, e, "record offset ");
        }
    }
    S::end(sw, o, body::object);
}

void panning_schema(S::schema_writer& sw) {
    const S::head o = S::typed(S::t_object, N::panning.description, false);
    S::begin(sw, o, body::object);
    for (const catalogue_entry& e : L::global_entries) {
        if (e.region != entry_region::per_stop) {
            continue;
        }
        S::property(sw, e.name);
        const std::string text = entry_text(e, "offset ") + " The stop's element.";
        if (e.cols == 1) {
            element_schema(sw, e, text);
        } else {
            elements_schema(sw, e, e.rows, text, false,
                            "The stop's element on one external output.");
        }
    }
    S::end(sw, o, body::object);
}

void decoded_schema(S::schema_writer& sw) {
    const S::head o = S::typed(S::t_object, N::decoded.description, true);
    S::begin(sw, o, body::object);
    S::property(sw, N::program_numbers.key);
    const S::head programs = S::array_of(2, 2, N::program_numbers.description, true);
    S::begin(sw, programs, body::array);
    S::leaf(sw, S::integer(0, 127, "A program number.", true));
    S::end(sw, programs, body::array);
    for (const member_name* m :
         {&N::note_range_from, &N::note_range_to, &N::swl_range_from, &N::swl_range_to}) {
        integer_member(sw, *m, -128 + 0, 127 + 30);
    }
    S::end(sw, o, body::object);
}

// An enum of words, and null if said.
template <typename List, typename Word>
void words_member(S::schema_writer& sw, const member_name& m, const List& list, Word word,
                  bool or_null) {
    S::property(sw, m.key);
    const S::head h = S::typed(0, m.description, true);
    S::begin(sw, h, body::enum_of);
    for (const auto& item : list) {
        sw.w.identifier_string(word(item));
    }
    if (or_null) {
        sw.w.null();
    }
    S::end(sw, h, body::enum_of);
}

void alternative_schema(S::schema_writer& sw) {
    const S::head o = S::typed(S::t_object, "An alternative voice.", true);
    S::begin(sw, o, body::object);
    typed_member(sw, S::t_string, N::short_name);
    typed_member(sw, S::t_string, N::file_name);
    integer_member(sw, N::timbre_id, 0, UINT32_MAX);
    integer_member(sw, N::timbre_class, 0, 255);
    words_member(
        sw, N::file_state, file_state_words, [](const file_state_word& s) { return s.word; }, true);
    integer_member(sw, N::timbre_type, 0, 255);
    S::property(sw, N::timbre_info.key);
    bytes_schema(sw, 12, N::timbre_info.description, true);
    integer_member(sw, N::param_20, 0, 255);
    integer_member(sw, N::param_28_class, 0, 255);
    S::property(sw, N::type2_data.key);
    bytes_schema(sw, 72, N::type2_data.description, true);
    S::end(sw, o, body::object);
}

void stop_map_schema(S::schema_writer& sw) {
    const S::head c = S::typed(0, N::stop_map.description, true);
    S::begin(sw, c, body::one_of);
    null_schema(sw, "A slot the map does not name, or no map.");
    const S::head o = S::typed(S::t_object, "The map's stop.", true);
    S::begin(sw, o, body::object);
    typed_member(sw, S::t_string, N::short_name);
    typed_member(sw, S::t_string, N::long_name);
    typed_member(sw, S::t_string, N::tag_char);
    for (const stop_byte& b : stop_bytes_before_word) {
        integer_member(sw, *b.name, 0, 255);
    }
    integer_member(sw, N::hex_word, 0, UINT32_MAX);
    for (const stop_byte& b : stop_bytes_after_word) {
        integer_member(sw, *b.name, 0, 255);
    }
    S::property(sw, N::alternatives.key);
    const S::head list = S::typed(S::t_array, N::alternatives.description, true);
    S::begin(sw, list, body::array);
    alternative_schema(sw);
    S::end(sw, list, body::array);
    S::end(sw, o, body::object);
    S::end(sw, c, body::one_of);
}

void stop_schema(S::schema_writer& sw) {
    const S::head o = S::typed(S::t_object, "A stop.", false);
    S::begin(sw, o, body::object);
    integer_member(sw, N::index, 0, 31);
    integer_member(sw, N::number, 1, 32);
    const voice_class classes[] = {voice_class::empty, voice_class::pm, voice_class::single,
                                   voice_class::layer, voice_class::split};
    words_member(sw, N::voice_class, classes, voice_class_key, false);
    words_member(sw, N::view, stop_views, view_word, false);
    S::property(sw, N::voice.key);
    const S::head voices = S::typed(0, N::voice.description, false);
    S::begin(sw, voices, body::one_of);
    for (const voice_view v : stop_views) {
        voice_schema(sw, v);
    }
    S::end(sw, voices, body::one_of);
    S::property(sw, N::decoded.key);
    decoded_schema(sw);
    S::property(sw, N::panning.key);
    panning_schema(sw);
    S::property(sw, N::record_bytes.key);
    bytes_schema(sw, L::voice_record_size, N::record_bytes.description, true);
    S::property(sw, N::stop_map.key);
    stop_map_schema(sw);
    S::end(sw, o, body::object);
}

void section_schema(S::schema_writer& sw) {
    const S::head o = S::typed(S::t_object, "A keyboard section.", false);
    S::begin(sw, o, body::object);
    integer_member(sw, N::index, 0, 7);
    integer_member(sw, N::number, 1, 8);
    typed_member(sw, S::t_string, N::name);
    S::property(sw, N::keyboard.key);
    per_keyboard_schema(sw, indices::section, N::keyboard);
    S::property(sw, N::physical_keyboard.key);
    const S::head c = S::typed(0, N::physical_keyboard.description, true);
    S::begin(sw, c, body::one_of);
    null_schema(sw, "Sections 6 and 7 have no physical keyboard.");
    per_keyboard_schema(sw, indices::keyboard, N::physical_keyboard);
    S::end(sw, c, body::one_of);
    S::property(sw, N::stops.key);
    const S::head stops =
        S::array_of(L::stops_per_keyboard, L::stops_per_keyboard, N::stops.description, false);
    S::begin(sw, stops, body::array);
    stop_schema(sw);
    S::end(sw, stops, body::array);
    S::end(sw, o, body::object);
}

// A derived list of any length of one leaf.
void list_member(S::schema_writer& sw, const member_name& m, const S::head& item) {
    S::property(sw, m.key);
    const S::head list = S::typed(S::t_array, m.description, true);
    S::begin(sw, list, body::array);
    S::leaf(sw, item);
    S::end(sw, list, body::array);
}

void map_schema(S::schema_writer& sw) {
    const S::head c = S::typed(0, "The timbre map, or null.", true);
    S::begin(sw, c, body::one_of);
    null_schema(sw, "No timbre map was given.");
    const S::head o = S::typed(S::t_object, "The timbre map as read.", true);
    S::begin(sw, o, body::object);
    integer_member(sw, N::sections_read, 0, 8);
    list_member(sw, N::section_names, S::typed(S::t_string, "A section name.", true));
    list_member(sw, N::stop_counts, S::integer(0, UINT32_MAX, "A stop count.", true));
    integer_member(sw, N::next_orch_slot, 0, 255);
    S::property(sw, N::messages.key);
    const S::head list = S::typed(S::t_array, N::messages.description, true);
    S::begin(sw, list, body::array);
    const S::head m = S::typed(S::t_object, "A message.", true);
    S::begin(sw, m, body::object);
    integer_member(sw, N::line, 0, INT32_MAX);
    typed_member(sw, S::t_boolean, N::error);
    typed_member(sw, S::t_string, N::message_text);
    S::end(sw, m, body::object);
    S::end(sw, list, body::array);
    S::end(sw, o, body::object);
    S::end(sw, c, body::one_of);
}

void problems_schema(S::schema_writer& sw) {
    const S::head list = S::typed(S::t_array, N::problems.description, true);
    S::begin(sw, list, body::array);
    const S::head o = S::typed(S::t_object, "A problem.", true);
    S::begin(sw, o, body::object);
    typed_member(sw, S::t_string, N::path);
    typed_member(sw, S::t_integer | S::t_null, N::problem_value);
    typed_member(sw, S::t_string, N::reason);
    S::end(sw, o, body::object);
    S::end(sw, list, body::array);
}

// The provenance members, of a whole document and of a selected one alike.
void provenance_schema(S::schema_writer& sw) {
    leaf_member(
        sw, N::format.key,
        {.description = N::format.description, .read_only = true, .const_number = format_number});
    typed_member(sw, S::t_string, N::program);
    typed_member(sw, S::t_string, N::version);
    S::property(sw, N::model.key);
    const S::head model = S::typed(S::t_object, N::model.description, true);
    S::begin(sw, model, body::object);
    typed_member(sw, S::t_string, N::file);
    integer_member(sw, N::size, static_cast<std::int64_t>(model_size), INT64_MAX);
    leaf_member(sw, N::sha256.key,
                {.types = S::t_string,
                 .description = N::sha256.description,
                 .read_only = true,
                 .pattern = "^[0-9a-f]{64}$"});
    integer_member(sw, N::bytes_after_model, 0, INT64_MAX);
    S::property(sw, N::after_model.key);
    bytes_or_null(sw, "The document does not carry the bytes after the model.", 0, model_tail_limit,
                  "The bytes after the model.", N::after_model);
    S::end(sw, model, body::object);
}

// A selected document: its provenance and its list of pointers, whatever
// else it holds.
void selection_schema(S::schema_writer& sw) {
    const S::head o =
        S::typed(S::t_object,
                 "A selected document (organdump-json --select): partial, it holds the provenance, "
                 "its selected list and the members at those pointers.",
                 true);
    S::begin(sw, o, body::open_object);
    provenance_schema(sw);
    S::property(sw, N::selected.key);
    const S::head list = {.types = S::t_array,
                          .description = N::selected.description,
                          .read_only = true,
                          .min_items = 1,
                          .counts_after_items = true};
    S::begin(sw, list, body::array);
    S::leaf(sw, S::typed(S::t_string, "A JSON pointer given to --select.", true));
    S::end(sw, list, body::array);
    S::end(sw, o, body::open_object);
}

} // namespace

void write_schema(writer& w) {
    S::schema_writer sw{w, S::export_style};
    S::begin_document(sw, {}, "organdump-json document, format 3");
    const S::head root = {
        .description = "A whole document, or, marked by its selected member, a selected one.",
        .marker = N::selected.key};
    S::begin_root(sw, root, body::if_then_else);
    S::then_schema(sw);
    selection_schema(sw);
    S::else_schema(sw);
    const S::head whole =
        S::typed(S::t_object,
                 "Everything an organ model file holds, as organdump-json writes it. Members "
                 "marked readOnly are derived; the others, the source members, alone make "
                 "the model's 56616 bytes (and after_model the bytes after them).",
                 false);
    S::begin(sw, whole, body::object);
    provenance_schema(sw);
    S::property(sw, N::files.key);
    const S::head files = S::typed(S::t_object, N::files.description, true);
    S::begin(sw, files, body::object);
    typed_member(sw, S::t_string | S::t_null, N::timbres_dir);
    typed_member(sw, S::t_string | S::t_null, N::map_path);
    S::end(sw, files, body::object);
    S::property(sw, N::header.key);
    header_schema(sw);
    S::property(sw, N::globals.key);
    globals_schema(sw);
    S::property(sw, N::sections.key);
    const S::head sections =
        S::array_of(L::keyboard_count, L::keyboard_count, N::sections.description, false);
    S::begin(sw, sections, body::array);
    section_schema(sw);
    S::end(sw, sections, body::array);
    S::property(sw, N::map_path.key);
    map_schema(sw);
    S::property(sw, N::problems.key);
    problems_schema(sw);
    S::end(sw, whole, body::object);
    S::end_root(sw, root, body::if_then_else);
    S::end_document(sw);
}

} // namespace organdump::json
