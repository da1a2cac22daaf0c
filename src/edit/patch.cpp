#include "edit/patch.hpp"

#include "cli/messages.hpp"
#include "compare/compare.hpp"
#include "compare/lines.hpp"
#include "edit/json_cursor.hpp"
#include "edit/store.hpp"
#include "model/catalogue.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"
#include "model/layout.hpp"
#include "model/pointer_resolve.hpp"
#include "model/voice.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace organdump::edit {
namespace {

namespace L = layout;
using pointer::target;
using pointer::target_kind;

// The bytes a member's value lies in: [first, first + size).
struct span {
    std::size_t first = 0;
    std::size_t size = 0;
};

span span_of(const member_place& p) {
    const target& t = p.where;
    if (p.whole_voice) {
        return {L::voice_record_offset(static_cast<std::size_t>(t.section),
                                       static_cast<std::size_t>(t.stop)),
                L::voice_record_size};
    }
    switch (t.kind) {
    case target_kind::scope_flag:
    case target_kind::scope_unnamed:
        return {L::scope_bits.element_offset(t.index[0]), 1};
    case target_kind::text:
    case target_kind::after_zero:
        return {t.entry->offset, t.entry->rows};
    case target_kind::element:
        return {pointer::element_offset(t), t.entry->element_size};
    case target_kind::whole:
        break;
    }
    const catalogue_entry& e = *t.entry;
    std::size_t low = static_cast<std::size_t>(-1);
    std::size_t high = 0;
    for (std::size_t i = 0; i < pointer::element_rows(e); ++i) {
        for (std::size_t j = 0; j < pointer::element_cols(e); ++j) {
            const std::size_t at = pointer::element_offset(t, i, j);
            low = std::min(low, at);
            high = std::max(high, at + e.element_size);
        }
    }
    return {low, high - low};
}

// "/sections/K/stops/S/voice": the stop's record as a whole.
bool whole_voice_path(std::string_view path, int& k, int& s) {
    const json_pointer::reading r = json_pointer::read(path);
    if (r.tokens.size() != 5 || r.tokens[0] != doc::sections.key || r.tokens[2] != doc::stops.key ||
        r.tokens[4] != doc::voice.key) {
        return false;
    }
    // As the export writes the indices: no leading zero.
    const long long kk = json_pointer::index_of(r.tokens[1]);
    const long long ss = json_pointer::index_of(r.tokens[3]);
    if (kk < 0 || ss < 0 || kk >= static_cast<long long>(L::keyboard_count) ||
        ss >= static_cast<long long>(L::stops_per_keyboard)) {
        return false;
    }
    k = static_cast<int>(kk);
    s = static_cast<int>(ss);
    return true;
}

// The pointer that a derived member is set by, as the patch's sources are
// matched against it: a stop's derived members are set by its voice
// record, scope_bits by the scope flags and unnamed bits.
// The pointer of the header's scope flags, which with the unnamed bits set
// scope_bits.
std::string scope_pointer() {
    return json_pointer::join(doc::header.key, doc::scope.key);
}

std::string source_scope(std::string_view path, const std::string& source) {
    const std::string sections = json_pointer::join(doc::sections.key, "");
    if (path.substr(0, sections.size()) == sections) {
        const std::string stops = json_pointer::join(doc::stops.key, "");
        const std::size_t at = path.find(stops);
        if (at != std::string_view::npos) {
            const std::size_t end = path.find('/', at + stops.size());
            return std::string(path.substr(0, end)) + json_pointer::join(doc::voice.key);
        }
    }
    const std::string scope_bits =
        json_pointer::join(doc::header.key, L::entry_of<L::scope_bits>().name);
    if (path.substr(0, scope_bits.size()) == scope_bits) {
        return scope_pointer();
    }
    return source;
}

std::string operation_text(std::size_t n) {
    return "operation " + std::to_string(n + 1);
}

// The images the values are stored into when the patch is read: one of
// zero bytes and one of 0xFF bytes; the bits a value sets are those that
// end the same in both.
model_image& zero_image() {
    static model_image image{};
    return image;
}
model_image& ones_image() {
    static model_image image = [] {
        model_image m{};
        m.fill(0xFF);
        return m;
    }();
    return image;
}

// Stores the value into both images and takes the bits it set; "" or why
// it is wrong.
std::string take_bits(std::string_view value, patch_operation& op) {
    model_image& zero = zero_image();
    model_image& ones = ones_image();
    // The findings of the two, kept with their images (the importer of
    // each pair is made once).
    static finding_sink out;
    static finding_sink ignored;
    for (finding_sink* sink : {&out, &ignored}) {
        sink->refusals.clear();
        sink->notes.clear();
        sink->disagreements.clear();
        sink->key = 0;
    }
    import_member(value, op.place, zero, out);
    import_member(value, op.place, ones, ignored);
    const span at = span_of(op.place);
    op.first = at.first;
    op.mask.resize(at.size);
    op.bits.resize(at.size);
    for (std::size_t i = 0; i < at.size; ++i) {
        const std::uint8_t z = zero[at.first + i];
        const std::uint8_t o = ones[at.first + i];
        op.mask[i] = static_cast<std::uint8_t>(~(z ^ o));
        op.bits[i] = static_cast<std::uint8_t>(z & op.mask[i]);
    }
    std::fill_n(zero.data() + at.first, at.size, std::uint8_t{0});
    std::fill_n(ones.data() + at.first, at.size, std::uint8_t{0xFF});
    if (!out.refusals.empty()) {
        return out.refusals.front().text;
    }
    if (!out.disagreements.empty()) {
        // The import's --force takes the source; a patch has no such way.
        std::string text = out.disagreements.front().text;
        constexpr std::string_view force = "; --force takes the source";
        if (text.size() > force.size() &&
            text.compare(text.size() - force.size(), force.size(), force) == 0) {
            text.erase(text.size() - force.size());
        }
        return text;
    }
    if (!out.notes.empty()) {
        // An import takes the source and says so; a patch whose derived
        // member disagrees with its source is refused.
        std::string text = out.notes.front().text;
        const std::size_t at = text.find(", ignored: ");
        if (at != std::string::npos) {
            text.replace(at, 11, ", but ");
        }
        return text;
    }
    return {};
}

bool holds(const patch_operation& op, const model_image& model) {
    const std::uint8_t* p = model.data() + op.first;
    for (std::size_t i = 0; i < op.mask.size(); ++i) {
        if ((p[i] & op.mask[i]) != op.bits[i]) {
            return false;
        }
    }
    return true;
}

void store(const patch_operation& op, model_image& model) {
    std::uint8_t* p = model.data() + op.first;
    for (std::size_t i = 0; i < op.mask.size(); ++i) {
        p[i] = static_cast<std::uint8_t>((p[i] & ~op.mask[i]) | op.bits[i]);
    }
}

void store_part(const patch_operation& op, model_image& model, finding_sink& out);

// "the patch expects 5 (VALLOTTI), the model holds 2 (WERCKMEISTER III)":
// the first difference of what the model holds against what it would
// hold with the tested value, as organdump-diff shows its sides.
std::string conflict_text(const patch_operation& op, const model_image& model) {
    static model_image expected{};
    expected = model;
    std::size_t first = op.first;
    std::size_t end = op.first + op.mask.size();
    if (op.part != patch_operation::text_part::none) {
        finding_sink ignored;
        store_part(op, expected, ignored);
        first = op.place.where.entry->offset;
        end = first + op.place.where.entry->rows;
    } else {
        store(op, expected);
    }
    const compare::model_names names = compare::plain_names();
    compare::comparison c;
    for (int area = 0; area < compare::area_count && c.differences.empty(); ++area) {
        const compare::area_bounds b = compare::area_span(area);
        if (b.first < end && first < b.end) {
            compare::compare_area(model, expected, names, {}, area, c);
        }
    }
    if (c.differences.empty()) {
        return op.path + ": the model does not hold the value the patch expects";
    }
    const compare::difference& d = c.differences.front();
    std::string text = op.path + ": the patch expects " + compare::side_line_text(d, d.b) +
                       ", the model holds " + compare::side_line_text(d, d.a);
    if (c.differences.size() > 1) {
        text += " (and " + std::to_string(c.differences.size() - 1) + " more differences)";
    }
    return text;
}

std::string view_text(voice_view v) {
    return v == voice_view::pm ? "a PM voice" : "an orchestra voice";
}

// A voice member that the stop's view has not: the export has no such
// member, so the operation cannot be applied.
std::string view_problem(const patch_operation& op, const model_image& model) {
    if (op.place.whole_voice) {
        return {};
    }
    const target& t = op.place.where;
    if (t.entry == nullptr || t.entry->region != entry_region::voice ||
        t.entry == &L::entry_of<L::voice::voice_kind>()) {
        return {};
    }
    const voice_view v = stop_view(model, t.section, t.stop);
    if (in_view(*t.entry, v)) {
        return {};
    }
    return op.path + ": a field of " + view_text(t.entry->view) + ", but " +
           pointer::stop_pointer(t.section, t.stop) + " holds " + view_text(v);
}

// The text of a text field in the text form set_text takes (a backslash
// doubled, every other byte as it is).
std::string text_form(const model_image& model, const catalogue_entry& e) {
    std::string out;
    for (const char c : model_text(model, L::text_field{e.offset, e.rows})) {
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return out;
}

// The bytes behind a text field's zero as the export writes them: null
// when they are all zero.
byte_list after_zero_of(const model_image& model, const catalogue_entry& e) {
    byte_list b;
    const std::size_t length = model_text(model, L::text_field{e.offset, e.rows}).size();
    bool all_zero = true;
    for (std::size_t i = length + 1; i < e.rows; ++i) {
        all_zero = all_zero && model[e.offset + i] == 0;
    }
    b.null = all_zero;
    b.array = !all_zero;
    for (std::size_t i = length + 1; !all_zero && i < e.rows; ++i) {
        b.add(true, model[e.offset + i]);
    }
    return b;
}

// Stores a part of a text field into model; its refusals into out.
void store_part(const patch_operation& op, model_image& model, finding_sink& out) {
    const setter s{model, false, true, out};
    const target& t = op.place.where;
    switch (op.part) {
    case patch_operation::text_part::text: {
        const byte_list after = after_zero_of(model, *t.entry);
        set_text(s, t, op.text, &after);
        return;
    }
    case patch_operation::text_part::after_zero:
        set_text(s, t, text_form(model, *t.entry), &op.after);
        return;
    case patch_operation::text_part::after_zero_byte:
        // The export writes bytes behind the zero that are all zero as
        // null, which has no elements.
        if (after_zero_of(model, *t.entry).null) {
            s.refuse(pointer_text(t) +
                     ": no such element: the bytes behind the text's zero are "
                     "all zero, which the export writes as null; replace " +
                     pointer_text(target{target_kind::after_zero, t.entry}) + " as a whole");
            return;
        }
        set_after_zero_byte(s, t, op.text);
        return;
    case patch_operation::text_part::none:
        return;
    }
}

// Whether model holds a part of a text field: storing it changes nothing.
bool holds_part(const patch_operation& op, const model_image& model) {
    static model_image scratch{};
    scratch = model;
    finding_sink out;
    store_part(op, scratch, out);
    const catalogue_entry& e = *op.place.where.entry;
    return !out.refused() &&
           std::memcmp(scratch.data() + e.offset, model.data() + e.offset, e.rows) == 0;
}

// A pointer to a part of a text field: its value read (a string for the
// text, null or an array of bytes for after_zero, a number for one of its
// bytes) and tried on a model of zero bytes; "" or why it is wrong.
std::string take_part(std::string_view path, std::string_view value, patch_operation& op) {
    const target& t = op.place.where;
    const auto ends = [&](std::string_view tail) {
        return path.size() > tail.size() && path.substr(path.size() - tail.size()) == tail;
    };
    using part = patch_operation::text_part;
    if (t.kind == target_kind::text && ends(json_pointer::join(doc::text.key))) {
        op.part = part::text;
    } else if (t.kind == target_kind::after_zero) {
        op.part = t.index_count == 1 ? part::after_zero_byte : part::after_zero;
    } else {
        return {};
    }
    json_cursor c = start_cursor(value, document_depth_limit);
    const json_token token = c.next();
    std::string_view text;
    json_number n;
    if (op.part == part::text) {
        if (token != json_token::string || !c.string(text)) {
            return pointer_text(t) + json_pointer::join(doc::text.key) + ": expected a string";
        }
        op.text = std::string(text);
    } else if (op.part == part::after_zero_byte) {
        if (token != json_token::number || !c.number(n) || !n.integer) {
            return pointer_text(t) + ": expected a number";
        }
        op.text = std::to_string(n.as_int64());
    } else if (token == json_token::null) {
        c.null();
        op.after.null = true;
    } else if (token == json_token::array) {
        c.open();
        bool first = true;
        while (c.element(first)) {
            if (c.next() == json_token::number && c.number(n) && n.integer) {
                op.after.add(true, n.as_int64());
            } else {
                c.skip();
                op.after.add(false, 0);
            }
        }
        op.after.array = true;
    } else {
        return pointer_text(t) + ": expected null or an array of bytes";
    }
    if (!c.finish()) {
        return pointer_text(t) + ": expected a JSON value";
    }
    // Tried on a model of zero bytes (an empty text, no bytes behind it),
    // or for one byte behind the zero on one whose text is empty and
    // whose bytes behind it are all there: the value's own faults.
    static model_image trial{};
    trial.fill(0);
    if (op.part == part::after_zero_byte) {
        trial[t.entry->offset + t.entry->rows - 1] = 1;
    }
    // The bytes behind the zero of a text as long as their count leaves.
    if (op.part == part::after_zero && op.after.array && op.after.count < t.entry->rows) {
        std::fill_n(trial.data() + t.entry->offset, t.entry->rows - 1 - op.after.count,
                    std::uint8_t{'a'});
    }
    finding_sink out;
    store_part(op, trial, out);
    trial.fill(0);
    return out.refusals.empty() ? std::string() : out.refusals.front().text;
}

patch_problem read_operations(std::string_view text, parsed_patch& out);

} // namespace

patch_problem read_patch(std::string_view text, parsed_patch& out) {
    out.operations.clear();
    if (text.size() > document_size_limit) {
        return {"the patch is larger than " + std::to_string(document_size_limit >> 20) + " MiB",
                true};
    }
    const patch_problem refused = read_operations(text, out);
    if (!refused.text.empty()) {
        // A text that is no JSON is told as such, wherever it goes wrong.
        json_cursor check = start_cursor(text, document_depth_limit);
        check.skip();
        if (!check.finish()) {
            out.operations.clear();
            return {"the patch is " + where_wrong(text, document_depth_limit), true};
        }
        out.operations.clear();
    }
    return refused;
}

namespace {

patch_problem read_operations(std::string_view text, parsed_patch& out) {
    json_cursor c = start_cursor(text, document_depth_limit);
    if (c.next() != json_token::array) {
        return {"the patch is not a JSON array of operations"};
    }
    c.open();
    bool first = true;
    for (std::size_t n = 0; c.element(first); ++n) {
        const std::string at = operation_text(n);
        if (c.next() != json_token::object) {
            return {at + " is not an object with op and path"};
        }
        c.open();
        bool first_member = true;
        std::string_view name;
        std::string op_name;
        std::string path;
        bool have_op = false;
        bool have_path = false;
        const char* value_start = nullptr;
        const char* value_end = nullptr;
        while (c.member(first_member, name)) {
            const std::string key(name);
            if (key == "op" || key == "path") {
                std::string_view s;
                if (c.next() != json_token::string || !c.string(s)) {
                    return {at + ": its " + key + " is not a string"};
                }
                (key == "op" ? op_name : path) = std::string(s);
                (key == "op" ? have_op : have_path) = true;
            } else if (key == "value") {
                c.next();
                value_start = c.at;
                c.skip();
                value_end = c.at;
            } else {
                c.skip();
            }
        }
        if (!have_op) {
            return {at + " has no member op"};
        }
        if (op_name == "add" || op_name == "remove" || op_name == "move" || op_name == "copy") {
            return {at + " is " + quoted(op_name) +
                    ": a patch of a model holds only test and replace operations (its members "
                    "are all there, always)"};
        }
        if (op_name != "test" && op_name != "replace") {
            return {at + ": no operation " + quoted(op_name) +
                    "; a patch of a model holds test and replace operations"};
        }
        if (!have_path) {
            return {at + " (" + op_name + ") has no member path"};
        }
        if (value_start == nullptr) {
            return {at + " (" + op_name + " " + quoted(path) + ") has no member value"};
        }
        patch_operation op;
        op.test = op_name == "test";
        op.path = path;
        const std::string_view value(value_start,
                                     static_cast<std::size_t>(value_end - value_start));
        int k = 0;
        int s = 0;
        if (whole_voice_path(path, k, s)) {
            op.place.whole_voice = true;
            op.place.where.section = k;
            op.place.where.stop = s;
        } else {
            const pointer::resolution r = pointer::resolve(path);
            if (r.state == pointer::status::unknown) {
                return {at + ": " + r.problem};
            }
            if (r.state == pointer::status::derived) {
                if (r.source.empty()) {
                    return {at + ": " + r.problem};
                }
                if (op.test) {
                    return {at + ": a test of the derived member " + quoted(path) +
                            "; test its source " + r.source};
                }
                op.derived = true;
                op.source = source_scope(path, r.source);
                out.operations.push_back(std::move(op));
                continue;
            }
            op.place.where = r.where;
            if (std::string wrong = take_part(path, value, op); !wrong.empty()) {
                return {at + ": " + wrong};
            }
            if (op.part != patch_operation::text_part::none) {
                out.operations.push_back(std::move(op));
                continue;
            }
        }
        if (std::string wrong = take_bits(value, op); !wrong.empty()) {
            return {at + ": " + wrong};
        }
        out.operations.push_back(std::move(op));
    }
    if (!c.finish()) {
        return {"the patch is " + where_wrong(text, document_depth_limit), true};
    }
    // Each derived member goes with a replace of its source; each test
    // with the replace of its path that follows it.
    std::vector<patch_operation>& ops = out.operations;
    std::map<std::string, std::vector<std::size_t>, std::less<>> replaces;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (!ops[i].derived && !ops[i].test) {
            replaces[ops[i].path].push_back(i);
        }
    }
    // A replace at the pointer, above it or below it.
    const auto covered = [&](const std::string& source) {
        for (std::size_t end = source.size(); end != 0 && end != std::string::npos;
             end = source.rfind('/', end - 1)) {
            if (replaces.count(std::string_view(source).substr(0, end)) != 0) {
                return true;
            }
        }
        const std::string below = source == scope_pointer() ? source : source + "/";
        const auto next = replaces.lower_bound(below);
        return next != replaces.end() && next->first.compare(0, below.size(), below) == 0;
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].derived) {
            if (!covered(ops[i].source)) {
                return {operation_text(i) + ": " + cli::shown(ops[i].path) + " is derived from " +
                        cli::shown(ops[i].source) + ", which the patch does not replace"};
            }
            continue;
        }
        if (ops[i].test) {
            const auto found = replaces.find(ops[i].path);
            if (found != replaces.end()) {
                const auto after = std::upper_bound(found->second.begin(), found->second.end(), i);
                if (after != found->second.end()) {
                    ops[i].paired = static_cast<int>(*after);
                }
            }
        }
    }
    return {};
}

} // namespace

