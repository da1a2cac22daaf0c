// organdump-diff --patch: the differences of B against A as a JSON Patch
// (RFC 6902) of organdump-json's export. Each differing source member gives
// a test of A's value and a replace with B's, at the member's pointer and in
// the form the export writes there; the derived members that the change
// moves follow as replaces with B's values: the stop's record_bytes (the
// bytes of the member), voice_class, view and decoded values, a section's
// keyboard copy of a global array's element, the header's version and
// scope_bits. A stop whose view changes (a PM voice against an orchestra
// voice) is one member, its voice object as a whole, with its record_bytes.
// The file's facts (model, problems) are left as they are: they are the
// file's, not a member's, and the import reads none of them.
//
// One operation a line, so that the patch reads well in a terminal and in
// a version control's diff.
#include "diff/diff_run.hpp"

#include "compare/lines.hpp"
#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"
#include "model/model.hpp"
#include "model/pointer.hpp"
#include "model/voice.hpp"
#include "output/json_writer.hpp"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace organdump::diff {
namespace {

namespace L = layout;
namespace P = json_pointer;
using json::writer;

// The patch being written: its operations one a line, as a sequence of
// JSON documents of one writer (a writer's buffer is made once).
struct patch_text {
    writer w{false};
    bool first = true;
};

// An element of an entry as the export writes it: a number, or for an
// entry with a label table the number and its label (null outside it).
void element(writer& w, const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        w.number(v);
        return;
    }
    w.begin_object();
    w.key(doc::value.key);
    w.number(v);
    w.key(doc::label.key);
    const std::int64_t at = v - e.labels->first;
    if (at >= 0 && at < e.labels->count) {
        w.string(std::string_view(e.labels->entries[at].text));
    } else {
        w.null();
    }
    w.end_object();
}

// One operation; value writes its value.
template <typename Value>
void operation(patch_text& p, const char* op, std::string_view path, Value&& value) {
    writer& w = p.w;
    p.first = false;
    w.begin_object();
    w.key("op");
    w.identifier_string(op);
    w.key("path");
    w.identifier_string(path);
    w.key("value");
    value(w);
    w.end_object();
    w.end_line();
}

// A test of A's value and a replace with B's.
template <typename Value>
void change(patch_text& p, std::string_view path, const model_image& a, const model_image& b,
            Value&& value) {
    operation(p, "test", path, [&](writer& w) { value(w, a); });
    operation(p, "replace", path, [&](writer& w) { value(w, b); });
}

void text_value(writer& w, const model_image& model, const catalogue_entry& e) {
    const L::text_field f{e.offset, e.rows};
    const std::string_view text = model_text(model, f);
    w.begin_object();
    w.key(doc::text.key);
    w.string(text);
    w.key(doc::after_zero.key);
    const std::uint8_t* after = model.data() + e.offset + text.size() + 1;
    const std::size_t after_size = text.size() < e.rows ? e.rows - text.size() - 1 : 0;
    bool all_zero = true;
    for (std::size_t i = 0; i < after_size; ++i) {
        all_zero = all_zero && after[i] == 0;
    }
    if (all_zero) {
        w.null();
    } else {
        w.bytes(after, after_size);
    }
    w.key(doc::bytes.key);
    w.bytes(model.data() + e.offset, e.rows);
    w.end_object();
}

// A stop's voice object, the members of its view, as the export writes it.
void voice_value(writer& w, const model_image& model, int k, int s) {
    const voice_record record = read_voice_record(model, k, s);
    const voice_view view = view_of(record);
    w.begin_object();
    for (const catalogue_entry& e : L::voice_entries) {
        if (!in_view(e, view)) {
            continue;
        }
        w.key(std::string_view(e.name));
        if (e.kind == entry_kind::unused) {
            w.bytes(record.bytes.data() + e.offset, e.rows);
        } else if (e.element_count() == 1) {
            element(w, e, voice_element_value(model, e, k, s));
        } else {
            w.begin_array();
            for (std::size_t i = 0; i < e.element_count(); ++i) {
                element(w, e, voice_element_value(model, e, k, s, i));
            }
            w.end_array();
        }
    }
    w.end_object();
}

