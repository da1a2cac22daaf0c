// The one writer of JSON Schemas (2020-12), for organdump-json's document and
// organdump-diff's alike. A schema is written as a walk of its nodes: a node
// opens with its head (types, description, readOnly, const, pattern, range),
// then its body, which the caller fills between begin() and end():
//   - an object of fixed members, each named with property() before its
//     schema (every one required; the object closed unless it is open),
//   - an array of items (the items' schema follows begin()) of a count,
//   - a choice, "oneOf" of schemas or "enum" of values, which the caller
//     writes with the writer's own calls,
//   - "if" a member is present "then" one schema "else" another, the caller
//     writing then_schema()/else_schema() before each.
// A schema's keywords stand in its document's style: the diff's
// description first, the export's after the value's constraints.
#pragma once

#include "output/json_writer.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::json::schema {

// The JSON types a value may take, as bits.
inline constexpr unsigned t_null = 1;
inline constexpr unsigned t_boolean = 2;
inline constexpr unsigned t_integer = 4;
inline constexpr unsigned t_string = 8;
inline constexpr unsigned t_array = 16;
inline constexpr unsigned t_object = 32;

inline constexpr std::int64_t no_bound = INT64_MIN;

// Where the keywords of a schema stand.
struct style {
    bool description_first;   // else after type, const, pattern, range and choice
    bool closed_first;        // additionalProperties before properties, else after required
    bool counts_before_items; // minItems, maxItems before items, else after
};
inline constexpr style diff_style{true, false, false};
inline constexpr style export_style{false, true, true};

enum class body : unsigned char { none, object, open_object, array, one_of, enum_of, if_then_else };

// A node's head: every keyword but its body's. A type of 0 writes no
// "type"; several types besides null are an anyOf of one schema per type.
struct head {
    unsigned types = 0;
    std::string_view description = {};
    bool read_only = false;
    std::int64_t const_number = no_bound;
    const char* const_text = nullptr;
    const char* pattern = nullptr;
    std::int64_t minimum = no_bound;
    std::int64_t maximum = no_bound;
    std::int64_t min_items = -1; // an array's counts, -1 for none
    std::int64_t max_items = -1;
    bool counts_after_items = false; // this array's counts after its items whatever the style
    std::string_view marker = {};    // if_then_else: the member whose presence selects "then"
};

// The walk's state: the document's style and the keys of the objects open.
struct schema_writer {
    writer& w;
    style s;
    std::vector<std::vector<std::string>> keys = {};
};

// The document's opening: $schema, $id (none when empty) and title; then
// the root node's keywords with begin_root() and end_root().
void begin_document(schema_writer& sw, std::string_view id, std::string_view title);
void end_document(schema_writer& sw);
void begin_root(schema_writer& sw, const head& h, body b);
void end_root(schema_writer& sw, const head& h, body b);

void begin(schema_writer& sw, const head& h, body b);
void end(schema_writer& sw, const head& h, body b);

// A node of no body.
void leaf(schema_writer& sw, const head& h);
// An object's member: its key, before its schema.
void property(schema_writer& sw, std::string_view key);
// The branches of if_then_else.
void then_schema(schema_writer& sw);
void else_schema(schema_writer& sw);

// Heads of the common leaves.
inline head integer(std::int64_t lo, std::int64_t hi, std::string_view text, bool derived) {
    return {.types = t_integer,
            .description = text,
            .read_only = derived,
            .minimum = lo,
            .maximum = hi};
}
inline head typed(unsigned types, std::string_view text, bool derived) {
    return {.types = types, .description = text, .read_only = derived};
}
inline head array_of(std::int64_t lo, std::int64_t hi, std::string_view text, bool derived) {
    return {.types = t_array,
            .description = text,
            .read_only = derived,
            .min_items = lo,
            .max_items = hi};
}

} // namespace organdump::json::schema
