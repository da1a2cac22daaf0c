#include "edit/import_stream.hpp"

#include "edit/json_cursor.hpp"
#include "edit/json_tree.hpp"
#include "edit/json_values.hpp"
#include "edit/store.hpp"
#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"
#include "model/pointer_resolve.hpp"
#include "output/text_policy.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::edit {
namespace {

namespace L = layout;
using pointer::target;
using pointer::target_kind;
namespace P = json_pointer;

// The document is read as its description (model/document.hpp) gives it:
// every object by one reader (object_reading and next_member), whether
// its members are fixed ones, the entries of a catalogue list spliced in
// (the header's, the globals', a stop's panning, a voice record's in its
// view), or both: the member the export writes next tried first (the
// entries' plan in the export's order, one compare for each expected
// name), a repeat overwriting, a name that is no member, a member
// missing, a value that is no object, each in one place; the values by
// their codecs (a number, a labelled value, a text, bytes). A value
// written as the export writes it is read at once; the general reading
// takes over at the first byte that differs, so that any member order and
// spacing give the same model and messages.

// The place of member m among the members of object.
constexpr unsigned place_in(const doc::node& object, const doc::member& m) {
    for (std::size_t i = 0; i < object.members.size(); ++i) {
        if (object.members[i] == &m) {
            return static_cast<unsigned>(i);
        }
    }
    return static_cast<unsigned>(object.members.size());
}

// The source regions of the document in the order the whole parse visits
// them: the model's bytes from the header on, then /model's bytes after
// them.
constexpr const doc::member* visit_order[] = {&doc::header, &doc::globals, &doc::sections,
                                              &doc::model};
// A member's region (from 1), or 0 when it is none.
constexpr unsigned region_of(const doc::member* m) {
    for (std::size_t r = 0; r < std::size(visit_order); ++r) {
        if (visit_order[r] == m) {
            return static_cast<unsigned>(r) + 1;
        }
    }
    return 0;
}

// The keys of the findings (store.hpp): the whole parse's order of visit,
// as six fields. The first is the region (its place in visit_order, from
// 1), then the document's members that no export has, then the derived
// views, checked at the end. Within an object of fixed members a member's
// field is its place among the description's members, the names of none
// after them all; within the entries of a list it is the entry's place in
// the catalogue; then the row:
//   header   the entry's place; after the entries, each fixed member at
//            its place, then the scope flags; the row
//   globals  the entry's place; the row
//   sections 0 for the array as a whole, else section + 1; 0 for the
//            section's own, else stop + 1; the member's place in the stop;
//            the entry's place; the row.
constexpr finding_key key_of(unsigned region, unsigned p1 = 0, unsigned p2 = 0, unsigned p3 = 0,
                             unsigned p4 = 0, unsigned p5 = 0) {
    return finding_key{region} << 60 | finding_key{p1} << 48 | finding_key{p2} << 36 |
           finding_key{p3} << 24 | finding_key{p4} << 12 | finding_key{p5};
}
// The first key after every key that shares key's first `fields` fields.
constexpr finding_key after_keys(finding_key key, int fields) {
    const int shift = 60 - 12 * (fields - 1);
    return ((key >> shift) + 1) << shift;
}
constexpr unsigned region_header = region_of(&doc::header);
constexpr unsigned region_globals = region_of(&doc::globals);
constexpr unsigned region_sections = region_of(&doc::sections);
constexpr unsigned region_model = region_of(&doc::model);
constexpr unsigned region_others = std::size(visit_order) + 1;
constexpr unsigned region_views = region_others + 1;
// A key's field after every place it counts: the unknown members of an
// object come after its own.
constexpr unsigned after_places = 4095;
// A stop's members, by their place.
constexpr unsigned part_voice = place_in(doc::stop, doc::voice);
constexpr unsigned part_panning = place_in(doc::stop, doc::panning);
constexpr unsigned part_record = place_in(doc::stop, doc::record_bytes);
constexpr unsigned stop_others = doc::stop.members.size();
// The header's fixed members after its entries, by their place; the scope
// flags after them.
constexpr unsigned header_fixed(const doc::member& m) {
    return static_cast<unsigned>(L::header_entries.size()) + place_in(doc::header.value, m);
}
constexpr unsigned header_flags =
    static_cast<unsigned>(L::header_entries.size() + doc::header.value.members.size());
constexpr unsigned scope_others = header_flags + scope_flags.size();
constexpr unsigned header_others = scope_others + 1;
static_assert(header_others < after_places && stop_others < after_places);

// The names of a list of entries, as views, made when the program is
// compiled.
template <std::size_t N>
constexpr std::array<std::string_view, N> names_of(const std::array<catalogue_entry, N>& list) {
    std::array<std::string_view, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = list[i].name;
    }
    return out;
}
constexpr auto header_names = names_of(L::header_entries);
constexpr auto global_names = names_of(L::global_entries);
constexpr auto voice_names = names_of(L::voice_entries);

// A PM voice's signature: the member that makes the record a PM voice's.
constexpr std::size_t signature_place =
    static_cast<std::size_t>(&L::entry_of<L::voice::signature>() - L::voice_entries.data());
static_assert(signature_place < voice_names.size());

// The places of a list's entries that an object holds (those its entries
// node lists: of one region, or of one view), in the order the export
// writes them (the catalogue's), and for each place the first at or
// after it that the object holds; made when the program is compiled.
struct plan {
    std::size_t size = 0; // the list's
    std::array<std::uint16_t, L::global_entries.size()> places{};
    std::size_t count = 0;
    std::array<std::uint16_t, L::global_entries.size() + 1> next{};
    // For each place the object holds, the one whose name follows its
    // name (by_name[N]: the first name), N for none or another place: the
    // order of a document whose members are sorted by name.
    std::array<std::uint16_t, L::global_entries.size() + 1> by_name{};
    // The place of an entry held that other members of the object set
    // (the header's scope bytes, set by the scope flags and the unnamed
    // bits): read over, not required; N for none.
    std::size_t derived = 0;
    std::size_t required = 0; // the places held but derived
    // Whether the object holds the entry at place i (i < N).
    constexpr bool holds(std::size_t i) const { return next[i] == i; }
};
static_assert(L::voice_entries.size() <= L::global_entries.size() &&
              L::header_entries.size() <= L::global_entries.size() &&
              L::global_entries.size() < 65535);
template <std::size_t N>
constexpr plan plan_of(const std::array<catalogue_entry, N>& list, const doc::node& entries) {
    const auto held = [&](const catalogue_entry& e) { return doc::lists(entries, e); };
    plan out{};
    out.size = N;
    out.derived = N;
    out.next[N] = static_cast<std::uint16_t>(N);
    for (std::size_t i = N; i-- > 0;) {
        out.next[i] = held(list[i]) ? static_cast<std::uint16_t>(i) : out.next[i + 1];
        if (held(list[i]) && doc::set_by_scope(list[i])) {
            out.derived = i;
        }
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (held(list[i])) {
            out.places[out.count++] = static_cast<std::uint16_t>(i);
        }
    }
    out.required = out.count - (out.derived < N ? 1 : 0);
    // The places held, sorted by name; each names the next.
    std::array<std::string_view, N> names{};
    for (std::size_t i = 0; i < N; ++i) {
        names[i] = list[i].name;
    }
    std::array<std::uint16_t, N> sorted{};
    for (std::size_t p = 0; p < out.count; ++p) {
        std::size_t q = p;
        for (; q > 0 && names[sorted[q - 1]] > names[out.places[p]]; --q) {
            sorted[q] = sorted[q - 1];
        }
        sorted[q] = out.places[p];
    }
    out.by_name.fill(static_cast<std::uint16_t>(N));
    if (out.count != 0) {
        out.by_name[N] = sorted[0];
    }
    for (std::size_t p = 0; p + 1 < out.count; ++p) {
        out.by_name[sorted[p]] = sorted[p + 1];
    }
    return out;
}

// Where the next entry of an object is looked for first: the entry after
// the last one found in the catalogue's order (the export's), then the
// one after it in the order of the names.
struct entry_guess {
    std::size_t next = 0;
    std::size_t by_name = 0;
};

constexpr plan header_plan = plan_of(L::header_entries, doc::header_entries.value);
constexpr plan pm_plan = plan_of(L::voice_entries, doc::pm_voice);
constexpr plan orchestra_plan = plan_of(L::voice_entries, doc::orchestra_voice);
constexpr plan global_plan = plan_of(L::global_entries, doc::global_entries.value);
constexpr plan per_stop_plan = plan_of(L::global_entries, doc::panning.value);
static_assert(header_plan.derived < L::header_entries.size() &&
              header_plan.count == L::header_entries.size() &&
              global_plan.derived == L::global_entries.size());
// An object's entries and its fixed members have names apart, so that
// either may be tried first.
template <std::size_t N>
constexpr bool names_apart(const doc::node& object, const std::array<std::string_view, N>& names) {
    for (const doc::member* m : object.members) {
        for (std::string_view name : names) {
            if (!m->key.empty() && m->key == name) {
                return false;
            }
        }
    }
    return true;
}
static_assert(names_apart(doc::header.value, header_names) &&
              names_apart(doc::globals.value, global_names));