// Replaces of B's bytes of a stop's record, [from, from + n) of it.
void record_bytes(patch_text& p, const model_image& b, int k, int s, std::size_t from,
                  std::size_t n) {
    const std::size_t record =
        L::voice_record_offset(static_cast<std::size_t>(k), static_cast<std::size_t>(s));
    const std::string stop = P::stop(k, s);
    for (std::size_t i = from; i < from + n && i < L::voice_record_size; ++i) {
        operation(p, "replace", stop + P::join(doc::record_bytes.key, i),
                  [&](writer& w) { w.number(b[record + i]); });
    }
}

// The record bytes that a difference within a stop's voice record moves.
void record_bytes_of(patch_text& p, const model_image& b, const difference& d) {
    const std::size_t record = L::voice_record_offset(static_cast<std::size_t>(d.section),
                                                      static_cast<std::size_t>(d.stop));
    record_bytes(p, b, d.section, d.stop, d.offset - record, d.size);
}

// The derived members of a stop that follow its record: voice_class,
// view and the decoded values, each where it differs.
void stop_derived(patch_text& p, const model_image& a, const model_image& b, int k, int s) {
    const std::string stop = P::stop(k, s);
    const decoded_stop da = decode_stop(a, k, s);
    const decoded_stop db = decode_stop(b, k, s);
    if (da.kind != db.kind) {
        operation(p, "replace", stop + P::join(doc::stop_voice_class.key),
                  [&](writer& w) { w.identifier_string(voice_class_key(db.kind)); });
    }
    if (view_of(da.record) != view_of(db.record)) {
        operation(p, "replace", stop + P::join(doc::view.key),
                  [&](writer& w) { w.identifier_string(doc::view_word(view_of(db.record))); });
    }
    for (std::size_t i = 0; i < 2; ++i) {
        if (da.program[i] != db.program[i]) {
            operation(p, "replace", stop + P::join(doc::decoded.key, doc::program_numbers.key, i),
                      [&](writer& w) { w.number(db.program[i]); });
        }
    }
    const std::array<std::pair<const doc::member*, int decoded_stop::*>, 4> ranges = {{
        {&doc::note_range_from, &decoded_stop::note_range_from},
        {&doc::note_range_to, &decoded_stop::note_range_to},
        {&doc::swl_range_from, &decoded_stop::swl_range_from},
        {&doc::swl_range_to, &decoded_stop::swl_range_to},
    }};
    for (const auto& range : ranges) {
        const int from = da.*range.second;
        const int to = db.*range.second;
        if (from != to) {
            operation(p, "replace", stop + P::join(doc::decoded.key, range.first->key),
                      [&](writer& w) { w.number(to); });
        }
    }
}

