// The export's two descriptions of itself, both walks of the document's
// description (model/document.hpp) with the catalogue's entries at its
// leaves: the layout document (where the bytes of every source member lie)
// and the JSON Schema of the document.
#include "json/describe.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"
#include "model/load.hpp"
#include "model/settings.hpp"
#include "output/json_schema.hpp"
#include "project_version.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::json {
namespace {

namespace L = layout;

// The unit of a stored value from the field's properties: its name, the
// scale of one stored unit and what is added after scaling; none for a
// plain number.
struct unit_of_value {
    // A null name means no unit at all: write_place then writes null for it and entry_text leaves
    // the unit phrase out.
    const char* name = nullptr;
    // Kept as text so that a fraction such as 0.1 reaches the output exactly as spelled here.
    std::string scale = "1"; // a JSON number
    int added = 0;
};
// Only a quantity carries its own unit in the properties. Tenths and pitch share a fixed one: a
// stored 25 means 2.5 cent. The switch lists the plain meanings one by one instead of using a
// default, so a new meaning has to be placed here deliberately; one that is not falls through to
// the empty unit.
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
    int mask = -1; // 0 for the scope's unnamed bits (its masks are written), else -1
};

// Counts the bytes from the first element's start to the last element's end, gaps between elements
// included. With shape {3}, strides {100} and 2-byte elements the last element starts 200 bytes
// in, so the result is 202. A single value skips the loop and gives its element size. Every
// dimension must be at least 1, because the subtraction is unsigned.
std::size_t extent(const member_place& m) {
    std::size_t last = m.offset;
    for (std::size_t d = 0; d < m.shape.size(); ++d) {
        last += (m.shape[d] - 1) * m.strides[d];
    }
    return last + m.element_size - m.offset;
}

// An empty list comes out as an empty array, so a single value has the shape [] and not null.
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

// Text and unused entries are named by their kind, and only a value entry by its storage type. The
// layout and the schema's descriptions both take the word from here, so they agree.
const char* kind_type(const catalogue_entry& e) {
    return e.kind == entry_kind::text     ? "text"
           : e.kind == entry_kind::unused ? "bytes"
                                          : L::facts_of(e.type).name;
}

