// The JSON document of a comparison, for scripts, written with the
// programs' one JSON writer (output/json_writer.hpp), indented by two
// spaces. Every text of the files (file names, section and stop names, the
// texts of a model) is in the text policy's json form.
#include "diff/diff_run.hpp"

#include "compare/lines.hpp"
#include "output/json_writer.hpp"

#include <cstdint>
#include <string_view>

namespace organdump::diff {
namespace {

using json::writer;

void text_or_null(writer& w, const char* text) {
    if (text == nullptr) {
        w.null();
    } else {
        w.string(text);
    }
}

template <std::size_t N> void number_member(writer& w, const char (&name)[N], std::int64_t v) {
    w.key(name);
    w.number(v);
}

// A side's value: a number for fields and words, the text for texts, true
// or false for a scope flag, the bits for the unnamed bits of a scope byte,
// the class name for a class change, the bytes in hex for an unused run.
void side_json(writer& w, const difference& d, const diff_side& side) {
    if (!side.present) {
        w.null();
        return;
    }
    w.begin_object();
    w.key("value");
    switch (d.kind) {
    case difference_kind::field:
    case difference_kind::word:
        w.number(side.value);
        break;
    case difference_kind::scope_bit:
        if (d.field != nullptr) {
            w.boolean(side.value != 0);
        } else {
            w.number(side.value);
        }
        break;
    case difference_kind::text:
        w.string(compare::side_text(d, side));
        break;
    case difference_kind::class_change:
    case difference_kind::unused:
        w.string(compare::value_text(d, side));
        break;
    }
    const std::string label = compare::label_text(d, side);
    w.key("label");
    if (label.empty()) {
        w.null();
    } else {
        w.string(label);
    }
    w.end_object();
}

void difference_json(writer& w, const difference& d) {
    w.begin_object();
    w.key("kind");
    w.string(compare::kind_name(d.kind));
    w.key("path");
    w.string(compare::difference_path(d));
    w.key("section");
    text_or_null(w, d.section_name);
    w.key("stop");
    if (d.stop >= 0) {
        w.number(d.stop + 1);
    } else {
        w.null();
    }
    w.key("stop_name");
    text_or_null(w, d.stop_name);
    w.key("field");
    text_or_null(w, d.field);
    w.key("index");
    w.begin_array();
    for (int i = 0; i < d.index_count; ++i) {
        w.number(static_cast<std::int64_t>(d.index[static_cast<std::size_t>(i)]));
    }
    w.end_array();
    number_member(w, "offset", static_cast<std::int64_t>(d.offset));
    number_member(w, "size", static_cast<std::int64_t>(d.size));
    number_member(w, "bytes", static_cast<std::int64_t>(d.bytes));
    w.key("a");
    side_json(w, d, d.a);
    w.key("b");
    side_json(w, d, d.b);
    w.end_object();
}

} // namespace

std::string json_document(const comparison& c, const char* path_a, const char* path_b) {
    writer w(true);
    w.begin_object();
    w.key("model_a");
    w.string(path_a);
    w.key("model_b");
    w.string(path_b);
    w.key("identical");
    w.boolean(c.differences.empty());
    w.key("differences");
    w.begin_array();
    for (const difference& d : c.differences) {
        difference_json(w, d);
    }
    w.end_array();
    w.key("summary");
    w.begin_object();
    number_member(w, "fields", static_cast<std::int64_t>(c.fields));
    number_member(w, "sections", static_cast<std::int64_t>(c.sections));
    w.key("unnamed_bytes");
    if (c.unused_ignored) {
        w.null();
    } else {
        w.number(static_cast<std::int64_t>(c.unnamed_bytes));
    }
    number_member(w, "differing_bytes", static_cast<std::int64_t>(c.differing_bytes));
    w.key("unused_ignored");
    w.boolean(c.unused_ignored);
    w.end_object();
    w.end_object();
    const json::document document = w.take();
    return std::string(document.view());
}

} // namespace organdump::diff
