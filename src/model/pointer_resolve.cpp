#include "model/pointer_resolve.hpp"

#include "model/document.hpp"
#include "model/json_pointer.hpp"
#include "model/pointer.hpp"
#include "output/text_policy.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace organdump::pointer {
namespace {

namespace L = layout;

namespace P = json_pointer;

// The pointer's tokens, unescaped by the pointer reader.
using segments = std::span<const std::string_view>;

// An array index as a JSON pointer writes it: decimal digits, no leading
// zero but for 0 itself; false for anything else or a number too long.
bool parse_index(std::string_view s, std::size_t& out) {
    const long long v = P::index_of(s, 6);
    if (v < 0) {
        return false;
    }
    out = static_cast<std::size_t>(v);
    return true;
}

// A pointer as a message shows it: the text policy's message form, so that
// no byte of it can drive a terminal.
std::string said(std::string_view text) {
    return out::shown_text_of(text, out::text_context::message);
}

// The Levenshtein distance, kept in a single row: before step i, row[j] is the distance from the
// first i - 1 characters of a to the first j of b. "pich" and "pitch" are 1 apart.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            // The three choices are to drop a's character, to insert b's, or to pair the two at a
            // cost of 1 when they differ. row[j] still holds the previous row here, and diagonal
            // its left neighbour, saved before that was overwritten.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The candidates nearest to a name: those at the least edit distance, at
// most three, when that distance is small beside the name. A candidate
// whose length differs from the name's by more than that is farther: its
// distance is not worked out, so that a long name (an argument of any
// length) costs no more than one of about a candidate's length.
std::vector<std::string> nearest_of(std::string_view name, const std::vector<std::string>& names) {
    const std::size_t limit = std::max<std::size_t>(4, name.size() / 2);
    constexpr std::size_t far = static_cast<std::size_t>(-1);
    std::vector<std::size_t> distance(names.size(), far);
    std::size_t best = far;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t length = names[i].size();
        const std::size_t apart =
            length > name.size() ? length - name.size() : name.size() - length;
        if (apart <= limit) {
            distance[i] = edit_distance(name, names[i]);
            best = std::min(best, distance[i]);
        }
    }
    std::vector<std::string> out;
    if (best > limit) {
        return out;
    }
    for (std::size_t i = 0; i < names.size() && out.size() < 3; ++i) {
        if (distance[i] == best) {
            out.push_back(names[i]);
        }
    }
    return out;
}

// The pointer of the tokens and the slash that starts a member of it, to
// stand before the names a message offers: within("globals") "/globals/".
template <typename... Parts> std::string within(const Parts&... parts) {
    return P::join(parts...) + "/";
}

// "no field P" with "; did you mean A, B or C?" from the candidates.
resolution unknown(std::string_view text, std::string_view what, std::string_view base,
                   std::string_view name, const std::vector<std::string>& names) {
    resolution r;
    r.state = status::unknown;
    r.problem = std::string("no ") + std::string(what) + " " + said(text);
    const std::vector<std::string> near = nearest_of(name, names);
    for (std::size_t i = 0; i < near.size(); ++i) {
        r.problem += i == 0 ? "; did you mean " : i + 1 == near.size() ? " or " : ", ";
        r.problem += std::string(base) + near[i];
    }
    if (!near.empty()) {
        r.problem += "?";
    }
    return r;
}

// The same state as unknown, for cases where no near name would help: the caller supplies the
// whole message.
resolution problem(std::string text) {
    resolution r;
    r.state = status::unknown;
    r.problem = std::move(text);
    return r;
}

resolution derived(std::string_view text, std::string source) {
    resolution r;
    r.state = status::derived;
    r.source = std::move(source);
    r.problem = said(text) + (r.source.empty() ? " is not part of the model"
                                               : " is derived; set " + said(r.source) + " instead");
    return r;
}

resolution found(const target& t) {
    resolution r;
    r.state = status::source;
    r.where = t;
    return r;
}

// The state of a descent: the pointer's text and tokens, and the section
// and stop the tokens have passed.
struct descent {
    std::string_view text;
    segments segs;
    int section = -1;
    int stop = -1;
};