// An orchestra voice's members are read where the export writes them
// until a member shows a PM voice: signature is none of them.
static_assert(!orchestra_plan.holds(signature_place) && pm_plan.holds(signature_place));

// The entries that an entries node gives: their list, names and plan.
struct listed {
    std::span<const catalogue_entry> list;
    std::span<const std::string_view> names;
    const plan* order;
};
constexpr listed listed_of(const doc::node& entries) {
    switch (entries.from) {
    case doc::list::header:
        return {L::header_entries, header_names, &header_plan};
    case doc::list::globals:
        return {L::global_entries, global_names, &global_plan};
    case doc::list::per_stop:
        return {L::global_entries, global_names, &per_stop_plan};
    case doc::list::voice:
        return {L::voice_entries, voice_names,
                entries.view == voice_view::pm ? &pm_plan : &orchestra_plan};
    default:
        // The keyboard views are derived: kept whole, never read entry by
        // entry.
        return {{}, {}, nullptr};
    }
}

// An import in progress: the cursor in the document, the setter, and the
// current entry's keys.
struct importer {
    json_cursor c;
    setter s;
    std::string tail; // the bytes after the model, from /model/after_model
    // Where the derived views stand in the document, checked at its end
    // against the model the source members made: the header's version,
    // each section's keyboard views, each stop's views.
    struct span {
        const char* start = nullptr;
        const char* end = nullptr;
    };
    span version{};
    std::array<std::array<span, 2>, L::keyboard_count> section_views{};
    std::array<std::array<std::array<span, stop_view_count>, L::stops_per_keyboard>,
               L::keyboard_count>
        stop_views{};

    // Reads over a value, keeping where it stands.
    void keep(span& at) {
        c.next();
        at.start = c.at;
        c.skip();
        at.end = c.at;
    }
    finding_key entry_end = 0; // after the current entry's keys
    finding_key row_unit = 0;  // from one row of the current entry to the next

    finding_sink& out() { return s.out; }
    void refuse_at(finding_key key, std::string text) {
        out().key = key;
        s.refuse(std::move(text));
    }
};

// The JSON of a value read before, between start and end (compact, for a
// message).
std::string json_between(const importer& im, const char* start, const char* end) {
    json_cursor sub{im.c.begin, start, end, 0, im.c.depth_limit, false, {}};
    json_value v;
    read_value(sub, v);
    return json_text(v);
}

// The JSON of the value from start to the cursor, already read.
std::string dump_of(const importer& im, const char* start) {
    return json_between(im, start, im.c.at);
}

// An object of the description as it is read: which of its fixed members
// it gave (by their place among the node's members), which of the
// entries of a catalogue list spliced into it (an entries member, or the
// object itself when it is its entries: by their place in the list), and
// the names of none of them.
constexpr std::size_t most_members = 16;
constexpr std::size_t small_object = 3;
static_assert(doc::whole.members.size() <= most_members &&
              doc::stop.members.size() <= most_members &&
              doc::section.members.size() <= most_members &&
              doc::header.value.members.size() <= most_members &&
              doc::model.value.members.size() <= most_members);
struct object_reading {
    const doc::node* node = nullptr;
    bool first = true;
    std::size_t guess = 0; // the place tried first: after the last one given
    std::array<bool, most_members> given{};
    std::vector<std::string> others;
    std::size_t count = 0; // the members read so far, of any name
    // The entries (none when entries is nullptr), the place of their
    // member among the node's, whether the plan was tried where the
    // export writes them, where the next is looked for first, and which
    // the object gave.
    const doc::node* entries = nullptr;
    listed in{};
    std::size_t entries_place = 0;
    bool planned = true; // (no entries: nothing to plan)
    entry_guess eguess{};
    std::array<bool, L::global_entries.size()> seen; // cleared when the entries are spliced in
    std::size_t seen_count = 0;                      // how many are
    // Where the entries stand: their stop (k, st; -1 for none), the key of
    // entry i (base + i * unit), how many of a key's fields name the
    // entry, and its step from row to row.
    int k = -1;
    int st = -1;
    finding_key base = 0;
    finding_key unit = 0;
    int fields = 0;
    finding_key row_unit = 0;
    // For the entries of one alternative of a choice (a voice record's
    // readings): the entry that makes the object the alternative turn_to
    // (no_turn for none); turned when it came after other members, which
    // were read as this alternative's.
    static constexpr std::size_t no_turn = static_cast<std::size_t>(-1);
    std::size_t turn = no_turn;
    const doc::node* turn_to = nullptr;
    bool turned = false;
};

// The entries node's entries spliced into the reading, none of them given
// yet.
void splice_entries(object_reading& o, const doc::node& entries) {
    o.entries = &entries;
    o.in = listed_of(entries);
    o.seen.fill(false);
    o.seen_count = 0;
    o.eguess = {0, o.in.order->by_name[o.in.list.size()]};
    o.turn = object_reading::no_turn;
    o.turn_to = nullptr;
}

object_reading reading_of(const doc::node& object) {
    object_reading o;
    o.node = &object;
    if (object.kind == doc::shape::entries) {
        splice_entries(o, object);
        o.planned = false;
        return o;
    }
    // An entries member without a key splices its entries in; one with a
    // key (a stop's panning) is an object of its own.
    for (std::size_t i = 0; i < object.members.size(); ++i) {
        if (object.members[i]->key.empty() &&
            object.members[i]->value.kind == doc::shape::entries) {
            o.entries_place = i;
            splice_entries(o, object.members[i]->value);
            o.planned = false;
        }
    }
    return o;
}

// Where an object's entries stand (see object_reading).
void place_entries(object_reading& o, int k, int st, finding_key base, finding_key unit, int fields,
                   finding_key row_unit) {
    o.k = k;
    o.st = st;
    o.base = base;
    o.unit = unit;
    o.fields = fields;
    o.row_unit = row_unit;
}

void read_planned(importer& im, object_reading& o);
void read_listed(importer& im, object_reading& o, std::size_t i);

// A name that is no member of the object: kept for the refusal, its
// value read over.
void other_member(importer& im, object_reading& o, std::string_view name) {
    o.others.emplace_back(name);
    im.c.skip();
}

// The next fixed member of the object: true with its place among the
// node's members in place, and whether the object gave it before in
// again; false at the object's end (or, for an alternative of a choice,
// when it turned). The entries met on the way are read here, each as
// its key says (a repeat from zero, its findings before dropped), a name
// of none kept for the refusal. The member the export writes next is
// tried first, with one compare: the fixed member after the last one
// given, the entries where the export writes them (the plan, once, when
// they come next and none was given before), then the entry after the
// last one found in the catalogue's order and in the order of the names.
bool next_member(importer& im, object_reading& o, std::size_t& place, bool& again) {
    const std::span<const doc::member* const> members = o.node->members;
    const std::size_t n = members.size();
    const std::size_t entry_count = o.in.list.size();
    const std::string_view* names = o.in.names.data();
    const plan* order = o.in.order;
    // The plan, once, when the entries come next and none was given yet
    // (it reads each as given for the first time).
    if (!o.planned && o.guess == o.entries_place) {
        o.planned = true;
        if (o.seen_count == 0) {
            read_planned(im, o);
        }
    }
    for (;;) {
        place = n;
        std::size_t i = entry_count;
        entry_guess& g = o.eguess;
        if (n != 0) {
            while (o.guess < n && members[o.guess]->key.empty()) {
                ++o.guess;
            }
            if (o.guess < n && im.c.member_named(o.first, members[o.guess]->key)) {
                place = o.guess;
            }
            // A small object's members (a labelled value's, a text's) are
            // each tried so, in whatever order they come.
            for (std::size_t j = 0; place == n && n <= small_object && j < n; ++j) {
                if (!members[j]->key.empty() && im.c.member_named(o.first, members[j]->key)) {
                    place = j;
                }
            }
        }
        if (place == n && entry_count != 0) {
            g.next = g.next < entry_count ? order->next[g.next] : g.next;
            if (g.next < entry_count && im.c.member_named(o.first, names[g.next])) {
                i = g.next;
            } else if (g.by_name < entry_count && im.c.member_named(o.first, names[g.by_name])) {
                i = g.by_name;
            }
        }
        std::string_view name;
        if (place == n && i == entry_count) {
            if (!im.c.member(o.first, name)) {
                return false;
            }
            if (n == 0) {
                // No fixed members.
            } else if (o.guess < n && members[o.guess]->key == name) {
                place = o.guess;
            } else {
                for (std::size_t j = 0; j < n && !name.empty(); ++j) {
                    if (members[j]->key == name) {
                        place = j;
                        break;
                    }
                }
            }
            if (place < n || entry_count == 0) {
                // A fixed member, or a name of none.
            } else if (g.next < entry_count && names[g.next] == name) {
                i = g.next;
            } else if (g.by_name < entry_count && names[g.by_name] == name) {
                i = g.by_name;
            } else {
                // The length and the first letter told apart at once (no
                // entry's name is empty).
                i = 0;
                while (i < entry_count && (names[i].size() != name.size() ||
                                           names[i][0] != name[0] || names[i] != name)) {
                    ++i;
                }
            }
        }
        if (place < n) {
            again = o.given[place];
            o.given[place] = true;
            o.guess = place + 1;
            ++o.count;
            return true;
        }
        if (i == o.turn) {
            if (o.count != 0) {
                o.turned = true;
                return false;
            }
            splice_entries(o, *o.turn_to);
            names = o.in.names.data();
            order = o.in.order;
        }
        ++o.count;
        if (i == entry_count || !order->holds(i)) {
            other_member(im, o, name);
            continue;
        }
        // The names of the list differ, so its place names the member.
        g.next = i + 1;
        g.by_name = order->by_name[i];
        if (i == order->derived) {
            im.c.skip();
        } else {
            read_listed(im, o, i);
        }
    }
}

