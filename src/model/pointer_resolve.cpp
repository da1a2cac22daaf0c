#include "model/pointer_resolve.hpp"

#include "model/json_pointer.hpp"
#include "model/pointer.hpp"
#include "output/text_policy.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace organdump::pointer {
namespace {

namespace L = layout;

namespace P = json_pointer;

// The pointer's tokens, unescaped by the pointer reader.
using segments = std::vector<std::string>;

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

std::string joined(const segments& s, std::size_t from) {
    return P::join_tokens(s, from);
}

template <typename List> std::vector<std::string> names_of(const List& list, entry_region region) {
    std::vector<std::string> out;
    for (const catalogue_entry& e : list) {
        if (e.region == region) {
            out.emplace_back(e.name);
        }
    }
    return out;
}

template <typename List>
const catalogue_entry* find_named(const List& list, std::string_view name, entry_region region) {
    // The first byte first: most names differ there, and the whole name is
    // measured only when it does not.
    for (const catalogue_entry& e : list) {
        if (e.region == region && !name.empty() && e.name[0] == name[0] && name == e.name) {
            return &e;
        }
    }
    return nullptr;
}

// The member of one entry: segs[at] is the entry's name; base the pointer
// up to and with it.
resolution entry_member(std::string_view text, const catalogue_entry& e, const segments& segs,
                        std::size_t at, const std::string& base, int k, int s) {
    target t;
    t.entry = &e;
    t.section = k;
    t.stop = s;
    const std::size_t rest = segs.size() - at - 1;
    if (e.kind == entry_kind::text) {
        if (rest == 0 || (rest == 1 && segs[at + 1] == "text")) {
            t.kind = target_kind::text;
            return found(t);
        }
        if (rest == 1 && segs[at + 1] == "after_zero") {
            t.kind = target_kind::after_zero;
            return found(t);
        }
        // One byte behind the zero: at most width - 1 of them, behind an
        // empty text.
        if (rest == 2 && segs[at + 1] == "after_zero") {
            std::size_t i = 0;
            if (!parse_index(segs[at + 2], i) || i + 1 >= e.rows) {
                return problem("no element " + said(text) + ": " + e.name +
                               " has after_zero bytes 0 to " + std::to_string(e.rows - 2) +
                               " at most");
            }
            t.kind = target_kind::after_zero;
            t.index_count = 1;
            t.index[0] = i;
            return found(t);
        }
        if (segs[at + 1] == "bytes") {
            return derived(text, base + P::join("text"));
        }
        return unknown(text, "member", base + within(), segs[at + 1],
                       {"text", "after_zero", "bytes"});
    }
    const std::size_t rows = element_rows(e);
    const std::size_t cols = element_cols(e);
    // A range of unused bytes is an array also when it holds one byte, as
    // the export writes it.
    const int dims = e.kind == entry_kind::unused ? 1 : (rows > 1 ? 1 : 0) + (cols > 1 ? 1 : 0);
    std::size_t next = at + 1;
    if (rest == 0 && dims > 0) {
        t.kind = target_kind::whole;
        return found(t);
    }
    for (int d = 0; d < dims; ++d) {
        const std::size_t bound = d == 0 && (rows > 1 || cols == 1) ? rows : cols;
        if (next >= segs.size()) {
            return problem(said(text) + " names a row; give its element too (0 to " +
                           std::to_string(bound - 1) + ")");
        }
        std::size_t i = 0;
        if (!parse_index(segs[next], i) || i >= bound) {
            return problem("no element " + said(text) + ": " + e.name + " has " +
                           (dims == 2 ? (d == 0 ? "rows " : "columns ") : "elements ") + "0 to " +
                           std::to_string(bound - 1));
        }
        t.index[static_cast<std::size_t>(d)] = i;
        ++next;
    }
    if (dims == 1 && rows == 1 && cols > 1) {
        t.index[1] = t.index[0];
        t.index[0] = 0;
    }
    t.index_count = dims;
    t.kind = target_kind::element;
    if (next == segs.size()) {
        return found(t);
    }
    if (e.labelled && next + 1 == segs.size()) {
        if (segs[next] == "value") {
            t.value_member = true;
            return found(t);
        }
        if (segs[next] == "label") {
            return derived(text, P::join_tokens(segs, 0, next) + P::join("value"));
        }
    }
    if (e.labelled) {
        // The labelled value's pointer, up to its member.
        const std::string value = P::join_tokens(segs, 0, next);
        return unknown(text, "member", said(value) + within(), segs[next], {"value", "label"});
    }
    return problem("no member " + said(text) + ": " + e.name + " is a plain number");
}

resolution header_member(std::string_view text, const segments& segs) {
    const std::string_view name = segs.size() > 1 ? segs[1] : std::string_view();
    if (segs.size() < 2) {
        return problem("no field " + said(text) + "; name a member of /header");
    }
    if (name == "version") {
        return derived(text, P::join("header", "version_word"));
    }
    if (name == "scope_bits") {
        return derived(text, "/header/scope/<flag> and /header/scope_unnamed_bits");
    }
    if (name == "scope") {
        if (segs.size() != 3) {
            return problem("no field " + said(text) + "; name one flag: /header/scope/NAME");
        }
        for (const scope_flag& f : scope_flags) {
            if (segs[2] == f.name) {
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
        return unknown(text, "flag", within("header", "scope"), segs[2], flags);
    }
    if (name == "scope_unnamed_bits") {
        std::size_t b = 0;
        if (segs.size() != 3 || !parse_index(segs[2], b) || b >= L::scope_bits.rows) {
            return problem("no element " + said(text) + ": scope_unnamed_bits has elements 0 to 5");
        }
        target t;
        t.kind = target_kind::scope_unnamed;
        t.index[0] = b;
        t.index_count = 1;
        return found(t);
    }
    if (const catalogue_entry* e = find_named(L::header_entries, name, entry_region::header);
        e != nullptr && e != &L::entry_of<L::scope_bits>()) {
        return entry_member(text, *e, segs, 1, P::join("header", name), -1, -1);
    }
    if (find_named(L::global_entries, name, entry_region::global) != nullptr) {
        return unknown(text, "field", within("globals"), name, {std::string(name)});
    }
    std::vector<std::string> names = names_of(L::header_entries, entry_region::header);
    names.erase(std::remove(names.begin(), names.end(), "scope_bits"), names.end());
    names.insert(names.end(), {"scope", "scope_unnamed_bits"});
    return unknown(text, "field", within("header"), name, names);
}

resolution globals_member(std::string_view text, const segments& segs) {
    if (segs.size() < 2) {
        return problem("no field " + said(text) + "; name a member of /globals");
    }
    const std::string_view name = segs[1];
    if (const catalogue_entry* e = find_named(L::global_entries, name, entry_region::global)) {
        return entry_member(text, *e, segs, 1, P::join("globals", name), -1, -1);
    }
    if (find_named(L::global_entries, name, entry_region::per_stop) != nullptr) {
        return unknown(text, "field", "/sections/K/stops/S/panning/", name, {std::string(name)});
    }
    if (find_named(L::header_entries, name, entry_region::header) != nullptr) {
        return unknown(text, "field", within("header"), name, {std::string(name)});
    }
    return unknown(text, "field", within("globals"), name,
                   names_of(L::global_entries, entry_region::global));
}

resolution stop_member(std::string_view text, const segments& segs, int k) {
    // segs: sections k stops s member...
    std::size_t s = 0;
    if (segs.size() < 4 || !parse_index(segs[3], s) || s >= L::stops_per_keyboard) {
        return problem("no stop " + said(text) + ": a section has stops 0 to 31");
    }
    const std::string stop = stop_pointer(k, static_cast<int>(s));
    if (segs.size() < 5) {
        return problem("no field " + said(text) + "; name a member of the stop");
    }
    const std::string_view member = segs[4];
    if (member == "index" || member == "number" || member == "map") {
        return derived(text, "");
    }
    if (member == "voice_class" || member == "view") {
        return derived(text, stop + P::join("voice", "voice_kind"));
    }
    if (member == "record_bytes") {
        return derived(text, stop + P::join("voice"));
    }
    if (member == "decoded") {
        if (segs.size() > 5 && segs[5] == "program") {
            return derived(
                text, stop + P::join("voice", segs.size() > 6 && segs[6] == "1" ? "pg_1" : "pg_0"));
        }
        return derived(text, stop + P::join("voice") + joined(segs, 5));
    }
    const bool voice = member == "voice";
    if (!voice && member != "panning") {
        return unknown(text, "member", stop + within(), member,
                       {"index", "number", "voice_class", "view", "voice", "decoded", "panning",
                        "record_bytes", "map"});
    }
    if (segs.size() < 6) {
        return problem("no field " + said(text) + "; name a member of the stop's " +
                       std::string(member));
    }
    const std::string_view name = segs[5];
    std::string base = stop;
    P::append(base, member, name);
    if (voice) {
        if (const catalogue_entry* e = find_named(L::voice_entries, name, entry_region::voice)) {
            return entry_member(text, *e, segs, 5, base, k, static_cast<int>(s));
        }
        return unknown(text, "field", stop + within("voice"), name,
                       names_of(L::voice_entries, entry_region::voice));
    }
    if (const catalogue_entry* e = find_named(L::global_entries, name, entry_region::per_stop)) {
        return entry_member(text, *e, segs, 5, base, k, static_cast<int>(s));
    }
    return unknown(text, "field", stop + within("panning"), name,
                   names_of(L::global_entries, entry_region::per_stop));
}

resolution sections_member(std::string_view text, const segments& segs) {
    std::size_t k = 0;
    if (segs.size() < 2 || !parse_index(segs[1], k) || k >= L::keyboard_count) {
        return problem("no section " + said(text) + ": the sections are 0 to 7");
    }
    if (segs.size() < 3) {
        return problem("no field " + said(text) + "; name a member of the section");
    }
    const std::string_view member = segs[2];
    if (member == "index" || member == "number" || member == "name") {
        return derived(text, "");
    }
    if (member == "keyboard" || member == "physical_keyboard") {
        std::string source;
        if (segs.size() > 3) {
            source = P::join("globals", segs[3], k) + joined(segs, 4);
        }
        return derived(text, source);
    }
    if (member == "stops") {
        return stop_member(text, segs, static_cast<int>(k));
    }
    return unknown(text, "member", P::section(static_cast<int>(k)) + within(), member,
                   {"index", "number", "name", "keyboard", "physical_keyboard", "stops"});
}

} // namespace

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
    const segments& segs = read.tokens;
    const std::string_view top = segs[0];
    if (top == "header") {
        return header_member(text, segs);
    }
    if (top == "globals") {
        return globals_member(text, segs);
    }
    if (top == "sections") {
        return sections_member(text, segs);
    }
    if (top == "organdump_json" || top == "program" || top == "version" || top == "model" ||
        top == "files" || top == "map" || top == "problems" || top == "selected") {
        return derived(text, "");
    }
    if (find_named(L::global_entries, top, entry_region::global) != nullptr) {
        return unknown(text, "field", within("globals"), top, {std::string(top)});
    }
    return unknown(text, "field", within(), top, {"header", "globals", "sections"});
}

std::size_t element_rows(const catalogue_entry& e) {
    if (e.region == entry_region::voice) {
        return e.element_count();
    }
    if (e.region == entry_region::per_stop) {
        return e.cols == 1 ? 1 : e.rows;
    }
    return e.rows;
}

std::size_t element_cols(const catalogue_entry& e) {
    return e.region == entry_region::voice || e.region == entry_region::per_stop ? 1 : e.cols;
}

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

std::int64_t element_value(const model_image& model, const target& t) {
    return read_element(model, *t.entry, element_offset(t));
}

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
        return P::join("header", "scope", t.flag->name);
    }
    if (t.kind == target_kind::scope_unnamed) {
        return P::join("header", "scope_unnamed_bits", t.index[0]);
    }
    const catalogue_entry& e = *t.entry;
    std::string out;
    switch (e.region) {
    case entry_region::header:
        out = P::join("header", e.name);
        break;
    case entry_region::global:
        out = P::join("globals", e.name);
        break;
    case entry_region::voice:
        out = stop_pointer(t.section, t.stop);
        P::append(out, "voice", e.name);
        break;
    case entry_region::per_stop:
        out = stop_pointer(t.section, t.stop);
        P::append(out, "panning", e.name);
        break;
    }
    if (t.kind == target_kind::after_zero) {
        P::append_token(out, "after_zero");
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