// The pointer of the object that token `at` names a member of: its tokens
// before it, written again. Every token passed names its member by its
// key, its entry by its name or its item by its index as the pointer
// writer writes them, so this is the object's own pointer; it is made only
// for a message.
std::string holder_of(const descent& d, std::size_t at) {
    return P::join_tokens(d.segs, 0, at);
}

// ---- The catalogue's entries of a node -------------------------------------

// Whether an entries node, or a choice of them (the voice's readings),
// gives entry e.
constexpr bool gives(const doc::node& n, const catalogue_entry& e) {
    if (n.kind == doc::shape::choice) {
        return std::any_of(n.choices.begin(), n.choices.end(),
                           [&e](const doc::node* c) { return doc::lists(*c, e); });
    }
    return doc::lists(n, e);
}

// The catalogue list of an entries node or of a choice of them.
std::span<const catalogue_entry> entries_of(const doc::node& n) {
    return doc::catalogue_of(n.kind == doc::shape::choice ? n.choices[0]->from : n.from);
}

// A member of the voice is an entry of either reading, and every voice
// entry is one.
static_assert(std::all_of(L::voice_entries.begin(), L::voice_entries.end(),
                          [](const catalogue_entry& e) {
                              return e.region != entry_region::voice || gives(doc::voice.value, e);
                          }));

const catalogue_entry* entry_named(const doc::node& n, std::string_view name) {
    // The first byte first: most names differ there, and the whole name is
    // measured only when it does not.
    for (const catalogue_entry& e : entries_of(n)) {
        if (!name.empty() && e.name[0] == name[0] && name == e.name && gives(n, e)) {
            return &e;
        }
    }
    return nullptr;
}

// The names an object offers for one it lacks: in the order of its members,
// a list's entries in the place of its entries member.
std::vector<std::string> names_of(const doc::node& object) {
    std::vector<std::string> out;
    const auto offered = [&object](bool source) { return source || !object.of_fields; };
    const auto add_entries = [&](const doc::node& n) {
        for (const catalogue_entry& e : entries_of(n)) {
            if (gives(n, e) && offered(!doc::set_by_scope(e))) {
                out.emplace_back(e.name);
            }
        }
    };
    if (object.kind != doc::shape::object) {
        add_entries(object);
        return out;
    }
    for (const doc::member* m : object.members) {
        if (m->value.kind == doc::shape::entries && m->key.empty()) {
            add_entries(m->value);
        } else if (offered(doc::is_source(*m))) {
            out.emplace_back(m->key);
        }
    }
    return out;
}

// ---- Derived members ---------------------------------------------------------

// A path of member names ("voice/voice_kind") as tokens after a pointer.
void append_path(std::string& out, std::string_view path, std::string_view last_suffix = {}) {
    while (true) {
        const std::size_t slash = path.find('/');
        if (slash == std::string_view::npos) {
            P::append_token(out, std::string(path) + std::string(last_suffix));
            return;
        }
        P::append_token(out, path.substr(0, slash));
        path.remove_prefix(slash + 1);
    }
}

// The pointer of the source member that sets derived member m, named by
// token `at` in the object at `holder`; "" for a member of no source.
std::string source_of(const descent& d, const doc::member& m, std::size_t at,
                      const std::string& holder) {
    const segments segs = d.segs;
    std::string out = holder;
    switch (m.rule) {
    case doc::source_rule::none:
        return "";
    case doc::source_rule::sibling:
        append_path(out, m.set_by);
        return out;
    case doc::source_rule::sibling_rest:
        // A member inside with a rule of its own is said from the same
        // object (the program numbers of decoded).
        if (at + 1 < segs.size()) {
            const doc::member* inner = doc::find(m.value, segs[at + 1]);
            if (inner != nullptr && inner->rule != doc::source_rule::sibling_rest &&
                inner->rule != doc::source_rule::none) {
                return source_of(d, *inner, at + 1, holder);
            }
        }
        append_path(out, m.set_by);
        return out + P::join_tokens(segs, at + 1);
    case doc::source_rule::global_element:
        if (at + 1 == segs.size()) {
            return "";
        }
        return P::join(doc::globals.key, segs[at + 1], d.section) + P::join_tokens(segs, at + 2);
    case doc::source_rule::program_pair:
        // Element 1 is pg_1; the member, or any other element, pg_0.
        append_path(out, m.set_by, at + 1 < segs.size() && segs[at + 1] == "1" ? "_1" : "_0");
        return out;
    case doc::source_rule::said:
        break;
    }
    return m.set_by;
}