// Where an object of the document stands: its pointer given, or that of
// a member of stop (k, st), made only when a message needs it.
struct object_at {
    const std::string* text = nullptr;
    const doc::member* of_stop = nullptr;
    int k = -1;
    int st = -1;
    object_at(const std::string& pointer) : text(&pointer) {}
    object_at(const doc::member& m, int section, int stop) : of_stop(&m), k(section), st(stop) {}
};
std::string pointer_of(const object_at& at) {
    return at.text != nullptr ? *at.text
                              : pointer::stop_pointer(at.k, at.st) + P::join(at.of_stop->key);
}

// Each source member and each entry that the object did not give refused,
// at its key (a fixed member's by its place in keys).
void refuse_missing(importer& im, const object_reading& o, const object_at& where,
                    const std::array<finding_key, most_members>& keys) {
    std::string at;
    bool made = false;
    const auto pointer = [&]() -> const std::string& {
        if (!made) {
            at = pointer_of(where);
            made = true;
        }
        return at;
    };
    if (o.entries != nullptr && o.seen_count != o.in.order->required) {
        const plan& order = *o.in.order;
        for (std::size_t p = 0; p < order.count && !im.c.failed; ++p) {
            if (const std::size_t i = order.places[p]; i != order.derived && !o.seen[i]) {
                im.refuse_at(o.base + i * o.unit, "the document has no member " + pointer() + "/" +
                                                      std::string(o.in.names[i]));
            }
        }
    }
    for (std::size_t i = 0; i < o.node->members.size() && !im.c.failed; ++i) {
        const doc::member& m = *o.node->members[i];
        if (!m.key.empty() && doc::is_source(m) && !o.given[i]) {
            im.refuse_at(keys[i], "the document has no member " + pointer() + P::join(m.key));
        }
    }
}

// A value that is no object where the reading's node is one: refused at
// the key of each source member of it and of each of its entries; an
// alternative of a choice (a voice record's reading, not known yet) once,
// at its first key.
void refuse_not_object(importer& im, const object_reading& o, const object_at& where,
                       const std::array<finding_key, most_members>& keys) {
    if (im.c.failed) {
        return;
    }
    const std::string at = pointer_of(where);
    if (o.entries != nullptr && o.entries->from == doc::list::voice) {
        im.refuse_at(o.base, at + ": expected an object");
        return;
    }
    if (o.entries != nullptr) {
        const plan& order = *o.in.order;
        for (std::size_t p = 0; p < order.count && !im.c.failed; ++p) {
            if (const std::size_t i = order.places[p]; i != order.derived) {
                im.refuse_at(o.base + i * o.unit, at + ": expected an object");
            }
        }
    }
    const doc::node& object = *o.node;
    for (std::size_t i = 0; i < object.members.size() && !im.c.failed; ++i) {
        const doc::member& m = *object.members[i];
        if (!m.key.empty() && doc::is_source(m)) {
            im.refuse_at(keys[i], at + ": expected an object");
        }
    }
}

// The names of none of the object's members refused, after its own
// findings (at key).
void refuse_others(importer& im, object_reading& o, finding_key key, const object_at& where) {
    if (!im.c.failed) {
        im.out().key = key;
        if (!o.others.empty()) {
            refuse_unknown_members(im.s, o.others, pointer_of(where));
        }
    }
}

// Sets the elements of a target's entry to zero: rows [first, last) of
// it, every column. The whole parse stores only the last of the members
// given twice, and nothing of a member refused as a whole; the bytes are
// left as it leaves them (a voice record's decide findings: its view, the
// check of record_bytes; a text's, the check of its bytes).
void zero_rows(model_image& model, const target& t, std::size_t first, std::size_t last) {
    const catalogue_entry& e = *t.entry;
    if (e.kind == entry_kind::text) {
        std::fill_n(model.data() + e.offset, e.rows, std::uint8_t{0});
        return;
    }
    const std::size_t cols = pointer::element_cols(e);
    if (cols == 1 && e.region == entry_region::voice) {
        std::fill_n(model.data() + pointer::element_offset(t, first, 0),
                    (last - first) * e.element_size, std::uint8_t{0});
        return;
    }
    for (std::size_t i = first; i < last; ++i) {
        for (std::size_t j = 0; j < cols; ++j) {
            std::fill_n(model.data() + pointer::element_offset(t, i, j), e.element_size,
                        std::uint8_t{0});
        }
    }
}

// Reads over a value and gives its JSON; "" when the text is wrong.
std::string skip_dump(importer& im) {
    im.c.next();
    const char* const start = im.c.at;
    return im.c.skip() ? dump_of(im, start) : std::string();
}

// Bytes: null, an array of numbers, or another value.
void read_bytes(json_cursor& c, byte_list& b) {
    b = byte_list{};
    switch (c.next()) {
    case json_token::null:
        b.null = c.null();
        return;
    case json_token::array:
        break;
    default:
        c.skip();
        return;
    }
    b.array = true;
    c.open();
    bool first = true;
    std::int64_t v = 0;
    // The elements as the export writes them ("0,12,255": no white space,
    // at most three digits, no sign) are read here at once; the loop below
    // goes on from the first that is not. Each turn reads at most five
    // bytes (",255,").
    const char* p = c.at;
    while (!c.failed && b.count < byte_list::capacity && c.end - p >= 5) {
        const char* q = p + (first ? 0 : 1);
        if (!first && *p != ',') {
            break;
        }
        unsigned digit = static_cast<unsigned char>(*q - '0');
        if (digit > 9) {
            break;
        }
        unsigned n = digit;
        ++q;
        if (n != 0 && (digit = static_cast<unsigned char>(*q - '0')) <= 9) {
            n = n * 10 + digit;
            ++q;
            if ((digit = static_cast<unsigned char>(*q - '0')) <= 9) {
                n = n * 10 + digit;
                ++q;
            }
        }
        if (*q != ',' && *q != ']') {
            break;
        }
        b.add(true, n);
        first = false;
        p = q;
    }
    c.at = p;
    for (;;) {
        const json_cursor::quick q = c.quick_element(first, v);
        if (q == json_cursor::quick::end || c.failed) {
            return;
        }
        json_number n;
        if (q == json_cursor::quick::number) {
            b.add(true, v);
        } else if (c.next() == json_token::number && c.number(n)) {
            b.add(n.integer, n.as_int64());
        } else if (c.skip()) {
            b.add(false, 0);
        }
    }
}

// The decimal texts of the bytes, as the export writes them, each after
// a comma.
struct byte_text {
    std::array<char, 4> digits;
    std::uint8_t size;
};
constexpr std::array<byte_text, 256> byte_texts = [] {
    std::array<byte_text, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        byte_text& x = t[b];
        x.size = 0;
        x.digits[x.size++] = ',';
        if (b >= 100) {
            x.digits[x.size++] = static_cast<char>('0' + b / 100);
        }
        if (b >= 10) {
            x.digits[x.size++] = static_cast<char>('0' + b / 10 % 10);
        }
        x.digits[x.size++] = static_cast<char>('0' + b % 10);
    }
    return t;
}();

// Whether the cursor is at the export's own text of n bytes ("[0,12,255]",
// no white space): then read over, and they are those bytes. Otherwise the
// cursor stays where it was.
bool same_bytes_text(json_cursor& c, const std::uint8_t* bytes, std::size_t n) {
    // The text written whole first (each byte's digits from the table),
    // then compared at once.
    char text[1 + 4 * L::voice_record_size];
    if (n == 0 || n > L::voice_record_size) {
        return false;
    }
    char* p = text;
    for (std::size_t i = 0; i < n; ++i) {
        const byte_text& t = byte_texts[bytes[i]];
        std::memcpy(p, t.digits.data(), 4);
        p += t.size;
    }
    text[0] = '[';
    *p++ = ']';
    const auto size = static_cast<std::size_t>(p - text);
    if (static_cast<std::size_t>(c.end - c.at) < size || std::memcmp(c.at, text, size) != 0) {
        return false;
    }
    c.at += size;
    return true;
}

// Bytes from a value read before, at start.
byte_list bytes_at(const importer& im, const char* start) {
    json_cursor sub{im.c.begin, start, im.c.end, 0, im.c.depth_limit, false, {}};
    byte_list b;
    read_bytes(sub, b);
    return b;
}

// Skips the value of a member and gives where it starts.
const char* value_start(importer& im) {
    im.c.next();
    const char* const start = im.c.at;
    im.c.skip();
    return start;
}

