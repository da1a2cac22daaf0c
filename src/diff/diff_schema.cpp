// The JSON Schema (2020-12) of organdump-diff --json, made from the
// document's description (diff_format.hpp): every object closed
// (additionalProperties false) with every member required, every array
// typed, every value described. tools/diff_schema writes it at build time;
// doc/organdump-diff.schema.json is the copy that a test holds to it.
#include "diff/diff_format.hpp"
#include "diff/diff_run.hpp"

#include "output/json_schema.hpp"
#include "output/json_writer.hpp"

#include <cstdio>
#include <cstdlib>

namespace organdump::diff {
namespace {

using json::writer;
namespace F = format;
namespace S = json::schema;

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

S::head head_of(const F::node& n) {
    return {.types = n.types,
            .description = n.description,
            .const_number = n.const_number,
            .const_text = n.const_text,
            .pattern = n.pattern,
            .minimum = n.minimum,
            .maximum = n.maximum,
            .min_items = n.min_items,
            .max_items = n.max_items};
}

S::body body_of(const F::node& n) {
    return n.members != nullptr   ? S::body::object
           : n.items != nullptr   ? S::body::array
           : n.choices != nullptr ? S::body::enum_of
                                  : S::body::none;
}

void node_schema(S::schema_writer& sw, const F::node& n);

// A node's body: its members, its items' schema or its choices.
void node_body(S::schema_writer& sw, const F::node& n) {
    for (std::size_t i = 0; i < n.member_count; ++i) {
        S::property(sw, n.members[i]->name);
        node_schema(sw, n.members[i]->value);
    }
    if (n.items != nullptr) {
        node_schema(sw, *n.items);
    }
    for (std::size_t i = 0; i < n.choice_count; ++i) {
        sw.w.string(n.choices[i]);
    }
}

void node_schema(S::schema_writer& sw, const F::node& n) {
    const S::head h = head_of(n);
    S::begin(sw, h, body_of(n));
    node_body(sw, n);
    S::end(sw, h, body_of(n));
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
    S::schema_writer sw{w, S::diff_style};
    S::begin_document(sw, "https://organdump.invalid/organdump-diff.schema.json",
                      "organdump-diff --json document");
    const S::head h = head_of(F::document);
    S::begin_root(sw, h, body_of(F::document));
    node_body(sw, F::document);
    S::end_root(sw, h, body_of(F::document));
    S::end_document(sw);
    return std::string(w.take().view());
}

} // namespace organdump::diff