// ---- A catalogue entry's value -------------------------------------------------

// Whether a value takes an index after it: the bytes of a text, or the
// choice of them and null.
bool takes_index(const doc::node& n) {
    return n.kind == doc::shape::bytes ||
           std::any_of(n.choices.begin(), n.choices.end(),
                       [](const doc::node* c) { return c->kind == doc::shape::bytes; });
}

// A member of a text's or a labelled value's object, named by token `at`.
// A number or a text is the last token; the bytes behind a text's zero
// take one index; a derived member decides at once.
resolution in_value(const descent& d, const doc::node& value, target t, std::size_t at) {
    const segments& segs = d.segs;
    const doc::member* m = doc::find(value, segs[at]);
    const std::size_t after = segs.size() - at - 1;
    if (m != nullptr && !doc::is_source(*m) && (after == 0 || takes_index(m->value))) {
        return derived(d.text, source_of(d, *m, at, holder_of(d, at)));
    }
    if (m != nullptr && doc::is_source(*m) &&
        (after == 0 || (after == 1 && takes_index(m->value)))) {
        if (m->value.kind == doc::shape::typed) {
            t.value_member = true;
            return found(t);
        }
        if (m->value.kind == doc::shape::string) {
            t.kind = target_kind::text;
            return found(t);
        }
        // One byte behind the zero: at most width - 1 of them, behind an
        // empty text.
        t.kind = target_kind::after_zero;
        if (after == 1) {
            const catalogue_entry& e = *t.entry;
            std::size_t i = 0;
            if (!parse_index(segs[at + 1], i) || i + 1 >= e.rows) {
                return problem("no element " + said(d.text) + ": " + e.name + " has " +
                               std::string(m->key) + " bytes 0 to " + std::to_string(e.rows - 2) +
                               " at most");
            }
            t.index_count = 1;
            t.index[0] = i;
        }
        return found(t);
    }
    return unknown(d.text, "member", holder_of(d, at) + "/", segs[at], names_of(value));
}

// The indices that name an element of an entry: one for each of its
// dimensions of more than one element. A range of unused bytes is an array
// also when it holds one byte, as the export writes it.
int index_count_of(const catalogue_entry& e) {
    const std::size_t rows = element_rows(e);
    const std::size_t cols = element_cols(e);
    return e.kind == entry_kind::unused ? 1 : (rows > 1 ? 1 : 0) + (cols > 1 ? 1 : 0);
}

// The count that index k of an entry's element (of index_count_of) runs to.
std::size_t index_bound(const catalogue_entry& e, int k) {
    const std::size_t rows = element_rows(e);
    const std::size_t cols = element_cols(e);
    return k == 0 && (rows > 1 || cols == 1) ? rows : cols;
}

// Whether the one index of an entry's element is its column: a grid of one
// row.
bool row_of_columns(const catalogue_entry& e) {
    return index_count_of(e) == 1 && element_rows(e) == 1 && element_cols(e) > 1;
}

// The value of one entry: token `at` is the entry's name.
resolution entry_value(const descent& d, const catalogue_entry& e, std::size_t at) {
    const segments& segs = d.segs;
    if (doc::set_by_scope(e)) {
        return derived(d.text, doc::scope_bits_set_by);
    }
    target t;
    t.entry = &e;
    t.section = d.section;
    t.stop = d.stop;
    if (e.kind == entry_kind::text) {
        t.kind = target_kind::text;
        return at + 1 == segs.size() ? found(t) : in_value(d, doc::text_value, t, at + 1);
    }
    const std::size_t rest = segs.size() - at - 1;
    const int dims = index_count_of(e);
    std::size_t next = at + 1;
    if (rest == 0 && dims > 0) {
        t.kind = target_kind::whole;
        return found(t);
    }
    for (int k = 0; k < dims; ++k) {
        const std::size_t bound = index_bound(e, k);
        if (next >= segs.size()) {
            return problem(said(d.text) + " names a row; give its element too (0 to " +
                           std::to_string(bound - 1) + ")");
        }
        std::size_t i = 0;
        if (!parse_index(segs[next], i) || i >= bound) {
            return problem("no element " + said(d.text) + ": " + e.name + " has " +
                           (dims == 2 ? (k == 0 ? "rows " : "columns ") : "elements ") + "0 to " +
                           std::to_string(bound - 1));
        }
        t.index[static_cast<std::size_t>(k)] = i;
        ++next;
    }
    if (row_of_columns(e)) {
        t.index[1] = t.index[0];
        t.index[0] = 0;
    }
    t.index_count = dims;
    t.kind = target_kind::element;
    if (next == segs.size()) {
        return found(t);
    }
    if (!e.labelled) {
        return problem("no member " + said(d.text) + ": " + e.name + " is a plain number");
    }
    return in_value(d, doc::labelled_value, t, next);
}