given_label read_label(importer& im) {
    given_label l;
    switch (im.c.next()) {
    case json_token::string: {
        std::string_view text;
        if (im.c.string(text)) {
            l.kind = given_label::form::string;
            l.text = text;
        }
        return l;
    }
    case json_token::null:
        im.c.null();
        l.kind = given_label::form::null;
        return l;
    default:
        l.kind = given_label::form::other;
        l.text = skip_dump(im);
        return l;
    }
}

// Stores an integer that the element's type holds, at offset at; false
// for any other (set_integer then says why).
bool quick_store(importer& im, const catalogue_entry& e, std::size_t at, const json_number& n) {
    const L::value_type_facts& facts = L::facts_of(e.type);
    const std::int64_t v = n.as_int64();
    if (n.negative ? v < facts.least : n.bits > static_cast<std::uint64_t>(facts.greatest)) {
        return false;
    }
    switch (e.type) {
    case value_type::i8:
    case value_type::u8:
        im.s.model[at] = static_cast<std::uint8_t>(v);
        return true;
    case value_type::i16:
        write_le<std::uint16_t>(im.s.model, at, static_cast<std::uint16_t>(v));
        return true;
    case value_type::i32:
    case value_type::u32:
        write_le<std::uint32_t>(im.s.model, at, static_cast<std::uint32_t>(v));
        return true;
    }
    return false;
}

// A labelled value (doc::labelled_value): the value is stored, the label
// checked.
void read_labelled(importer& im, const target& t) {
    im.c.open();
    object_reading o = reading_of(doc::labelled_value);
    std::size_t place = 0;
    bool again = false;
    json_number value;
    given_label label;
    while (next_member(im, o, place, again)) {
        const doc::member* const m = o.node->members[place];
        if (m == &doc::value) {
            value = json_number{};
            if (im.c.next() != json_token::number || !im.c.number(value)) {
                im.c.skip();
            }
        } else {
            label = read_label(im);
        }
    }
    if (im.c.failed) {
        return;
    }
    const bool have_value = o.given[place_in(doc::labelled_value, doc::value)];
    const bool have_label = o.given[place_in(doc::labelled_value, doc::label)];
    if (!have_value && have_label) {
        set_from_label(im.s, t, label);
    } else if (!have_value || !value.integer) {
        im.s.refuse(pointer_text(t) + P::join(doc::value.key) + ": expected a number");
    } else {
        set_integer(im.s, t, value);
        if (have_label) {
            check_label(im.s, t, value.as_int64(), label);
        }
    }
    if (!o.others.empty()) {
        refuse_unknown_members(im.s, o.others, pointer_text(t));
    }
}

// One element given as a number, read from start.
void number_element(importer& im, const target& t, const json_number& n, const char* start) {
    if (!n.integer) {
        im.s.refuse(pointer_text(t) + ": expected a number" +
                    (t.entry->labels != nullptr ? " or a label" : "") + ", not " +
                    out::shown_text_of(dump_of(im, start), out::text_context::message));
    } else if (!quick_store(im, *t.entry, pointer::element_offset(t), n)) {
        set_integer(im.s, t, n);
    }
}

// The text that starts a member as the export writes it: before, then
// the key quoted and a colon; made when the program is compiled.
template <std::size_t N> struct member_text {
    std::array<char, N + 4> text{};
    constexpr member_text(char before, std::string_view key) {
        text[0] = before;
        text[1] = '"';
        for (std::size_t i = 0; i < N; ++i) {
            text[2 + i] = key[i];
        }
        text[N + 2] = '"';
        text[N + 3] = ':';
    }
    // Whether the text is at p: then p is past it.
    bool at(const char*& p, const char* end) const {
        if (static_cast<std::size_t>(end - p) < text.size() ||
            std::memcmp(p, text.data(), text.size()) != 0) {
            return false;
        }
        p += text.size();
        return true;
    }
};
constexpr member_text<doc::value.key.size()> value_start_text{'{', doc::value.key};
constexpr member_text<doc::label.key.size()> label_start_text{',', doc::label.key};

// Whether the string at p (at its opening quote) is text exactly, with
// no escape and only printable ASCII: then p is past it.
bool same_plain_string(const char*& p, const char* end, const char* text) {
    const char* q = p + 1;
    for (; *text != '\0'; ++text, ++q) {
        const auto c = static_cast<unsigned char>(*text);
        if (q == end || *q != *text || c < 0x20 || c >= 0x80 || c == '\\') {
            return false;
        }
    }
    if (q == end || *q != '"') {
        return false;
    }
    p = q + 1;
    return true;
}

// A labelled value as the export writes it, {"value":N,"label":L} with
// no white space, N a value the type holds and L its label (null for
// none), stored at once: true with the cursor past it. Otherwise false,
// nothing stored, the cursor where it was.
bool quick_labelled(importer& im, const target& t) {
    const catalogue_entry& e = *t.entry;
    const char* p = im.c.at;
    const char* const end = im.c.end;
    std::int64_t v = 0;
    const char* const number = p + value_start_text.text.size();
    if (!value_start_text.at(p, end) || !quick_integer(p, end, v) || !label_start_text.at(p, end) ||
        p == end) {
        return false;
    }
    const L::value_type_facts& facts = L::facts_of(e.type);
    if (v < facts.least || v > facts.greatest) {
        return false;
    }
    const char* const actual = entry_label(e, v);
    if (*p == '"') {
        if (actual == nullptr || !same_plain_string(p, end, actual)) {
            return false;
        }
    } else if (actual != nullptr || end - p < 4 || std::memcmp(p, "null", 4) != 0) {
        return false;
    } else {
        p += 4;
    }
    if (p == end || *p != '}') {
        return false;
    }
    json_number n;
    n.integer = true;
    n.negative = *number == '-';
    n.bits = static_cast<std::uint64_t>(v);
    if (!quick_store(im, e, pointer::element_offset(t), n)) {
        return false;
    }
    im.c.at = p + 1;
    return true;
}

// One element: a number, a label, or a labelled value.
void read_element(importer& im, const target& t) {
    const bool labelled = t.entry->labels != nullptr;
    const json_token token = im.c.next();
    if (token == json_token::number) {
        const char* const start = im.c.at;
        json_number n;
        std::int64_t v = 0;
        if (quick_integer(im.c.at, im.c.end, v)) {
            n.integer = true;
            n.negative = *start == '-';
            n.bits = static_cast<std::uint64_t>(v);
        } else if (!im.c.number(n)) {
            return;
        }
        number_element(im, t, n, start);
        return;
    }
    if (token == json_token::object && labelled && quick_labelled(im, t)) {
        return;
    }
    if (token == json_token::string && labelled) {
        std::string_view text;
        if (im.c.string(text)) {
            set_from_text(im.s, t, text);
        }
        return;
    }
    if (token == json_token::object && labelled) {
        read_labelled(im, t);
        return;
    }
    const std::string value = skip_dump(im);
    if (!im.c.failed) {
        im.s.refuse(pointer_text(t) + ": expected a number" + (labelled ? " or a label" : "") +
                    ", not " + out::shown_text_of(value, out::text_context::message));
    }
}

// What a whole entry, or row i of a grid, must be.
std::string shape_text(std::size_t rows, std::size_t cols) {
    return ": expected an array of " + std::to_string(rows) + (cols > 1 ? " rows" : " values");
}
std::string row_text(std::size_t i, std::size_t cols) {
    return "/" + std::to_string(i) + ": expected an array of " + std::to_string(cols) + " values";
}

