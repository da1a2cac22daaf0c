// The schema writer: each node type written in both documents' styles,
// compared whole with the keywords in the order each style puts them.
#include "output/json_schema.hpp"

#include <gtest/gtest.h>

#include <string>

namespace organdump::json::schema {
namespace {

// One row of the table: a function that writes a schema in one style, and the exact text that must
// come out. The rows hold no shared state, so one can be added or taken out without touching the
// others.
struct schema_case {
    const char* name;
    style s;
    // A plain function pointer, which a lambda converts to only if it captures nothing, so each
    // row builds its heads inside its own body.
    void (*write)(schema_writer&);
    // Given without the newline that ends a finished document; the test adds it before comparing.
    const char* expected;
};

// In diff_style the description comes first, then the type and its limits; in export_style the
// type and limits come first, then the description and readOnly. The order in which type flags are
// or-ed together does not reach the output: integer, string and null in diff_style give an anyOf
// that starts with null.
const schema_case cases[] = {
    {"integer range, described first", diff_style,
     [](schema_writer& sw) { leaf(sw, integer(0, 255, "A byte.", false)); },
     R"({"description":"A byte.","type":"integer","minimum":0,"maximum":255})"},
    {"integer range, described after it, read-only", export_style,
     [](schema_writer& sw) { leaf(sw, integer(0, 255, "A byte.", true)); },
     R"({"type":"integer","minimum":0,"maximum":255,"description":"A byte.","readOnly":true})"},
    {"nullable string", export_style,
     [](schema_writer& sw) { leaf(sw, typed(t_string | t_null, "A name.", false)); },
     R"({"type":["string","null"],"description":"A name."})"},
    {"several types and null", diff_style,
     [](schema_writer& sw) { leaf(sw, typed(t_integer | t_string | t_null, "V.", false)); },
     R"({"description":"V.","anyOf":[{"type":"null"},{"type":"integer"},{"type":"string"}]})"},
    {"number const, no type", export_style,
     [](schema_writer& sw) {
         // With types left unset no "type" keyword is written, and the const stands in its place
         // before the description.
         leaf(sw, {.description = "F.", .read_only = true, .const_number = 3});
     },
     R"({"const":3,"description":"F.","readOnly":true})"},
    {"text const and pattern", diff_style,
     [](schema_writer& sw) {
         leaf(sw, {.types = t_string, .description = "P.", .const_text = "x", .pattern = "^x$"});
     },
     R"({"description":"P.","type":"string","const":"x","pattern":"^x$"})"},
    {"pattern, described after it", export_style,
     [](schema_writer& sw) {
         leaf(sw, {.types = t_string, .description = "H.", .pattern = "^[0-9a-f]{64}$"});
     },
     R"({"type":"string","pattern":"^[0-9a-f]{64}$","description":"H."})"},
    {"object closed after its required list, nested", diff_style,
     [](schema_writer& sw) {
         // The head is kept in a variable because begin() and end() both take it: part of what it
         // asks for can only be written once the children are done.
         const head o = typed(t_object, "O.", false);
         begin(sw, o, body::object);
         // Besides writing the key, this notes the name for the "required" list that end() writes.
         property(sw, "a");
         const head inner = typed(t_object, "I.", false);
         begin(sw, inner, body::object);
         property(sw, "c");
         leaf(sw, typed(t_boolean, "C.", false));
         // Closing the inner object takes only "c" off the noted names. "a" stays noted, so after
         // "b" the outer list reads ["a","b"].
         end(sw, inner, body::object);
         property(sw, "b");
         leaf(sw, typed(t_null, "B.", false));
         end(sw, o, body::object);
     },
     R"({"description":"O.","type":"object","properties":{"a":{"description":"I.","type":"object",)"
     R"("properties":{"c":{"description":"C.","type":"boolean"}},"required":["c"],)"
     R"("additionalProperties":false},"b":{"description":"B.","type":"null"}},"required":["a","b"],)"
     R"("additionalProperties":false})"},
    {"object closed before its properties", export_style,
     [](schema_writer& sw) {
         const head o = typed(t_object, "O.", true);
         // In export_style begin() already writes additionalProperties, ahead of the properties.
         // "required" still comes last, as its names are known only then.
         begin(sw, o, body::object);
         property(sw, "a");
         leaf(sw, typed(t_null, "A.", false));
         end(sw, o, body::object);
     },
     R"({"type":"object","description":"O.","readOnly":true,"additionalProperties":false,)"
     R"("properties":{"a":{"type":"null","description":"A."}},"required":["a"]})"},
    {"open object", export_style,
     [](schema_writer& sw) {
         const head o = typed(t_object, "O.", false);
         // An open object differs from a plain one by having no additionalProperties keyword; its
         // properties are still listed as required.
         begin(sw, o, body::open_object);
         property(sw, "a");
         leaf(sw, typed(t_null, "A.", false));
         end(sw, o, body::open_object);
     },
     R"({"type":"object","description":"O.","properties":{"a":{"type":"null","description":"A."}},)"
     R"("required":["a"]})"},
    {"array of N, counts after the items", diff_style,
     [](schema_writer& sw) {
         // Equal bounds are written as both minItems and maxItems, here 2 and 2, and in diff_style
         // they wait for end(), after the items.
         const head a = array_of(2, 2, "A.", false);
         begin(sw, a, body::array);
         leaf(sw, typed(t_integer, "I.", false));
         end(sw, a, body::array);
     },
     R"({"description":"A.","type":"array","items":{"description":"I.","type":"integer"},)"
     R"("minItems":2,"maxItems":2})"},
    {"array of 1 to 3, counts before the items", export_style,
     [](schema_writer& sw) {
         const head a = array_of(1, 3, "A.", false);
         begin(sw, a, body::array);
         leaf(sw, typed(t_integer, "I.", false));
         end(sw, a, body::array);
     },
     R"({"type":"array","description":"A.","minItems":1,"maxItems":3,)"
     R"("items":{"type":"integer","description":"I."}})"},
    {"array whose counts follow its items whatever the style", export_style,
     [](schema_writer& sw) {
         // counts_after_items overrides the style, which would otherwise put minItems before the
         // items. With no maximum set, maxItems is left out.
         const head a = {
             .types = t_array, .description = "S.", .min_items = 1, .counts_after_items = true};
         begin(sw, a, body::array);
         leaf(sw, typed(t_string, "P.", false));
         end(sw, a, body::array);
     },
     R"({"type":"array","description":"S.","items":{"type":"string","description":"P."},)"
     R"("minItems":1})"},
    {"array of items of any count", diff_style,
     [](schema_writer& sw) {
         const head a = typed(t_array, "L.", false);
         begin(sw, a, body::array);
         leaf(sw, typed(t_string, "T.", false));
         end(sw, a, body::array);
     },
     R"({"description":"L.","type":"array","items":{"description":"T.","type":"string"}})"},
    {"choice of schemas, described after them", export_style,
     [](schema_writer& sw) {
         // Types of 0 give no "type" keyword. In export_style the description and readOnly follow
         // the whole list, so they come from end().
         const head c = typed(0, "C.", true);
         begin(sw, c, body::one_of);
         leaf(sw, typed(t_null, "N.", false));
         leaf(sw, typed(t_boolean, "B.", false));
         end(sw, c, body::one_of);
     },
     R"({"oneOf":[{"type":"null","description":"N."},{"type":"boolean","description":"B."}],)"
     R"("description":"C.","readOnly":true})"},
    {"choice of schemas, described first", diff_style,
     [](schema_writer& sw) {
         const head c = typed(0, "C.", false);
         begin(sw, c, body::one_of);
         leaf(sw, typed(t_null, "N.", false));
         end(sw, c, body::one_of);
     },
     R"({"description":"C.","oneOf":[{"description":"N.","type":"null"}]})"},
    {"enum of strings", diff_style,
     [](schema_writer& sw) {
         const head e = typed(t_string, "K.", false);
         begin(sw, e, body::enum_of);
         // Enum values go straight to the underlying writer, between begin() and end(), which open
         // and close the list.
         sw.w.string("field");
         sw.w.string("text");
         end(sw, e, body::enum_of);
     },
     R"({"description":"K.","type":"string","enum":["field","text"]})"},
    {"enum of labels or null", export_style,
     [](schema_writer& sw) {
         const head e = typed(0, "L.", true);
         begin(sw, e, body::enum_of);
         sw.w.string("FLUTE 8");
         sw.w.null();
         end(sw, e, body::enum_of);
     },
     R"({"enum":["FLUTE 8",null],"description":"L.","readOnly":true})"},
    {"document selected by a member's presence", export_style,
     [](schema_writer& sw) {
         // An empty id leaves out "$id". The document's object stays open, so the root's keywords
         // land beside "$schema" and "title".
         begin_document(sw, {}, "T");
         // The marker becomes the "if" part: an object in which the member "selected" is required,
         // whatever its value.
         const head root = {.description = "D.", .marker = "selected"};
         begin_root(sw, root, body::if_then_else);
         // Names the branch whose schema is written next, so exactly one schema must follow it.
         then_schema(sw);
         leaf(sw, typed(t_null, "A.", false));
         else_schema(sw);
         leaf(sw, typed(t_boolean, "B.", false));
         end_root(sw, root, body::if_then_else);
         end_document(sw);
     },
     R"({"$schema":"https://json-schema.org/draft/2020-12/schema","title":"T","description":"D.",)"
     R"("if":{"type":"object","properties":{"selected":true},"required":["selected"]},"then":{"type":"null","description":"A."},)"
     R"("else":{"type":"boolean","description":"B."}})"},
    {"document of one object, with its id", diff_style,
     [](schema_writer& sw) {
         begin_document(sw, "https://organdump.invalid/x.json", "T");
         const head root = typed(t_object, "D.", false);
         begin_root(sw, root, body::object);
         property(sw, "a");
         leaf(sw, typed(t_boolean, "A.", false));
         end_root(sw, root, body::object);
         end_document(sw);
     },
     R"({"$schema":"https://json-schema.org/draft/2020-12/schema",)"
     R"("$id":"https://organdump.invalid/x.json","title":"T","description":"D.","type":"object",)"
     R"("properties":{"a":{"description":"A.","type":"boolean"}},"required":["a"],)"
     R"("additionalProperties":false})"},
};

TEST(JsonSchema, EveryNodeTypeInBothStyles) {
    for (const schema_case& c : cases) {
        writer w(false);
        // Made anew for each row, so no name noted by one row can reach the next one's "required"
        // list.
        schema_writer sw{w, c.s};
        c.write(sw);
        EXPECT_EQ(std::string(w.take().view()), std::string(c.expected) + "\n") << c.name;
        // A name left here would mean that an object was not closed with its end(), or that end()
        // did not take off its own names.
        EXPECT_TRUE(sw.keys.empty()) << c.name;
    }
}

} // namespace
} // namespace organdump::json::schema
