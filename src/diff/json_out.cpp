// The JSON document of a comparison, for scripts, written with the
// programs' one JSON writer (output/json_writer.hpp), compact or indented by
// two spaces. Every key comes from the document's description
// (diff_format.hpp). Every text of the files (file names, section and stop
// names, the texts of a model) is in the text policy's json form.
#include "diff/diff_format.hpp"
#include "diff/diff_run.hpp"

#include "compare/lines.hpp"
#include "output/json_writer.hpp"
#include "project_version.hpp"

#include <cstdint>
#include <string_view>

namespace organdump::diff {
namespace {

using json::writer;
namespace F = format;

void key(writer& w, const F::member& m) {
    w.key(std::string_view(m.name));
}

void text_or_null(writer& w, const char* text) {
    if (text == nullptr) {
        w.null();
    } else {
        w.string(text);
    }
}

void number_member(writer& w, const F::member& m, std::int64_t v) {
    key(w, m);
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
    key(w, F::value);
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
    key(w, F::label);
    if (label.empty()) {
        w.null();
    } else {
        w.string(label);
    }
    w.end_object();
}

void difference_json(writer& w, const difference& d) {
    w.begin_object();
    key(w, F::kind);
    w.string(compare::kind_name(d.kind));
    key(w, F::path);
    w.identifier_string(compare::difference_pointer(d).view());
    key(w, F::section);
    text_or_null(w, d.section_name);
    key(w, F::stop);
    if (d.stop >= 0) {
        w.number(d.stop + 1);
    } else {
        w.null();
    }
    key(w, F::stop_name);
    text_or_null(w, d.stop_name);
    key(w, F::field);
    text_or_null(w, d.field);
    key(w, F::index);
    w.begin_array();
    for (int i = 0; i < d.index_count; ++i) {
        w.number(static_cast<std::int64_t>(d.index[static_cast<std::size_t>(i)]));
    }
    w.end_array();
    number_member(w, F::offset, static_cast<std::int64_t>(d.offset));
    number_member(w, F::bytes_spanned, static_cast<std::int64_t>(d.size));
    number_member(w, F::bytes, static_cast<std::int64_t>(d.bytes));
    key(w, F::side_a);
    side_json(w, d, d.a);
    key(w, F::side_b);
    side_json(w, d, d.b);
    w.end_object();
}

void model_json(writer& w, const F::member& m, const model_input& in) {
    key(w, m);
    w.begin_object();
    key(w, F::file);
    w.string(in.path);
    number_member(w, F::size, static_cast<std::int64_t>(in.facts.size));
    key(w, F::sha256);
    w.identifier_string(std::string_view(in.facts.sha256.data(), in.facts.sha256.size()));
    number_member(w, F::bytes_after_model, static_cast<std::int64_t>(bytes_after_model(in)));
    w.end_object();
}

} // namespace

std::string json_document(const comparison& c, const model_input& a, const model_input& b,
                          bool pretty) {
    writer w(pretty);
    w.begin_object();
    number_member(w, F::organdump_diff, F::format_number);
    key(w, F::program);
    w.string(F::program.value.const_text);
    key(w, F::version);
    w.string(project_version);
    model_json(w, F::model_a, a);
    model_json(w, F::model_b, b);
    key(w, F::identical);
    w.boolean(c.differences.empty());
    key(w, F::differences);
    w.begin_array();
    for (const difference& d : c.differences) {
        difference_json(w, d);
    }
    w.end_array();
    key(w, F::summary);
    w.begin_object();
    number_member(w, F::fields, static_cast<std::int64_t>(c.fields));
    number_member(w, F::sections, static_cast<std::int64_t>(c.sections));
    key(w, F::unnamed_bytes);
    if (c.unused_ignored) {
        w.null();
    } else {
        w.number(static_cast<std::int64_t>(c.unnamed_bytes));
    }
    number_member(w, F::differing_bytes, static_cast<std::int64_t>(c.differing_bytes));
    key(w, F::unused_ignored);
    w.boolean(c.unused_ignored);
    w.end_object();
    w.end_object();
    const json::document document = w.take();
    return std::string(document.view());
}

} // namespace organdump::diff