// A whole entry: an array of its values, or of its rows for a grid.
void read_whole(importer& im, const target& whole) {
    const catalogue_entry& e = *whole.entry;
    const std::size_t rows = pointer::element_rows(e);
    const std::size_t cols = pointer::element_cols(e);
    const finding_key entry_key = im.out().key;
    if (im.c.next() != json_token::array) {
        if (im.c.skip()) {
            im.s.refuse(pointer_text(whole) + shape_text(rows, cols));
        }
        return;
    }
    target one = whole;
    one.kind = target_kind::element;
    // A one-column entry's elements lie a row apart.
    const std::size_t base = pointer::element_offset(one, 0, 0);
    // The bytes of a one-column entry of one-byte elements, and the values
    // they hold: such elements are stored in the tight loop below.
    const bool bytes = cols == 1 && e.element_size == 1;
    std::uint8_t* const byte_at = im.s.model.data() + base;
    const std::int64_t least = L::facts_of(e.type).least;
    const std::int64_t greatest = L::facts_of(e.type).greatest;
    im.c.open();
    bool first = true;
    std::size_t i = 0;
    if (bytes && !im.c.failed) {
        // The elements as the export writes them ("0,-128,5]": no white
        // space, at most three digits, values the type holds) are stored
        // here at once; the loop below goes on from the first that is not.
        const char* p = im.c.at;
        const char* const end = im.c.end;
        const bool zero_held = least <= 0 && greatest >= 0;
        // Each turn reads at most six bytes (",-128,"), so the end of the
        // text needs no check within it.
        while (i < rows && end - p >= 6) {
            // A run of zeros four at a time: ",0,0,0,0" each, the last
            // before a comma or the end.
            if (!first && zero_held) {
                std::size_t run = 0;
                const char* z = p;
                while (rows - i - run >= 4 && end - z >= 9 && std::memcmp(z, ",0,0,0,0", 8) == 0) {
                    z += 8;
                    run += 4;
                }
                if (run != 0 && *z != ',' && *z != ']') {
                    z -= 8;
                    run -= 4;
                }
                if (run != 0) {
                    if (e.row_stride == 1) {
                        std::memset(byte_at + i, 0, run);
                    } else {
                        for (std::size_t j = 0; j < run; ++j) {
                            byte_at[(i + j) * e.row_stride] = 0;
                        }
                    }
                    i += run;
                    p = z;
                    continue;
                }
            }
            const char* q = p;
            if (!first) {
                if (*q != ',') {
                    break;
                }
                ++q;
            }
            const bool negative = *q == '-';
            q += negative ? 1 : 0;
            // At most three digits, no leading zero.
            unsigned digit = static_cast<unsigned char>(*q - '0');
            if (digit > 9) {
                break;
            }
            int n = static_cast<int>(digit);
            ++q;
            if (n != 0 && (digit = static_cast<unsigned char>(*q - '0')) <= 9) {
                n = n * 10 + static_cast<int>(digit);
                ++q;
                if ((digit = static_cast<unsigned char>(*q - '0')) <= 9) {
                    n = n * 10 + static_cast<int>(digit);
                    ++q;
                }
            }
            if (*q != ',' && *q != ']') {
                break;
            }
            const std::int64_t v = negative ? -n : n;
            if (v < least || v > greatest) {
                break;
            }
            byte_at[i * e.row_stride] = static_cast<std::uint8_t>(v);
            ++i;
            first = false;
            p = q;
        }
        im.c.at = p;
    }
    for (;; ++i) {
        std::int64_t v = 0;
        const json_cursor::quick q =
            cols == 1 ? im.c.quick_element(first, v)
                      : (im.c.element(first) ? json_cursor::quick::other : json_cursor::quick::end);
        if (bytes && q == json_cursor::quick::number && i < rows && v >= least && v <= greatest) {
            byte_at[i * e.row_stride] = static_cast<std::uint8_t>(v);
            continue;
        }
        if (q == json_cursor::quick::end || im.c.failed) {
            break;
        }
        if (i >= rows) {
            if (q == json_cursor::quick::other) {
                im.c.skip();
            }
            continue;
        }
        one.index[0] = i;
        const finding_key row_key = entry_key + i * im.row_unit;
        im.out().key = row_key;
        if (cols == 1) {
            // Most elements are numbers the type holds: stored at once.
            json_number n;
            n.integer = true;
            n.negative = v < 0;
            n.bits = static_cast<std::uint64_t>(v);
            if (q == json_cursor::quick::number) {
                if (!quick_store(im, e, base + i * e.row_stride, n)) {
                    set_integer(im.s, one, n);
                }
            } else {
                read_element(im, one);
            }
            continue;
        }
        if (im.c.next() != json_token::array) {
            if (im.c.skip()) {
                im.s.refuse(pointer_text(whole) + row_text(i, cols));
            }
            continue;
        }
        im.c.open();
        bool first_col = true;
        std::size_t j = 0;
        for (; im.c.element(first_col); ++j) {
            if (j >= cols) {
                im.c.skip();
                continue;
            }
            one.index[1] = j;
            read_element(im, one);
        }
        if (!im.c.failed && j != cols) {
            zero_rows(im.s.model, whole, i, i + 1);
            im.out().drop(row_key, row_key + im.row_unit);
            im.refuse_at(row_key, pointer_text(whole) + row_text(i, cols));
        }
    }
    if (!im.c.failed && i != rows) {
        zero_rows(im.s.model, whole, 0, rows);
        im.out().drop(entry_key, im.entry_end);
        im.refuse_at(entry_key, pointer_text(whole) + shape_text(rows, cols));
    }
    im.out().key = entry_key;
}

// A text field (doc::text_value): its text and the bytes after its first
// zero stored, its bytes checked.
void read_text(importer& im, const target& t) {
    const std::string expected = ": expected an object with " + std::string(doc::text.key) +
                                 " and " + std::string(doc::after_zero.key);
    if (im.c.next() != json_token::object) {
        if (im.c.skip()) {
            im.s.refuse(pointer_text(t) + expected);
        }
        return;
    }
    im.c.open();
    object_reading o = reading_of(doc::text_value);
    std::size_t place = 0;
    bool again = false;
    bool text_is_string = false;
    std::string text;
    const char* after_zero = nullptr;
    const char* bytes = nullptr;
    while (next_member(im, o, place, again)) {
        const doc::member* const m = o.node->members[place];
        if (m == &doc::text) {
            text_is_string = im.c.next() == json_token::string;
            std::string_view s;
            if (text_is_string && im.c.string(s)) {
                text = s;
            } else {
                im.c.skip();
            }
        } else if (m == &doc::after_zero) {
            after_zero = value_start(im);
        } else {
            bytes = value_start(im);
        }
    }
    if (im.c.failed) {
        return;
    }
    if (!o.given[place_in(doc::text_value, doc::text)] || !text_is_string ||
        after_zero == nullptr) {
        im.s.refuse(pointer_text(t) + expected);
    } else {
        const byte_list after = bytes_at(im, after_zero);
        set_text(im.s, t, text, &after);
        if (bytes != nullptr) {
            check_text_bytes(im.s, t, bytes_at(im, bytes));
        }
    }
    if (!o.others.empty()) {
        refuse_unknown_members(im.s, o.others, pointer_text(t));
    }
}

// The member of entry e (of stop (k, st) for a voice or per-stop entry),
// its findings under key; fields: how many of the key's fields name the
// entry; row_unit: the key's step from one row to the next; again: the
// object gave the member before. Inlined into the two loops that read
// entries (the plan's and next_member's).
[[gnu::always_inline]] inline void read_entry(importer& im, const catalogue_entry& e, int k, int st,
                                              finding_key key, int fields, finding_key row_unit,
                                              bool again) {
    im.out().key = key;
    im.entry_end = after_keys(key, fields);
    im.row_unit = row_unit;
    target t;
    t.entry = &e;
    t.section = k;
    t.stop = st;
    // A member read again, and a text (whose bytes are checked), start
    // from zero; a voice record is zero when its voice is read.
    if (again || e.kind == entry_kind::text) {
        zero_rows(im.s.model, t, 0, pointer::element_rows(e));
    }
    if (e.kind == entry_kind::text) {
        t.kind = target_kind::text;
        read_text(im, t);
    } else if (e.kind == entry_kind::unused ||
               pointer::element_rows(e) * pointer::element_cols(e) > 1) {
        t.kind = target_kind::whole;
        read_whole(im, t);
    } else {
        t.kind = target_kind::element;
        read_element(im, t);
    }
}

// A single element's value as the export writes it (a number, or a
// labelled value, that the type holds) stored at once: true with the
// cursor past it; otherwise false, nothing stored, the cursor where it
// was.
bool quick_value(importer& im, const target& t) {
    const catalogue_entry& e = *t.entry;
    const char* p = im.c.at;
    if (p == im.c.end) {
        return false;
    }
    if (*p == '{') {
        return e.labels != nullptr && quick_labelled(im, t);
    }
    std::int64_t v = 0;
    if (!quick_integer(p, im.c.end, v)) {
        return false;
    }
    const L::value_type_facts& facts = L::facts_of(e.type);
    if (v < facts.least || v > facts.greatest) {
        return false;
    }
    json_number n;
    n.integer = true;
    n.negative = *im.c.at == '-';
    n.bits = static_cast<std::uint64_t>(v);
    quick_store(im, e, pointer::element_offset(t), n);
    im.c.at = p;
    return true;
}

// The entries of the object where the export writes them (places in the
// plan's order), from the cursor: each name matched with one compare,
// each single value stored at once when it is as the export writes it,
// any other read by read_entry (its findings under the entry's key).
// Stops at the first member that is not the plan's next; each read is
// marked seen, and the guesses go on after the last.
// Kept apart from next_member, so that its own tight loop inlines its
// compares and stores.
[[gnu::noinline]] void read_planned(importer& im, object_reading& o) {
    const plan& order = *o.in.order;
    std::size_t s = 0;
    for (; s < order.count; ++s) {
        const std::size_t i = order.places[s];
        const char* p = im.c.at;
        if (im.c.failed || !key_text(p, im.c.end, o.first ? '\0' : ',', o.in.names[i])) {
            break;
        }
        im.c.at = p;
        o.first = false;
        if (i == order.derived) {
            im.c.skip();
            continue;
        }
        o.seen[i] = true;
        ++o.seen_count;
        const catalogue_entry& e = o.in.list[i];
        target t;
        t.entry = &e;
        t.section = o.k;
        t.stop = o.st;
        t.kind = target_kind::element;
        const bool single = e.kind != entry_kind::text && e.kind != entry_kind::unused &&
                            pointer::element_rows(e) * pointer::element_cols(e) == 1;
        if (!single || !quick_value(im, t)) {
            read_entry(im, e, o.k, o.st, o.base + i * o.unit, o.fields, o.row_unit, false);
        }
    }
    o.count += s;
    if (s != 0) {
        const std::size_t last = order.places[s - 1];
        o.eguess = {last + 1, order.by_name[last]};
    }
}