// ---- The document's objects -----------------------------------------------------

// Names given in the wrong object: in `in`, a name that `names` gives is
// offered where those entries lie.
struct misplaced {
    const doc::node* in;
    const doc::node* names;
};
constexpr misplaced misplaced_names[] = {
    {&doc::whole, &doc::global_entries.value},
    {&doc::header.value, &doc::global_entries.value},
    {&doc::globals.value, &doc::panning.value},
    {&doc::globals.value, &doc::header_entries.value},
};

// Where the entries of a node lie, to stand before a name offered there.
std::string place_of(const doc::node* names) {
    if (names == &doc::panning.value) {
        return within(doc::sections.key, "K", doc::stops.key, "S", doc::panning.key);
    }
    return within(names == &doc::header_entries.value ? doc::header.key : doc::globals.key);
}

resolution in_object(descent& d, const doc::node& object, std::size_t at);

// The fields of a stop (its voice, its panning), from token `at`.
resolution in_fields(const descent& d, const doc::member& m, std::size_t at) {
    if (at == d.segs.size()) {
        return problem("no field " + said(d.text) + "; name a member of the stop's " +
                       std::string(m.key));
    }
    const std::string_view name = d.segs[at];
    if (const catalogue_entry* e = entry_named(m.value, name)) {
        return entry_value(d, *e, at);
    }
    return unknown(d.text, "field", holder_of(d, at) + "/", name, names_of(m.value));
}

// The scope flags: one flag, token `at`.
resolution in_flags(const descent& d, const std::size_t at) {
    if (d.segs.size() != at + 1) {
        return problem("no field " + said(d.text) + "; name one flag: " + holder_of(d, at) +
                       "/NAME");
    }
    for (const scope_flag& f : scope_flags) {
        if (d.segs[at] == f.name) {
            target t;
            t.kind = target_kind::scope_flag;
            t.flag = &f;
            t.index[0] = f.byte;
            return found(t);
        }
    }
    std::vector<std::string> flags;
    for (const scope_flag& f : scope_flags) {
        flags.emplace_back(f.name);
    }
    return unknown(d.text, "flag", holder_of(d, at) + "/", d.segs[at], flags);
}

// The unnamed bits of the scope bytes: one byte, token `at`.
resolution in_bits(const descent& d, const doc::member& m, std::size_t at) {
    std::size_t b = 0;
    const std::size_t count = static_cast<std::size_t>(m.value.hi);
    if (d.segs.size() != at + 1 || !parse_index(d.segs[at], b) || b >= count) {
        return problem("no element " + said(d.text) + ": " + std::string(m.key) +
                       " has elements 0 to " + std::to_string(count - 1));
    }
    target t;
    t.kind = target_kind::scope_unnamed;
    t.index[0] = b;
    t.index_count = 1;
    return found(t);
}

// An item of the sections or of a section's stops, token `at` its index.
resolution in_array(descent& d, const doc::member& m, std::size_t at) {
    const doc::node& items = *m.value.items;
    const std::size_t count = static_cast<std::size_t>(m.value.hi);
    std::size_t i = 0;
    if (at == d.segs.size() || !parse_index(d.segs[at], i) || i >= count) {
        const std::string last = std::to_string(count - 1);
        return problem(&items == &doc::section
                           ? "no section " + said(d.text) + ": the sections are 0 to " + last
                           : "no stop " + said(d.text) + ": a section has stops 0 to " + last);
    }
    (&items == &doc::section ? d.section : d.stop) = static_cast<int>(i);
    return in_object(d, items, at + 1);
}

