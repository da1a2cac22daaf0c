// The JSON document of a comparison, for scripts.
#include "diff/diff_run.hpp"

#include "compare/lines.hpp"

#include <nlohmann/json.hpp>

namespace organdump::diff {
namespace {

using json = nlohmann::ordered_json;

json text_or_null(const char* text) {
    return text == nullptr ? json(nullptr) : json(text);
}

// A side's value: a number for fields and words, the text (escaped as the
// line shows it, without the quotes) for texts, true or false for a scope
// flag, the bits for the unnamed bits of a scope byte, the class name for a
// class change, the bytes in hex for an unused run.
json side_json(const difference& d, const diff_side& side) {
    if (!side.present) {
        return nullptr;
    }
    json value;
    switch (d.kind) {
    case difference_kind::field:
    case difference_kind::word:
        value = side.value;
        break;
    case difference_kind::scope_bit:
        value = d.field != nullptr ? json(side.value != 0) : json(side.value);
        break;
    case difference_kind::text: {
        const std::string shown = compare::value_text(d, side);
        value = shown.substr(1, shown.size() - 2);
        break;
    }
    case difference_kind::class_change:
    case difference_kind::unused:
        value = compare::value_text(d, side);
        break;
    }
    const std::string label = compare::label_text(d, side);
    return json{{"value", value}, {"label", label.empty() ? json(nullptr) : json(label)}};
}

} // namespace

std::string json_document(const comparison& c, const char* path_a, const char* path_b) {
    json differences = json::array();
    for (const difference& d : c.differences) {
        json index = json::array();
        for (int i = 0; i < d.index_count; ++i) {
            index.push_back(d.index[static_cast<std::size_t>(i)]);
        }
        differences.push_back(json{
            {"kind", compare::kind_name(d.kind)},
            {"path", compare::difference_path(d)},
            {"section", text_or_null(d.section_name)},
            {"stop", d.stop >= 0 ? json(d.stop + 1) : json(nullptr)},
            {"stop_name", text_or_null(d.stop_name)},
            {"field", text_or_null(d.field)},
            {"index", index},
            {"offset", d.offset},
            {"size", d.size},
            {"bytes", d.bytes},
            {"a", side_json(d, d.a)},
            {"b", side_json(d, d.b)},
        });
    }
    const json document{
        {"model_a", path_a},
        {"model_b", path_b},
        {"identical", c.differences.empty()},
        {"differences", differences},
        {"summary",
         {{"fields", c.fields},
          {"sections", c.sections},
          {"unnamed_bytes", c.unused_ignored ? json(nullptr) : json(c.unnamed_bytes)},
          {"differing_bytes", c.differing_bytes},
          {"unused_ignored", c.unused_ignored}}},
    };
    // Names that are not UTF-8 (file names, map names) are kept readable.
    return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace organdump::diff