// Entry i of the object, given: read from zero when it was given before,
// its findings before dropped.
void read_listed(importer& im, object_reading& o, std::size_t i) {
    const finding_key key = o.base + i * o.unit;
    const bool again = o.seen[i];
    if (again) {
        im.out().drop(key, after_keys(key, o.fields));
    }
    o.seen[i] = true;
    o.seen_count += again ? 0 : 1;
    read_entry(im, o.in.list[i], o.k, o.st, key, o.fields, o.row_unit, again);
}

// A member that is an object, or every message a value of another kind
// draws; false when it is no object.
bool open_object(importer& im) {
    if (im.c.next() == json_token::object) {
        im.c.open();
        return true;
    }
    im.c.skip();
    return false;
}

// Pointers of the header's members.
std::string header_pointer(const doc::member& m) {
    return P::join(doc::header.key, m.key);
}

void read_scope(importer& im) {
    constexpr std::size_t n = scope_flags.size();
    const std::string at = header_pointer(doc::scope);
    if (!open_object(im)) {
        for (std::size_t f = 0; f < n && !im.c.failed; ++f) {
            im.refuse_at(key_of(region_header, header_flags + f), at + ": expected an object");
        }
        return;
    }
    std::array<bool, n> seen{};
    std::size_t guess = 0;
    bool first = true;
    std::string_view name;
    std::vector<std::string> others;
    while (im.c.member(first, name)) {
        std::size_t f = guess < n && name == scope_flags[guess].name ? guess : n;
        for (std::size_t i = 0; f == n && i < n; ++i) {
            f = name == scope_flags[i].name ? i : n;
        }
        if (f == n) {
            others.emplace_back(name);
            im.c.skip();
            continue;
        }
        guess = f + 1;
        const finding_key key = key_of(region_header, header_flags + f);
        if (seen[f]) {
            im.out().drop(key, after_keys(key, 2));
        }
        seen[f] = true;
        target t;
        t.kind = target_kind::scope_flag;
        t.flag = &scope_flags[f];
        bool on = false;
        if (im.c.next() == json_token::boolean) {
            if (im.c.boolean(on)) {
                set_scope_flag(im.s, t, on);
            }
        } else if (im.c.skip()) {
            im.refuse_at(key, pointer_text(t) + ": expected true or false");
        }
    }
    for (std::size_t f = 0; f < n && !im.c.failed; ++f) {
        if (!seen[f]) {
            im.refuse_at(key_of(region_header, header_flags + f),
                         "the document has no member " + at + "/" + scope_flags[f].name);
        }
    }
    if (!im.c.failed) {
        im.out().key = key_of(region_header, scope_others);
        refuse_unknown_members(im.s, others, at);
    }
}

// The bits of the scope bytes that carry no flag, cleared.
void zero_unnamed(model_image& model) {
    for (std::size_t b = 0; b < L::scope_bits.rows; ++b) {
        model[L::scope_bits.element_offset(b)] &= pointer::scope_flag_mask(b);
    }
}

void read_unnamed(importer& im) {
    const finding_key key = key_of(region_header, header_fixed(doc::scope_unnamed_bits));
    im.out().key = key;
    const std::string shape = header_pointer(doc::scope_unnamed_bits) + ": expected an array of " +
                              std::to_string(doc::scope_unnamed_bits.value.lo) + " bytes";
    zero_unnamed(im.s.model);
    if (im.c.next() != json_token::array) {
        if (im.c.skip()) {
            im.s.refuse(shape);
        }
        return;
    }
    im.c.open();
    bool first = true;
    std::size_t b = 0;
    for (; im.c.element(first); ++b) {
        if (b >= L::scope_bits.rows) {
            im.c.skip();
            continue;
        }
        target t;
        t.kind = target_kind::scope_unnamed;
        t.index[0] = b;
        json_number n;
        if (im.c.next() == json_token::number) {
            if (!im.c.number(n)) {
                return;
            }
        } else if (!im.c.skip()) {
            return;
        }
        if (n.integer) {
            set_scope_unnamed(im.s, t, n.as_int64());
        } else {
            im.s.refuse(pointer_text(t) + ": expected a number");
        }
    }
    if (!im.c.failed && b != L::scope_bits.rows) {
        zero_unnamed(im.s.model);
        im.out().drop(key, after_keys(key, 2));
        im.refuse_at(key, shape);
    }
}

// The keys of the header's fixed members, by their place.
constexpr std::array<finding_key, most_members> header_keys = [] {
    std::array<finding_key, most_members> keys{};
    for (const doc::member* m : doc::header.value.members) {
        keys[place_in(doc::header.value, *m)] = key_of(region_header, header_fixed(*m));
    }
    return keys;
}();

void read_header(importer& im) {
    im.version = {};
    const std::string at = P::join(doc::header.key);
    object_reading o = reading_of(doc::header.value);
    place_entries(o, -1, -1, key_of(region_header), key_of(0, 1), 2, key_of(0, 0, 1));
    if (!open_object(im)) {
        refuse_not_object(im, o, at, header_keys);
        return;
    }
    std::size_t place = 0;
    bool again = false;
    while (next_member(im, o, place, again)) {
        const doc::member* const m = o.node->members[place];
        if (m == &doc::scope) {
            if (again) {
                im.out().drop(key_of(region_header, header_flags),
                              key_of(region_header, scope_others + 1));
            }
            read_scope(im);
        } else if (m == &doc::scope_unnamed_bits) {
            if (again) {
                im.out().drop(header_keys[place], after_keys(header_keys[place], 2));
            }
            read_unnamed(im);
        } else {
            im.keep(im.version);
        }
    }
    refuse_missing(im, o, at, header_keys);
    refuse_others(im, o, key_of(region_header, header_others), at);
}

// The key of part p of stop (k, st), or of its entry.
finding_key stop_key(int k, int st, unsigned p, std::size_t entry = 0) {
    return key_of(region_sections, static_cast<unsigned>(k) + 1, static_cast<unsigned>(st) + 1, p,
                  static_cast<unsigned>(entry));
}

// The pointer of stop (k, st)'s voice.
std::string voice_pointer(int k, int st) {
    return pointer::stop_pointer(k, st) + P::join(doc::voice.key);
}

// A reading of stop (k, st)'s voice as the entries of one of its
// alternatives.
object_reading voice_reading(const doc::node& alternative, int k, int st) {
    object_reading o = reading_of(alternative);
    place_entries(o, k, st, stop_key(k, st, part_voice), key_of(0, 0, 0, 0, 1), 5, 1);
    return o;
}

// The voice's members, those of an orchestra voice until signature shows
// a PM voice (settled: those of alternative); false, at signature, when it
// shows a PM voice after other members were read as an orchestra voice's.
bool read_voice_members(importer& im, int k, int st, const doc::node& alternative, bool settled) {
    // A PM voice's members, where the export writes them, start with its
    // signature.
    const char* p = im.c.at;
    const bool pm_first = !settled && key_text(p, im.c.end, '\0', voice_names[signature_place]);
    object_reading o = voice_reading(pm_first ? doc::pm_voice : alternative, k, st);
    if (!settled && !pm_first) {
        o.turn = signature_place;
        o.turn_to = &doc::pm_voice;
    }
    std::size_t place = 0;
    bool again = false;
    while (next_member(im, o, place, again)) {
        // A voice has no fixed members.
        im.c.skip();
    }
    if (o.turned) {
        return false;
    }
    if (im.c.failed) {
        return true;
    }
    const voice_view view = o.entries->view;
    refuse_missing(im, o, {doc::voice, k, st}, {});
    if (stop_view(im.s.model, k, st) != view) {
        const bool pm = view == voice_view::pm;
        im.refuse_at(stop_key(k, st, part_voice, L::voice_entries.size()),
                     voice_pointer(k, st) + ": the members are those of " +
                         std::string(pm ? "a PM voice" : "an orchestra voice") + ", but their " +
                         L::entry_of<L::voice::voice_kind>().name + " makes the record " +
                         (pm ? "an orchestra voice" : "a PM voice"));
    }
    im.out().key = stop_key(k, st, part_voice, after_places);
    if (!o.others.empty()) {
        refuse_voice_strays(im.s, o.others, k, st, view);
    }
    return true;
}

void zero_record(model_image& model, int k, int st) {
    const std::size_t record =
        L::voice_record_offset(static_cast<std::size_t>(k), static_cast<std::size_t>(st));
    std::fill_n(model.data() + record, L::voice_record_size, std::uint8_t{0});
}