// The member of `object` named by token `at`, or the problem of a name it
// lacks.
resolution in_object(descent& d, const doc::node& object, std::size_t at) {
    const segments& segs = d.segs;
    if (at == segs.size()) {
        const std::string whose = object.of_fields           ? holder_of(d, at)
                                  : &object == &doc::section ? std::string("the section")
                                                             : std::string("the stop");
        return problem("no field " + said(d.text) + "; name a member of " + whose);
    }
    const std::string_view name = segs[at];
    if (const doc::member* m = doc::find(object, name)) {
        if (!doc::is_source(*m)) {
            return derived(d.text, source_of(d, *m, at, holder_of(d, at)));
        }
        switch (m->value.kind) {
        case doc::shape::object:
            return in_object(d, m->value, at + 1);
        case doc::shape::array:
            return in_array(d, *m, at + 1);
        case doc::shape::scope_flags:
            return in_flags(d, at + 1);
        case doc::shape::bytes:
            return in_bits(d, *m, at + 1);
        default:
            return in_fields(d, *m, at + 1);
        }
    }
    for (const doc::member* m : object.members) {
        if (m->value.kind == doc::shape::entries && m->key.empty()) {
            if (const catalogue_entry* e = entry_named(m->value, name)) {
                return entry_value(d, *e, at);
            }
        }
    }
    for (const misplaced& w : misplaced_names) {
        if (w.in == &object && entry_named(*w.names, name) != nullptr) {
            return unknown(d.text, "field", place_of(w.names), name, {std::string(name)});
        }
    }
    return unknown(d.text, object.of_fields ? "field" : "member", holder_of(d, at) + "/", name,
                   names_of(object));
}

} // namespace

bool resolve_sibling(const target& before, std::string_view token, target& out) {
    std::size_t i = 0;
    if (!parse_index(token, i)) {
        return false;
    }
    std::size_t at = 0; // the index's place in the target
    switch (before.kind) {
    case target_kind::element: {
        // The pointer ends in the element's last index (entry_value), of
        // index_count_of(entry) indices.
        if (before.value_member || before.index_count == 0) {
            return false;
        }
        const catalogue_entry& e = *before.entry;
        const std::size_t rows = element_rows(e);
        const std::size_t cols = element_cols(e);
        const int k = before.index_count - 1;
        if (i >= (k == 0 && (rows > 1 || cols == 1) ? rows : cols)) { // index_bound
            return false;
        }
        // row_of_columns
        at = k == 0 && rows == 1 && cols > 1 ? 1 : static_cast<std::size_t>(k);
        break;
    }
    case target_kind::after_zero:
        // One byte behind the zero (in_value).
        if (before.index_count != 1 || i + 1 >= before.entry->rows) {
            return false;
        }
        break;
    case target_kind::scope_unnamed:
        // A scope byte (in_bits, of the header's scope_unnamed_bits).
        if (i >= static_cast<std::size_t>(doc::scope_unnamed_bits.value.hi)) {
            return false;
        }
        break;
    case target_kind::whole:
    case target_kind::text:
    case target_kind::scope_flag:
        return false;
    }
    out = before;
    out.index[at] = i;
    return true;
}

namespace {

// The names of a catalogue list are distinct: the entry after another that
// bears a name is the one entry_named finds by it.
constexpr bool names_distinct(std::span<const catalogue_entry> list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            if (std::string_view(list[i].name) == list[j].name) {
                return false;
            }
        }
    }
    return true;
}
static_assert(names_distinct(L::voice_entries) && names_distinct(L::global_entries) &&
              names_distinct(L::header_entries));

} // namespace