// One difference's operations (a class change's are its stop's).
void difference_ops(patch_text& p, const difference& d, const model_image& a, const model_image& b,
                    std::array<bool, L::scope_bits.rows>& scope_done) {
    const std::string path(compare::difference_pointer(d).view());
    const catalogue_entry* e = d.entry;
    switch (d.kind) {
    case difference_kind::class_change:
        return;
    case difference_kind::text:
        change(p, path, a, b, [&](writer& w, const model_image& m) { text_value(w, m, *e); });
        return;
    case difference_kind::scope_bit: {
        const std::size_t byte = d.offset - L::scope_bits.offset;
        change(p, path, a, b, [&](writer& w, const model_image& m) {
            const diff_side& side = &m == &a ? d.a : d.b;
            if (d.field != nullptr) {
                w.boolean(side.value != 0);
            } else {
                w.number(side.value);
            }
        });
        if (byte < scope_done.size() && !scope_done[byte]) {
            scope_done[byte] = true;
            operation(p, "replace",
                      P::join(doc::header.key, L::entry_of<L::scope_bits>().name, byte),
                      [&](writer& w) { w.number(b[d.offset]); });
        }
        return;
    }
    case difference_kind::unused: {
        const std::size_t base = e->region == entry_region::voice
                                     ? L::voice_record_offset(static_cast<std::size_t>(d.section),
                                                              static_cast<std::size_t>(d.stop)) +
                                           e->offset
                                     : e->offset;
        for (std::size_t i = 0; i < d.size; ++i) {
            const std::size_t at = d.offset + i;
            const model_pointer_text one = model_pointer(e, d.section, d.stop, at - base);
            change(p, one.view(), a, b, [&](writer& w, const model_image& m) { w.number(m[at]); });
        }
        if (e->region == entry_region::voice) {
            record_bytes_of(p, b, d);
        }
        return;
    }
    case difference_kind::field:
    case difference_kind::word:
        break;
    }
    change(p, path, a, b,
           [&](writer& w, const model_image& m) { element(w, *e, (&m == &a ? d.a : d.b).value); });
    if (e->region == entry_region::voice) {
        record_bytes_of(p, b, d);
        return;
    }
    if (e == &L::entry_of<L::version_word>() && model_version(a) != model_version(b)) {
        operation(p, "replace", P::join(doc::header.key, doc::header_version.key),
                  [&](writer& w) { w.number(model_version(b)); });
    }
    // The copies that a section's keyboard and physical_keyboard show, by
    // the rule the export lists them with.
    const std::pair<const doc::member*, const doc::node*> views[] = {
        {&doc::keyboard, &doc::keyboard.value},
        {&doc::physical_keyboard, &doc::physical_keyboard_view}};
    for (const auto& [view, entries] : views) {
        if (!doc::lists(*entries, *e) || d.index_count < 1) {
            continue;
        }
        std::string copy = P::section(static_cast<int>(d.index[0]));
        P::append(copy, view->key, e->name);
        if (e->cols > 1) {
            P::append_index(copy, d.index[1]);
        }
        operation(p, "replace", copy, [&](writer& w) { element(w, *e, d.b.value); });
    }
}

} // namespace

std::string patch_document(const model_image& a, const model_image& b, bool ignore_unused) {
    patch_text p;
    const compare::model_names names = compare::plain_names();
    compare::compare_options how;
    how.ignore_unused = ignore_unused;
    compare::comparison c;
    std::array<bool, L::scope_bits.rows> scope_done{};
    for (int area = 0; area < compare::area_count; ++area) {
        const compare::area_bounds span = compare::area_span(area);
        if (span.end <= span.first ||
            std::memcmp(a.data() + span.first, b.data() + span.first, span.end - span.first) == 0) {
            continue;
        }
        c.differences.clear();
        compare::compare_area(a, b, names, how, area, c);
        const bool voice_area = area > 0 && area <= compare::voice_area_count;
        const int k = (area - 1) / static_cast<int>(L::stops_per_keyboard);
        const int s = (area - 1) % static_cast<int>(L::stops_per_keyboard);
        if (voice_area &&
            view_of(read_voice_record(a, k, s)) != view_of(read_voice_record(b, k, s))) {
            change(p, P::stop(k, s) + P::join(doc::voice.key), a, b,
                   [&](writer& w, const model_image& m) { voice_value(w, m, k, s); });
            record_bytes(p, b, k, s, 0, L::voice_record_size);
            stop_derived(p, a, b, k, s);
            continue;
        }
        for (const difference& d : c.differences) {
            difference_ops(p, d, a, b, scope_done);
        }
        if (voice_area && !c.differences.empty()) {
            stop_derived(p, a, b, k, s);
        }
    }
    if (p.first) {
        return "[]\n";
    }
    // The lines of the operations, each but the last followed by a comma,
    // within the array's brackets (no line end is inside a document: JSON
    // writes it escaped).
    const json::document d = p.w.take();
    const std::string_view lines = d.view();
    std::string out;
    out.reserve(lines.size() + lines.size() / 32 + 8);
    out.append("[\n");
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos) {
            end = lines.size();
        }
        if (end > start) {
            if (out.size() > 2) {
                out.append(",\n");
            }
            out.append(lines.substr(start, end - start));
        }
        start = end + 1;
    }
    out.append("\n]\n");
    return out;
}

} // namespace organdump::diff