void read_voice(importer& im, int k, int st) {
    if (!open_object(im)) {
        refuse_not_object(im, voice_reading(doc::orchestra_voice, k, st), {doc::voice, k, st}, {});
        return;
    }
    // An orchestra voice until signature says otherwise; if it does after
    // other members, the record is read again as a PM voice.
    const char* const start = im.c.at;
    const int depth = im.c.depth;
    zero_record(im.s.model, k, st);
    if (read_voice_members(im, k, st, doc::orchestra_voice, false)) {
        return;
    }
    im.c.at = start;
    im.c.depth = depth;
    zero_record(im.s.model, k, st);
    im.out().drop(stop_key(k, st, part_voice), stop_key(k, st, part_voice + 1));
    read_voice_members(im, k, st, doc::pm_voice, true);
}

finding_key area_key(bool per_stop, int k, int st, std::size_t i) {
    return per_stop ? stop_key(k, st, part_panning, i) : key_of(region_globals, i);
}

// The members of the global area's entries of region: the globals (k and
// st -1), or stop (k, st)'s elements of the per-stop arrays.
void read_area(importer& im, entry_region region, int k, int st) {
    const bool per_stop = region == entry_region::per_stop;
    // The key's fields that name an entry, and its step from row to row.
    object_reading o = reading_of(per_stop ? doc::panning.value : doc::globals.value);
    place_entries(o, k, st, area_key(per_stop, k, st, 0),
                  per_stop ? key_of(0, 0, 0, 0, 1) : key_of(0, 1), per_stop ? 5 : 2,
                  per_stop ? 1 : key_of(0, 0, 1));
    const std::string globals = P::join(doc::globals.key);
    const object_at at = per_stop ? object_at(doc::panning, k, st) : object_at(globals);
    if (!open_object(im)) {
        refuse_not_object(im, o, at, {});
        return;
    }
    std::size_t place = 0;
    bool again = false;
    while (next_member(im, o, place, again)) {
        // The global area has no fixed members.
        im.c.skip();
    }
    refuse_missing(im, o, at, {});
    refuse_others(im, o, area_key(per_stop, k, st, after_places), at);
}

// The derived views of a stop and of a section, kept to be checked at the
// end, in derived_view's order.
constexpr const doc::member* stop_view_members[] = {&doc::stop_voice_class, &doc::view,
                                                    &doc::decoded};
static_assert(std::size(stop_view_members) == stop_view_count);
constexpr const doc::member* section_view_members[] = {&doc::keyboard, &doc::physical_keyboard};
// The place of m in a list of members, or the list's size.
template <std::size_t N>
constexpr std::size_t place_among(const doc::member* const (&list)[N], const doc::member* m) {
    std::size_t i = 0;
    while (i < N && list[i] != m) {
        ++i;
    }
    return i;
}

// The keys of stop (k, st)'s members, by their place.
std::array<finding_key, most_members> stop_keys(int k, int st) {
    std::array<finding_key, most_members> keys{};
    for (std::size_t p = 0; p < doc::stop.members.size(); ++p) {
        keys[p] = stop_key(k, st, static_cast<unsigned>(p));
    }
    return keys;
}

void read_stop(importer& im, int k, int st) {
    if (!open_object(im)) {
        if (!im.c.failed) {
            refuse_not_object(im, reading_of(doc::stop), pointer::stop_pointer(k, st),
                              stop_keys(k, st));
        }
        return;
    }
    zero_record(im.s.model, k, st);
    const char* record_start = nullptr;
    bool record_same = false; // record_bytes is the text of the record as it is
    byte_list record_bytes;
    object_reading o = reading_of(doc::stop);
    std::size_t place = 0;
    bool again = false;
    auto& views = im.stop_views[static_cast<std::size_t>(k)][static_cast<std::size_t>(st)];
    while (next_member(im, o, place, again)) {
        const doc::member* const m = o.node->members[place];
        if (m == &doc::voice) {
            if (again) {
                im.out().drop(stop_key(k, st, part_voice), stop_key(k, st, part_voice + 1));
            }
            read_voice(im, k, st);
            if (record_same) {
                // The record read again: its bytes are compared at the end.
                record_same = false;
                record_bytes = bytes_at(im, record_start);
            }
        } else if (m == &doc::panning) {
            if (again) {
                im.out().drop(stop_key(k, st, part_panning), stop_key(k, st, part_panning + 1));
            }
            read_area(im, entry_region::per_stop, k, st);
        } else if (m == &doc::record_bytes) {
            im.c.next();
            record_start = im.c.at;
            record_same = o.given[part_voice] &&
                          same_bytes_text(im.c,
                                          im.s.model.data() +
                                              L::voice_record_offset(static_cast<std::size_t>(k),
                                                                     static_cast<std::size_t>(st)),
                                          L::voice_record_size);
            if (!record_same) {
                read_bytes(im.c, record_bytes);
            }
        } else if (const std::size_t v = place_among(stop_view_members, m); v < stop_view_count) {
            im.keep(views[v]);
        } else {
            im.c.skip();
        }
    }
    if (im.c.failed) {
        return;
    }
    const std::string at = pointer::stop_pointer(k, st);
    refuse_missing(im, o, at, stop_keys(k, st));
    if (o.given[part_record] && !record_same) {
        im.out().key = stop_key(k, st, part_record);
        check_record_bytes(im.s, k, st, record_bytes);
    }
    im.out().key = stop_key(k, st, stop_others);
    if (!o.others.empty()) {
        refuse_unknown_members(im.s, o.others, at);
    }
}

void read_section(importer& im, int k);

std::string section_pointer(int k) {
    return P::join(doc::sections.key, k);
}

// The array of the sections (k -1), or of section k's stops.
void read_list(importer& im, int k) {
    const bool sections = k < 0;
    const finding_key key =
        sections ? key_of(region_sections) : key_of(region_sections, static_cast<unsigned>(k) + 1);
    const doc::member& list = sections ? doc::sections : doc::stops;
    const auto count = static_cast<std::size_t>(list.value.lo);
    const std::string shape = (sections ? std::string() : section_pointer(k)) + "/" +
                              std::string(list.key) + ": expected an array of " +
                              std::to_string(count) + " " + std::string(list.key);
    const auto forget_views = [&im, k] {
        if (k < 0) {
            im.section_views = {};
            im.stop_views = {};
        } else {
            im.stop_views[static_cast<std::size_t>(k)] = {};
        }
    };
    forget_views();
    if (im.c.next() != json_token::array) {
        if (im.c.skip()) {
            im.refuse_at(key, shape);
        }
        return;
    }
    im.c.open();
    bool first = true;
    std::size_t i = 0;
    for (; im.c.element(first); ++i) {
        if (i >= count) {
            im.c.skip();
        } else if (sections) {
            read_section(im, static_cast<int>(i));
        } else {
            read_stop(im, k, static_cast<int>(i));
        }
    }
    if (!im.c.failed && i != count) {
        forget_views();
        im.out().drop(key, after_keys(key, sections ? 1 : 2));
        im.refuse_at(key, shape);
    }
}

void read_section(importer& im, int k) {
    const finding_key key = key_of(region_sections, static_cast<unsigned>(k) + 1);
    // The section's own findings, those of its members, share one key.
    std::array<finding_key, most_members> keys{};
    keys.fill(key);
    const std::string at = section_pointer(k);
    if (!open_object(im)) {
        refuse_not_object(im, reading_of(doc::section), at, keys);
        return;
    }
    object_reading o = reading_of(doc::section);
    std::size_t place = 0;
    bool again = false;
    while (next_member(im, o, place, again)) {
        const doc::member* const m = o.node->members[place];
        if (m == &doc::stops) {
            if (again) {
                im.out().drop(key, after_keys(key, 2));
            }
            read_list(im, k);
        } else if (const std::size_t v = place_among(section_view_members, m);
                   v < std::size(section_view_members)) {
            im.keep(im.section_views[static_cast<std::size_t>(k)][v]);
        } else {
            im.c.skip();
        }
    }
    refuse_missing(im, o, at, keys);
    if (!im.c.failed) {
        im.out().key = key_of(region_sections, static_cast<unsigned>(k) + 1, after_places);
        refuse_unknown_members(im.s, o.others, at);
    }
}

// The derived views kept, against the model, in the whole parse's order:
// the version, then section by section its keyboard views and its stops'.
void check_views(importer& im) {
    std::string expected;
    std::array<std::string, stop_view_count> stop_texts;
    // text: the view's text when it is made before, else nullptr.
    const auto check = [&im, &expected](const importer::span& at, finding_key key, derived_view v,
                                        int k, int st, const std::string* text = nullptr) {
        if (at.start != nullptr) {
            // Most documents give each view as the export writes it.
            if (text == nullptr) {
                view_text(expected, im.s.model, v, k, st);
                text = &expected;
            }
            if (std::string_view(at.start, static_cast<std::size_t>(at.end - at.start)) == *text) {
                return;
            }
            im.out().key = key;
            json_cursor sub{im.c.begin, at.start, at.end, 0, im.c.depth_limit, false, {}};
            json_value given;
            read_value(sub, given);
            check_view(im.s, v, k, st, given);
        }
    };
    check(im.version, key_of(region_views), derived_view::version, -1, -1);
    constexpr derived_view section_kinds[] = {derived_view::keyboard,
                                              derived_view::physical_keyboard};
    constexpr derived_view stop_kinds[] = {derived_view::voice_class, derived_view::view,
                                           derived_view::decoded};
    for (unsigned k = 0; k < L::keyboard_count; ++k) {
        for (unsigned v = 0; v < 2; ++v) {
            check(im.section_views[k][v], key_of(region_views, k + 1, v), section_kinds[v],
                  static_cast<int>(k), -1);
        }
        for (unsigned st = 0; st < L::stops_per_keyboard; ++st) {
            const auto& given = im.stop_views[k][st];
            if (given[0].start == nullptr && given[1].start == nullptr &&
                given[2].start == nullptr) {
                continue;
            }
            stop_view_texts(stop_texts, im.s.model, static_cast<int>(k), static_cast<int>(st));
            for (unsigned v = 0; v < stop_view_count; ++v) {
                check(given[v], key_of(region_views, k + 1, st + 2, v), stop_kinds[v],
                      static_cast<int>(k), static_cast<int>(st), &stop_texts[v]);
            }
        }
    }
}