bool resolve_beside(const target& before, std::string_view before_text, std::string_view text,
                    target& out) {
    if (before.entry == nullptr) {
        return false;
    }
    // The object of fields that holds before's entry (a stop's voice or
    // panning, the globals), and the length of the tokens that lead to it:
    // before_text starts with them as the pointer writer writes them, each
    // having named its member by its key or its item by its index.
    const auto digits = [](int n) { return n < 10 ? std::size_t{1} : n < 100 ? 2 : 3; };
    const doc::node* fields = nullptr;
    std::size_t length = 0;
    switch (before.entry->region) {
    case entry_region::voice:
    case entry_region::per_stop: {
        const bool voice = before.entry->region == entry_region::voice;
        fields = voice ? &doc::voice.value : &doc::panning.value;
        length = 1 + doc::sections.key.size() + 1 + digits(before.section) + 1 +
                 doc::stops.key.size() + 1 + digits(before.stop) + 1 +
                 (voice ? doc::voice.key : doc::panning.key).size();
        break;
    }
    case entry_region::global:
        // The globals hold their entries alone (in_object).
        static_assert(doc::fixed_count(doc::globals.value) == 0);
        fields = &doc::global_entries.value;
        length = 1 + doc::globals.key.size();
        break;
    case entry_region::header:
        return false; // the header has members of its own beside its entries
    }
    if (text.size() <= length || before_text.size() < length || text[length] != '/' ||
        text.substr(0, length) != before_text.substr(0, length)) {
        return false;
    }
    std::string_view rest = text.substr(length);
    // The tokens from the entry's name on (a name, two indices and value at
    // most, none escaped; resolve() reads any other): the descent up to
    // them is before's. A member it does not give a source of is said by
    // resolve().
    std::array<std::string_view, 4> tokens;
    std::size_t count = 0;
    for (rest.remove_prefix(1);; ++count) {
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        if (count == tokens.size() || rest.substr(0, slash).find('~') != std::string_view::npos) {
            return false;
        }
        tokens[count] = rest.substr(0, slash);
        if (slash == rest.size()) {
            ++count;
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    const std::string_view name = tokens[0];
    // Most often one of the few entries after before's, in the order the
    // document writes them (those of the other reading between them).
    const std::span<const catalogue_entry> list = entries_of(*fields);
    const catalogue_entry* e = nullptr;
    if (before.entry >= list.data() && before.entry < list.data() + list.size()) {
        const catalogue_entry* const end = list.data() + list.size();
        for (const catalogue_entry* next = before.entry + 1; next < end && next <= before.entry + 4;
             ++next) {
            if (!name.empty() && next->name[0] == name[0] && name == next->name &&
                gives(*fields, *next)) {
                e = next;
                break;
            }
        }
    }
    if (e == nullptr) {
        e = entry_named(*fields, name);
    }
    if (e == nullptr) {
        return false;
    }
    // The descent from the entry on: its messages, which would name the
    // object's pointer without its tokens, are resolve()'s to make.
    const descent d{text, segments(tokens.data(), count), before.section, before.stop};
    const resolution r = entry_value(d, *e, 0);
    if (r.state != status::source) {
        return false;
    }
    out = r.where;
    return true;
}

std::vector<std::string> nearest(std::string_view name, const std::vector<std::string>& names) {
    return nearest_of(name, names);
}

std::string did_you_mean(const std::vector<std::string>& near) {
    std::string out;
    for (std::size_t i = 0; i < near.size(); ++i) {
        out += i == 0 ? "did you mean " : i + 1 == near.size() ? " or " : ", ";
        out += near[i];
    }
    return near.empty() ? out : out + "?";
}

resolution resolve(std::string_view text) {
    if (text.empty() || text[0] != '/') {
        return problem("no field " + said(text) + ": a path starts with /");
    }
    const P::reading read = P::read(text);
    if (!read.ok()) {
        return problem("no field " + said(text) + ": " + std::string(P::fault_words(read.problem)));
    }
    const std::vector<std::string_view> tokens(read.tokens.begin(), read.tokens.end());
    descent d{text, tokens};
    return in_object(d, doc::whole, 0);
}

// The bound of the first index as paths count it, not always the catalogue's rows. A voice entry
// is one flat run of elements within a stop. A per-stop entry is indexed by output, and has a
// single element when it has one column.
std::size_t element_rows(const catalogue_entry& e) {
    if (e.region == entry_region::voice) {
        return e.element_count();
    }
    if (e.region == entry_region::per_stop) {
        return e.cols == 1 ? 1 : e.rows;
    }
    return e.rows;
}

// Voice and per-stop entries take at most one index, so their columns count as 1 and entry_member
// asks for no second one.
std::size_t element_cols(const catalogue_entry& e) {
    return e.region == entry_region::voice || e.region == entry_region::per_stop ? 1 : e.cols;
}

// t.entry must be set. For voice and per-stop entries i is the element or the output, the stop
// comes from the target, and j is not used.
std::size_t element_offset(const target& t, std::size_t i, std::size_t j) {
    const catalogue_entry& e = *t.entry;
    switch (e.region) {
    case entry_region::voice:
        return voice_element_offset(e, t.section, t.stop, i);
    case entry_region::per_stop:
        return per_stop_element_offset(e, static_cast<int>(i), t.section, t.stop);
    case entry_region::header:
    case entry_region::global:
        break;
    }
    return e.element_offset(i, j);
}

std::size_t element_offset(const target& t) {
    return element_offset(t, t.index[0], t.index[1]);
}

// The 64-bit result holds the values of each element type, signed or unsigned, without loss.
std::int64_t element_value(const model_image& model, const target& t) {
    return read_element(model, *t.entry, element_offset(t));
}

// Nothing is tested here: a value outside the entry's type keeps only its low bits, so 300 stored
// as an unsigned byte becomes 44. The range must be checked before the call; type_words names it
// for a message.
void put_element(model_image& model, const target& t, std::int64_t value) {
    const std::size_t at = element_offset(t);
    switch (t.entry->type) {
    case value_type::i8:
        write_le<std::int8_t>(model, at, static_cast<std::int8_t>(value));
        return;
    case value_type::u8:
        write_le<std::uint8_t>(model, at, static_cast<std::uint8_t>(value));
        return;
    case value_type::i16:
        write_le<std::int16_t>(model, at, static_cast<std::int16_t>(value));
        return;
    case value_type::i32:
        write_le<std::int32_t>(model, at, static_cast<std::int32_t>(value));
        return;
    case value_type::u32:
        write_le<std::uint32_t>(model, at, static_cast<std::uint32_t>(value));
        return;
    }
}

// Each phrase brings its article, to be set into a sentence.
const char* type_words(value_type type) {
    switch (type) {
    case value_type::i8:
        return "a signed byte";
    case value_type::u8:
        return "an unsigned byte";
    case value_type::i16:
        return "a signed 16-bit number";
    case value_type::i32:
        return "a signed 32-bit number";
    case value_type::u32:
        break;
    }
    return "an unsigned 32-bit number";
}

// The bits of scope byte b that carry a flag: flags at bits 0 and 3 give 9. The bits left clear
// are the unnamed ones; a byte with no flags gives 0.
std::uint8_t scope_flag_mask(std::size_t b) {
    unsigned mask = 0;
    for (const scope_flag& f : scope_flags) {
        if (f.byte == b) {
            mask |= 1U << f.bit;
        }
    }
    return static_cast<std::uint8_t>(mask);
}

std::string stop_pointer(int k, int s) {
    return P::stop(k, s);
}

std::string pointer_text(const target& t) {
    if (t.kind == target_kind::scope_flag) {
        return P::join(doc::header.key, doc::scope.key, t.flag->name);
    }
    if (t.kind == target_kind::scope_unnamed) {
        return P::join(doc::header.key, doc::scope_unnamed_bits.key, t.index[0]);
    }
    const catalogue_entry& e = *t.entry;
    std::string out;
    switch (e.region) {
    case entry_region::header:
        out = P::join(doc::header.key, e.name);
        break;
    case entry_region::global:
        out = P::join(doc::globals.key, e.name);
        break;
    case entry_region::voice:
        out = stop_pointer(t.section, t.stop);
        P::append(out, doc::voice.key, e.name);
        break;
    case entry_region::per_stop:
        out = stop_pointer(t.section, t.stop);
        P::append(out, doc::panning.key, e.name);
        break;
    }
    if (t.kind == target_kind::after_zero) {
        P::append_token(out, doc::after_zero.key);
        if (t.index_count == 1) {
            P::append_index(out, t.index[0]);
        }
    }
    if (t.kind != target_kind::element) {
        return out;
    }
    // One element: by the pointer rule every program names elements with.
    return std::string(model_pointer(&e, t.section, t.stop, t.index[0], t.index[1]).view());
}

} // namespace organdump::pointer