void apply_patch(const parsed_patch& p, model_image& model, findings& f) {
    const std::vector<patch_operation>& ops = p.operations;
    for (const patch_operation& op : ops) {
        if (op.derived) {
            continue;
        }
        if (std::string wrong = view_problem(op, model); !wrong.empty()) {
            f.refusals.push_back(std::move(wrong));
            continue;
        }
        const bool part = op.part != patch_operation::text_part::none;
        if (!op.test && part) {
            finding_sink out;
            store_part(op, model, out);
            for (const finding_sink::item& i : out.refusals) {
                f.refusals.push_back(i.text);
            }
            continue;
        }
        if (!op.test) {
            store(op, model);
            continue;
        }
        const auto held = [&](const patch_operation& o) {
            return o.part != patch_operation::text_part::none ? holds_part(o, model)
                                                              : holds(o, model);
        };
        if (held(op) || (op.paired >= 0 && held(ops[static_cast<std::size_t>(op.paired)]))) {
            continue;
        }
        // A message names the first conflicts only (organdump-edit shows
        // 50): the others are counted, their values not looked up.
        constexpr std::size_t told = 64;
        f.refusals.push_back(f.refusals.size() < told
                                 ? conflict_text(op, model)
                                 : op.path + ": the model holds another value");
    }
}

} // namespace organdump::edit