// /model/after_model: null, or an array of bytes.
void read_after_model(importer& im, given_tail& given) {
    switch (im.c.next()) {
    case json_token::null:
        if (im.c.null()) {
            given.after = given_tail::form::null;
        }
        return;
    case json_token::array:
        break;
    default:
        if (im.c.skip()) {
            given.after = given_tail::form::other;
        }
        return;
    }
    given.after = given_tail::form::bytes;
    im.c.open();
    bool first = true;
    for (std::size_t i = 0;; ++i) {
        std::int64_t v = 0;
        const json_cursor::quick q = im.c.quick_element(first, v);
        if (q == json_cursor::quick::end || im.c.failed) {
            return;
        }
        json_number n;
        bool byte = false;
        if (q == json_cursor::quick::number) {
            byte = v >= 0 && v <= 255;
        } else if (im.c.next() == json_token::number) {
            if (!im.c.number(n)) {
                return;
            }
            v = n.as_int64();
            byte = n.integer && !n.negative && n.bits <= 255;
        } else if (!im.c.skip()) {
            return;
        }
        if (byte && given.after == given_tail::form::bytes) {
            given.bytes.push_back(static_cast<char>(v));
        } else if (!byte && given.after == given_tail::form::bytes) {
            given.after = given_tail::form::other;
            given.bad_index = true;
            given.bad_element = i;
            given.bytes.clear();
        }
    }
}

// /model: its bytes after the model (after_model) and their count.
void read_model_member(importer& im) {
    const finding_key key = key_of(region_model);
    const std::string at = P::join(doc::model.key);
    im.out().key = key;
    im.tail.clear();
    if (!open_object(im)) {
        if (!im.c.failed) {
            im.s.refuse(at + ": expected an object");
        }
        return;
    }
    given_tail given;
    object_reading o = reading_of(doc::model.value);
    std::size_t place = 0;
    bool again = false;
    while (next_member(im, o, place, again)) {
        const doc::member* const m = o.node->members[place];
        if (m == &doc::after_model) {
            // Given again: the last one counts.
            given.after = given_tail::form::absent;
            given.bytes.clear();
            given.bad_index = false;
            read_after_model(im, given);
        } else if (m == &doc::bytes_after_model) {
            given.have_count = true;
            im.c.next();
            const char* const start = im.c.at;
            json_number n;
            const bool number = im.c.next() == json_token::number && im.c.number(n);
            if (!number && !im.c.skip()) {
                return;
            }
            given.count_integer = number && n.integer;
            given.count = n.as_int64();
            given.count_json = dump_of(im, start);
        } else {
            im.c.skip();
        }
    }
    if (im.c.failed) {
        return;
    }
    im.out().key = key;
    take_tail(im.s, given, im.tail);
    refuse_unknown_members(im.s, o.others, at,
                           {std::begin(model_members), std::end(model_members)});
}

} // namespace

bool import_member(std::string_view text, const member_place& at, model_image& model,
                   finding_sink& out) {
    // An importer is made once for each model and findings it is used
    // with (a patch is read with two of each): its derived views, which a
    // member's value has not, are kilobytes to clear.
    struct made {
        model_image* model;
        finding_sink* out;
        std::unique_ptr<importer> im;
    };
    static std::vector<made> importers;
    importer* found = nullptr;
    for (const made& m : importers) {
        found = m.model == &model && m.out == &out ? m.im.get() : found;
    }
    if (found == nullptr) {
        importers.push_back(
            {&model, &out,
             std::make_unique<importer>(importer{
                 start_cursor({}, document_depth_limit), setter{model, false, true, out}, {}})});
        found = importers.back().im.get();
    }
    importer& im = *found;
    im.c = start_cursor(text, document_depth_limit);
    im.tail.clear();
    im.entry_end = static_cast<finding_key>(-1);
    im.row_unit = 1;
    const target& t = at.where;
    if (at.whole_voice) {
        zero_record(model, t.section, t.stop);
        read_voice(im, t.section, t.stop);
        return im.c.finish();
    }
    switch (t.kind) {
    case target_kind::text:
        zero_rows(model, t, 0, t.entry->rows);
        read_text(im, t);
        break;
    case target_kind::whole:
        read_whole(im, t);
        break;
    case target_kind::element:
        read_element(im, t);
        break;
    case target_kind::scope_flag: {
        bool on = false;
        if (im.c.next() == json_token::boolean) {
            if (im.c.boolean(on)) {
                set_scope_flag(im.s, t, on);
            }
        } else if (im.c.skip()) {
            im.s.refuse(pointer_text(t) + ": expected true or false");
        }
        break;
    }
    case target_kind::scope_unnamed: {
        json_number n;
        if (im.c.next() == json_token::number) {
            if (im.c.number(n) && n.integer) {
                set_scope_unnamed(im.s, t, n.as_int64());
            } else if (!im.c.failed) {
                im.s.refuse(pointer_text(t) + ": expected a number");
            }
        } else if (im.c.skip()) {
            im.s.refuse(pointer_text(t) + ": expected a number");
        }
        break;
    }
    case target_kind::after_zero:
        im.c.skip();
        im.s.refuse(pointer_text(t) + ": give the text as a whole, " +
                    pointer::pointer_text(target{target_kind::text, t.entry}) +
                    ", with its text and after_zero");
        break;
    }
    return im.c.finish();
}

bool import_stream(std::string_view text, model_image& model, findings& f, std::string& trouble,
                   const import_settings& how) {
    model.fill(0);
    finding_sink out;
    importer im{start_cursor(text, document_depth_limit), setter{model, how.force, true, out}, {}};
    const bool object = im.c.next() == json_token::object;
    json_number format;
    const char* format_start = nullptr;
    const char* format_end = nullptr;
    object_reading o = reading_of(doc::whole);
    if (!object) {
        im.c.skip();
    } else {
        im.c.open();
        std::size_t place = 0;
        bool again = false;
        while (next_member(im, o, place, again)) {
            const doc::member* const m = o.node->members[place];
            if (m == &doc::format) {
                format = json_number{};
                im.c.next();
                format_start = im.c.at;
                if (im.c.next() != json_token::number || !im.c.number(format)) {
                    im.c.skip();
                }
                format_end = im.c.at;
                continue;
            }
            const unsigned region = region_of(m);
            if (region == 0) {
                im.c.skip();
                continue;
            }
            if (again) {
                out.drop(key_of(region), key_of(region + 1));
            }
            if (region == region_header) {
                read_header(im);
            } else if (region == region_globals) {
                read_area(im, entry_region::global, -1, -1);
            } else if (region == region_sections) {
                read_list(im, -1);
            } else {
                read_model_member(im);
            }
        }
    }
    if (!im.c.finish()) {
        model.fill(0);
        trouble = where_wrong(text, document_depth_limit);
        return false;
    }
    // The document's kind and format come first, and alone.
    const auto alone = [&](std::string refusal) {
        model.fill(0);
        f.refusals.push_back(std::move(refusal));
    };
    if (!object) {
        alone("the document is not an export of organdump-json: not an object");
        return true;
    }
    if (!o.given[place_in(doc::whole, doc::format)]) {
        alone("the document is not an export of organdump-json: no member /" +
              std::string(doc::format.key));
        return true;
    }
    if (!format.integer || format.as_int64() != document_format) {
        alone("the document is organdump-json format " +
              out::shown_text_of(json_between(im, format_start, format_end),
                                 out::text_context::message) +
              "; this program reads format " + std::to_string(document_format));
        return true;
    }
    if (o.given[place_in(doc::whole, doc::selected)]) {
        alone("the document is a selection (/" + std::string(doc::selected.key) +
              " names its members): a model is built from a whole export");
        return true;
    }
    std::array<finding_key, most_members> keys{};
    for (std::size_t p = 0; p < doc::whole.members.size(); ++p) {
        keys[p] = key_of(region_of(doc::whole.members[p]));
    }
    refuse_missing(im, o, std::string(), keys);
    im.out().key = key_of(region_others);
    refuse_unknown_members(im.s, o.others, "");
    check_views(im);
    if (out.refused()) {
        model.fill(0);
        im.tail.clear();
    }
    out.finish(f);
    if (how.tail != nullptr) {
        *how.tail = std::move(im.tail);
    }
    return true;
}

} // namespace organdump::edit