// A header or global entry at its absolute offset.
member_place entry_place(std::string pointer, const catalogue_entry& e) {
    member_place m{.pointer = std::move(pointer),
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
member_place voice_place(std::string pointer, const catalogue_entry& e, int k, int s) {
    member_place m{.pointer = std::move(pointer),
                   .offset = voice_element_offset(e, k, s),
                   .type = kind_type(e),
                   .element_size = e.element_size,
                   .entry = &e,
                   .view = doc::view_word(e.view)};
    if (e.kind == entry_kind::unused || e.element_count() != 1) {
        m.shape = {e.rows};
        m.strides = {e.kind == entry_kind::unused ? 1 : e.row_stride};
    }
    return m;
}

// The member of per-stop entry e in stop (k, s).
member_place per_stop_place(std::string pointer, const catalogue_entry& e, int k, int s) {
    member_place m{.pointer = std::move(pointer),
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

// The offset of element 0 of entry e of list `from` in stop (k, s).
std::size_t stop_offset(const catalogue_entry& e, doc::list from, int k, int s) {
    return from == doc::list::voice ? voice_element_offset(e, k, s)
                                    : per_stop_element_offset(e, 0, k, s);
}

// How deep the source arrays nest: the stops in the sections. The places
// under them are a stop's, found by its section and its stop.
constexpr int source_arrays(const doc::node& n) {
    int deepest = 0;
    for (const doc::member* m : n.members) {
        if (doc::is_source(*m)) {
            const int d = source_arrays(m->value);
            deepest = d > deepest ? d : deepest;
        }
    }
    for (const doc::node* c : n.choices) {
        const int d = source_arrays(*c);
        deepest = d > deepest ? d : deepest;
    }
    if (n.kind == doc::shape::array && n.items != nullptr) {
        deepest = source_arrays(*n.items) + 1;
    }
    return deepest;
}
static_assert(source_arrays(doc::whole) == 2, "a stop's places are found by (section, stop)");

// A member that every stop has, as write_place writes it after another
// member, cut into what is the same for every stop: the separator and the
// text up to the pointer's first index ("/sections" before "/1/stops/4"),
// the rest of the pointer after its last index up to the offset's digits,
// and everything after them.
struct stop_member_text {
    std::string head;
    std::string middle;
    std::string tail;
    const catalogue_entry* entry;
    doc::list from; // voice or per_stop
};

// The walk of the description's source members for their places. Above
// the arrays (the header, the globals) each place is written as it is
// found; under them (a stop's members) each is made once, for stop (0, 0),
// and cut where a stop's numbers and its offset go; when the outer array
// ends, every stop's are written, what lies between the offset of one
// member and the numbers of the next copied at once.
struct layout_walk {
    writer& w;
    std::string pointer = {};     // the node's
    int arrays = 0;               // the arrays entered
    std::size_t index_at[2] = {}; // where their indices ("/0") stand in the pointer
    int counts[2] = {};
    std::string between = {}; // the pointer's text between the two indices ("/stops")
    std::vector<stop_member_text> texts = {};
};

stop_member_text cut_member(const layout_walk& lw, member_place m, const catalogue_entry& e,
                            doc::list from) {
    // Written between two nulls, at the depth of the document's members,
    // with an offset that nothing else in the member spells.
    constexpr std::size_t mark = 999999999;
    m.offset = mark;
    writer t(lw.w.indented());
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
    const std::size_t at = member.find(m.pointer);
    const std::size_t numbers = at + lw.index_at[0];
    const std::size_t after_numbers = at + lw.index_at[1] + 2; // after the last index, "/0"
    const std::string mark_text = std::to_string(mark);
    const std::size_t at_offset = member.find(mark_text);
    return {std::string(member.substr(0, numbers)),
            std::string(member.substr(after_numbers, at_offset - after_numbers)),
            std::string(member.substr(at_offset + mark_text.size())), &e, from};
}

// Every stop's members, stop by stop.
void write_stops(layout_walk& lw) {
    std::vector<stop_member_text>& texts = lw.texts;
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        texts[i].head = texts[i - 1].tail + texts[i].head;
    }
    writer& w = lw.w;
    std::string stop_numbers; // "/1/stops/4"
    for (int k = 0; k < lw.counts[0]; ++k) {
        for (int s = 0; s < lw.counts[1]; ++s) {
            stop_numbers.clear();
            json_pointer::append_index(stop_numbers, static_cast<std::size_t>(k));
            stop_numbers += lw.between;
            json_pointer::append_index(stop_numbers, static_cast<std::size_t>(s));
            for (const stop_member_text& t : texts) {
                const std::size_t offset = stop_offset(*t.entry, t.from, k, s);
                char digits[24];
                const char* last = std::to_chars(digits, digits + sizeof digits, offset).ptr;
                w.written(t.head);
                w.written(stop_numbers);
                w.written(t.middle);
                w.written(std::string_view(digits, static_cast<std::size_t>(last - digits)));
            }
            w.written(texts.back().tail);
        }
    }
    texts.clear();
}

void node_places(layout_walk& lw, const doc::node& n, const catalogue_entry* stands_for);

// The places of member m, a source; stands_for is the derived entry whose
// bytes it sets, if any.
void member_places(layout_walk& lw, const doc::member& m, const catalogue_entry* stands_for) {
    const std::size_t size = lw.pointer.size();
    json_pointer::append_token(lw.pointer, m.key);
    node_places(lw, m.value, stands_for);
    lw.pointer.resize(size);
}

// The place of entry e of an entries node's list.
void entry_places(layout_walk& lw, const catalogue_entry& e, doc::list from) {
    std::string pointer = lw.pointer;
    json_pointer::append_token(pointer, e.name);
    if (from != doc::list::voice && from != doc::list::per_stop) {
        write_place(lw.w, entry_place(std::move(pointer), e));
        return;
    }
    const member_place m = from == doc::list::voice ? voice_place(std::move(pointer), e, 0, 0)
                                                    : per_stop_place(std::move(pointer), e, 0, 0);
    lw.texts.push_back(cut_member(lw, m, e, from));
}

// The entries of list n, in their list's order. In an object that holds
// fixed source members beside its entries (the header), those members set
// the one derived entry (the scope bytes) and their places stand in its.
void list_places(layout_walk& lw, const doc::node& n, const doc::node* object) {
    for (const catalogue_entry& e : doc::catalogue_of(n.from)) {
        if (!doc::lists(n, e)) {
            continue;
        }
        if (object != nullptr && doc::set_by_scope(e)) {
            for (const doc::member* m : object->members) {
                if (!m->key.empty() && doc::is_source(*m)) {
                    member_places(lw, *m, &e);
                }
            }
            continue;
        }
        entry_places(lw, e, n.from);
    }
}

void node_places(layout_walk& lw, const doc::node& n, const catalogue_entry* stands_for) {
    switch (n.kind) {
    case doc::shape::object: {
        const doc::member* spliced = nullptr;
        for (const doc::member* m : n.members) {
            spliced = m->key.empty() ? m : spliced;
        }
        for (const doc::member* m : n.members) {
            if (!doc::is_source(*m)) {
                continue;
            }
            if (m == spliced) {
                list_places(lw, m->value, &n);
            } else if (spliced == nullptr) {
                member_places(lw, *m, nullptr);
            }
        }
        return;
    }
    case doc::shape::entries:
        list_places(lw, n, nullptr);
        return;
    case doc::shape::choice:
        // The readings of one record: every entry that one of them lists,
        // once, in the list's order.
        for (const catalogue_entry& e : doc::catalogue_of(n.choices[0]->from)) {
            if (std::any_of(n.choices.begin(), n.choices.end(),
                            [&e](const doc::node* c) { return doc::lists(*c, e); })) {
                entry_places(lw, e, n.choices[0]->from);
            }
        }
        return;
    case doc::shape::array: {
        const std::size_t size = lw.pointer.size();
        const int level = lw.arrays++;
        lw.index_at[level] = lw.pointer.size();
        lw.counts[level] = static_cast<int>(n.lo);
        json_pointer::append_index(lw.pointer, 0);
        if (level == 1) {
            lw.between = lw.pointer.substr(lw.index_at[0] + 2, lw.index_at[1] - lw.index_at[0] - 2);
        }
        node_places(lw, *n.items, nullptr);
        lw.pointer.resize(size);
        if (--lw.arrays == 0 && !lw.texts.empty()) {
            write_stops(lw);
        }
        return;
    }
    case doc::shape::scope_flags:
    case doc::shape::bytes:
        if (stands_for == nullptr) {
            return; // no model bytes of their own
        }
        if (n.kind == doc::shape::bytes) {
            // The scope bytes' bits that carry no flag.
            write_place(lw.w, {.pointer = lw.pointer,
                               .offset = stands_for->offset,
                               .type = L::facts_of(stands_for->type).name,
                               .shape = {static_cast<std::size_t>(n.lo)},
                               .strides = {1},
                               .mask = 0});
            return;
        }
        // A flag for each named bit of the scope bytes.
        for (const scope_flag& f : scope_flags) {
            std::string pointer = lw.pointer;
            json_pointer::append_token(pointer, f.name);
            write_place(lw.w, {.pointer = std::move(pointer),
                               .offset = stands_for->offset + f.byte,
                               .type = "bit",
                               .bit = static_cast<int>(f.bit)});
        }
        return;
    case doc::shape::constant:
    case doc::shape::integer:
    case doc::shape::string:
    case doc::shape::boolean:
    case doc::shape::words:
    case doc::shape::null:
    case doc::shape::label:
    case doc::shape::typed:
    case doc::shape::catalogue:
        return;
    }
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
    layout_walk lw{w};
    node_places(lw, doc::whole, nullptr);
    w.end_array();
    w.end_object();
}

// ---- The schema --------------------------------------------------------------

namespace {

namespace S = schema;
using S::body;

// A node's readOnly: whether it is no source. A null alternative is
// written without.
bool read_only(const doc::node& n) {
    return n.kind != doc::shape::null && n.r != doc::role::source;
}

// An array of lo to hi bytes.
void bytes_schema(S::schema_writer& sw, std::int64_t lo, std::int64_t hi, std::string_view text,
                  bool derived) {
    const S::head a = S::array_of(lo, hi, text, derived);
    S::begin(sw, a, body::array);
    S::leaf(sw, S::integer(0, 255, "A byte.", derived));
    S::end(sw, a, body::array);
}
void bytes_schema(S::schema_writer& sw, std::size_t n, std::string_view text, bool derived) {
    bytes_schema(sw, static_cast<std::int64_t>(n), static_cast<std::int64_t>(n), text, derived);
}

// What an entry's description says: its type, shape, offset, unit, table.
std::string entry_text(const catalogue_entry& e, const char* where) {
    // An unlabelled u8 entry "gain" in tenths, with 8 rows, 3 columns and offset 40, gives "gain:
    // u8, 8 x 3 elements, at offset 40; unit cent, scale 0.1." The text in where must end in a
    // blank, as the number follows it directly.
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

void node_schema(S::schema_writer& sw, const doc::node& n, std::string_view text,
                 const catalogue_entry* e);

// One element of a value entry: a number in its type's range, or for a
// labelled entry a labelled value with the table's labels.
void element_schema(S::schema_writer& sw, const catalogue_entry& e, std::string_view text) {
    if (e.labels != nullptr) {
        node_schema(sw, doc::labelled_value, text, &e);
        return;
    }
    const L::value_type_facts& type = L::facts_of(e.type);
    S::leaf(sw, S::integer(type.least, type.greatest, text, false));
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

// A header, global or voice entry as the export writes it.
void entry_schema(S::schema_writer& sw, const catalogue_entry& e, const char* where,
                  bool derived = false) {
    const std::string text = entry_text(e, where);
    if (e.kind == entry_kind::text) {
        node_schema(sw, doc::text_value, text, &e);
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

// A stop's element of a per-stop array.
void per_stop_schema(S::schema_writer& sw, const catalogue_entry& e) {
    const std::string text = entry_text(e, "offset ") + " The stop's element.";
    if (e.cols == 1) {
        element_schema(sw, e, text);
    } else {
        elements_schema(sw, e, e.rows, text, false, "The stop's element on one external output.");
    }
}

// Element k of a global array, in a section's view of them.
void view_schema(S::schema_writer& sw, const catalogue_entry& e, bool derived) {
    std::string text = "Element k of ";
    text += doc::globals.key;
    text += '/';
    text += e.name;
    text += '.';
    if (e.cols == 1) {
        element_schema(sw, e, text);
    } else {
        elements_schema(sw, e, e.cols, text, derived, element_text(e));
    }
}

// The entries of an entries node's list, each a member.
void entries_schema(S::schema_writer& sw, const doc::node& n) {
    for (const catalogue_entry& e : doc::catalogue_of(n.from)) {
        if (!doc::lists(n, e)) {
            continue;
        }
        S::property(sw, e.name);
        switch (n.from) {
        case doc::list::header:
            entry_schema(sw, e, "offset ", doc::set_by_scope(e));
            break;
        case doc::list::voice:
            entry_schema(sw, e, "record offset ");
            break;
        case doc::list::per_stop:
            per_stop_schema(sw, e);
            break;
        case doc::list::section_view:
        case doc::list::keyboard_view:
            view_schema(sw, e, read_only(n));
            break;
        case doc::list::globals:
        case doc::list::none:
            entry_schema(sw, e, "offset ");
            break;
        }
    }
}

// An object's members, the entries of a list spliced in; a member only in
// a selected document is left out.
void members_schema(S::schema_writer& sw, const doc::node& n, const catalogue_entry* e) {
    for (const doc::member* m : n.members) {
        if (m->only_selected) {
            continue;
        }
        if (m->key.empty()) {
            entries_schema(sw, m->value);
            continue;
        }
        S::property(sw, m->key);
        node_schema(sw, m->value, m->value.description, e);
    }
}

// The counts of an array or bytes node: fixed, or the entry's (e); -1 for
// none.
struct counts {
    std::int64_t lo;
    std::int64_t hi;
};
counts counts_of(const doc::node& n, const catalogue_entry* e) {
    switch (n.counted) {
    case doc::count::width:
        return {static_cast<std::int64_t>(e->rows), static_cast<std::int64_t>(e->rows)};
    case doc::count::width_less_one:
        return {1, static_cast<std::int64_t>(e->rows) - 1};
    case doc::count::fixed:
        break;
    }
    return {n.lo == doc::no_bound ? -1 : n.lo, n.hi == doc::no_bound ? -1 : n.hi};
}

// Node n, described by text; e is the catalogue entry whose value it is, if
// any.
void node_schema(S::schema_writer& sw, const doc::node& n, std::string_view text,
                 const catalogue_entry* e) {
    const bool ro = read_only(n);
    switch (n.kind) {
    case doc::shape::object: {
        const S::head o = S::typed(S::t_object, text, ro);
        S::begin(sw, o, body::object);
        members_schema(sw, n, e);
        S::end(sw, o, body::object);
        return;
    }
    case doc::shape::entries: {
        std::string t(text);
        if (n.from == doc::list::voice) {
            t += " The ";
            t += doc::view_word(n.view);
            t += " reading.";
        }
        const S::head o = S::typed(S::t_object, t, ro);
        S::begin(sw, o, body::object);
        entries_schema(sw, n);
        S::end(sw, o, body::object);
        return;
    }
    case doc::shape::scope_flags: {
        const S::head o = S::typed(S::t_object, text, ro);
        S::begin(sw, o, body::object);
        for (const scope_flag& f : scope_flags) {
            const std::string bit =
                "Bit " + std::to_string(f.bit) + " of scope byte " + std::to_string(f.byte) + ".";
            S::property(sw, f.name);
            S::leaf(sw, S::typed(S::t_boolean, bit, ro));
        }
        S::end(sw, o, body::object);
        return;
    }
    case doc::shape::array: {
        const counts c = counts_of(n, e);
        S::head a = S::array_of(c.lo, c.hi, text, ro);
        // An array of no greatest count (the selected pointers) says its
        // least after its items.
        a.counts_after_items = n.hi == doc::no_bound;
        S::begin(sw, a, body::array);
        node_schema(sw, *n.items, n.items->description, e);
        S::end(sw, a, body::array);
        return;
    }
    case doc::shape::choice: {
        const S::head c = S::typed(0, text, ro);
        S::begin(sw, c, body::one_of);
        for (const doc::node* alternative : n.choices) {
            node_schema(sw, *alternative, alternative->description, e);
        }
        S::end(sw, c, body::one_of);
        return;
    }
    case doc::shape::constant:
        S::leaf(sw, {.description = text, .read_only = ro, .const_number = n.const_number});
        return;
    case doc::shape::integer: {
        S::head h = S::integer(n.lo, n.hi, text, ro);
        h.types |= n.nullable ? S::t_null : 0;
        S::leaf(sw, h);
        return;
    }
    case doc::shape::string: {
        S::head h = S::typed(S::t_string | (n.nullable ? S::t_null : 0), text, ro);
        h.pattern = n.pattern;
        S::leaf(sw, h);
        return;
    }
    case doc::shape::boolean:
        S::leaf(sw, S::typed(S::t_boolean, text, ro));
        return;
    case doc::shape::bytes: {
        const counts c = counts_of(n, e);
        bytes_schema(sw, c.lo, c.hi, text, ro);
        return;
    }
    case doc::shape::words: {
        const S::head h = S::typed(0, text, ro);
        S::begin(sw, h, body::enum_of);
        for (const char* word : n.words) {
            sw.w.identifier_string(word);
        }
        if (n.nullable) {
            sw.w.null();
        }
        S::end(sw, h, body::enum_of);
        return;
    }
    case doc::shape::null:
        S::leaf(sw, S::typed(S::t_null, text, false));
        return;
    case doc::shape::label: {
        // One of the texts of the entry's table, or null.
        const S::head h = S::typed(0, text, ro);
        S::begin(sw, h, body::enum_of);
        for (int i = 0; i < e->labels->count; ++i) {
            sw.w.string(e->labels->entries[i].text);
        }
        sw.w.null();
        S::end(sw, h, body::enum_of);
        return;
    }
    case doc::shape::typed: {
        const L::value_type_facts& type = L::facts_of(e->type);
        S::leaf(sw, S::integer(type.least, type.greatest, text, ro));
        return;
    }
    case doc::shape::catalogue:
        element_schema(sw, *e, text);
        return;
    }
}

} // namespace

void write_schema(writer& w) {
    S::schema_writer sw{w, S::export_style};
    S::begin_document(sw, {},
                      "organdump-json document, format " + std::to_string(doc::format_number));
    // A whole document, or, when it holds the member only a selected one
    // does, a selected document: open, beside its members, to those at its
    // pointers.
    const doc::node& selected = doc::selected_document;
    const S::head root = {.description = doc::either_document,
                          .marker = selected.members.back()->key};
    S::begin_root(sw, root, body::if_then_else);
    S::then_schema(sw);
    const S::head partial = S::typed(S::t_object, selected.description, read_only(selected));
    S::begin(sw, partial, body::open_object);
    for (const doc::member* m : selected.members) {
        S::property(sw, m->key);
        node_schema(sw, m->value, m->value.description, nullptr);
    }
    S::end(sw, partial, body::open_object);
    S::else_schema(sw);
    node_schema(sw, doc::whole, doc::whole.description, nullptr);
    S::end_root(sw, root, body::if_then_else);
    S::end_document(sw);
}

} // namespace organdump::json
