// The JSON Schema (2020-12) of organdump-diff --json, made from the
// document's description (diff_format.hpp): every object closed
// (additionalProperties false) with every member required, every array
// typed, every value described. tools/diff_schema writes it at build time;
// doc/organdump-diff.schema.json is the copy that a test holds to it.
#include "diff/diff_format.hpp"
#include "diff/diff_run.hpp"

#include "output/json_writer.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace organdump::diff {
namespace {

using json::writer;
namespace F = format;

constexpr std::array<std::pair<unsigned, std::string_view>, 6> type_names = {{
    {F::t_null, "null"},
    {F::t_boolean, "boolean"},
    {F::t_integer, "integer"},
    {F::t_string, "string"},
    {F::t_array, "array"},
    {F::t_object, "object"},
}};

// The description's texts are written with the text policy, which would
// double a backslash: they hold none.
constexpr bool plain(const char* text) {
    for (; text != nullptr && *text != '\0'; ++text) {
        if (*text == '\\') {
            return false;
        }
    }
    return true;
}

constexpr bool plain_texts(const F::node& n) {
    bool ok = plain(n.description) && plain(n.pattern) && plain(n.const_text);
    for (std::size_t i = 0; i < n.member_count; ++i) {
        ok = ok && plain(n.members[i]->name) && plain_texts(n.members[i]->value);
    }
    for (std::size_t i = 0; i < n.choice_count; ++i) {
        ok = ok && plain(n.choices[i]);
    }
    return ok && (n.items == nullptr || plain_texts(*n.items));
}

void text_member(writer& w, std::string_view name, std::string_view text) {
    w.key(name);
    w.string(text);
}

void number_member(writer& w, std::string_view name, std::int64_t v) {
    w.key(name);
    w.number(v);
}

// "type": one name, or a name and "null"; a value of several types besides
// null is an anyOf of one schema per type, which strict validators accept.
void types(writer& w, unsigned bits) {
    const unsigned others = bits & ~F::t_null;
    int count = 0;
    for (const auto& [bit, name] : type_names) {
        count += (others & bit) != 0 ? 1 : 0;
    }
    if (count > 1) {
        w.key("anyOf");
        w.begin_array();
        for (const auto& [bit, name] : type_names) {
            if ((bits & bit) != 0) {
                w.begin_object();
                text_member(w, "type", name);
                w.end_object();
            }
        }
        w.end_array();
        return;
    }
    w.key("type");
    if ((bits & F::t_null) == 0 || others == 0) {
        for (const auto& [bit, name] : type_names) {
            if ((bits & bit) != 0) {
                w.string(name);
            }
        }
        return;
    }
    w.begin_array();
    for (const auto& [bit, name] : type_names) {
        if ((others & bit) != 0) {
            w.string(name);
        }
    }
    w.string("null");
    w.end_array();
}

void node_schema(writer& w, const F::node& n);

// The keywords of a value's schema, in the object that is open.
void node_keywords(writer& w, const F::node& n) {
    text_member(w, "description", n.description);
    types(w, n.types);
    if (n.const_number != F::no_bound) {
        number_member(w, "const", n.const_number);
    }
    if (n.const_text != nullptr) {
        text_member(w, "const", n.const_text);
    }
    if (n.choices != nullptr) {
        w.key("enum");
        w.begin_array();
        for (std::size_t i = 0; i < n.choice_count; ++i) {
            w.string(n.choices[i]);
        }
        w.end_array();
    }
    if (n.pattern != nullptr) {
        text_member(w, "pattern", n.pattern);
    }
    if (n.minimum != F::no_bound) {
        number_member(w, "minimum", n.minimum);
    }
    if (n.maximum != F::no_bound) {
        number_member(w, "maximum", n.maximum);
    }
    if (n.items != nullptr) {
        w.key("items");
        node_schema(w, *n.items);
    }
    if (n.min_items >= 0) {
        number_member(w, "minItems", n.min_items);
    }
    if (n.max_items >= 0) {
        number_member(w, "maxItems", n.max_items);
    }
    if (n.members != nullptr) {
        w.key("properties");
        w.begin_object();
        for (std::size_t i = 0; i < n.member_count; ++i) {
            w.key(std::string_view(n.members[i]->name));
            node_schema(w, n.members[i]->value);
        }
        w.end_object();
        w.key("required");
        w.begin_array();
        for (std::size_t i = 0; i < n.member_count; ++i) {
            w.string(n.members[i]->name);
        }
        w.end_array();
        w.key("additionalProperties");
        w.boolean(false);
    }
}

void node_schema(writer& w, const F::node& n) {
    w.begin_object();
    node_keywords(w, n);
    w.end_object();
}

} // namespace

std::string schema_document() {
    // The description's texts are written as they stand: none may need an
    // escape. (Checked here rather than at compile time, where a build with
    // the null-pointer sanitizer cannot compare the description's addresses.)
    if (!plain_texts(F::document)) {
        std::fputs("organdump-diff: a text of the document's description needs escaping\n", stderr);
        std::abort();
    }
    writer w(true);
    w.begin_object();
    text_member(w, "$schema", "https://json-schema.org/draft/2020-12/schema");
    text_member(w, "$id", "https://organdump.invalid/organdump-diff.schema.json");
    text_member(w, "title", "organdump-diff --json document");
    node_keywords(w, F::document);
    w.end_object();
    return std::string(w.take().view());
}

} // namespace organdump::diff
