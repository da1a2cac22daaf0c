// A JSON value read whole, by the cursor: the few small values that
// organdump-edit needs as values rather than as they stream by (an
// assignment's array, a derived view of a document, the value a message
// shows). Written back compact, each object's members sorted by name and
// each name once (the last given counts), numbers equal by their value.
#pragma once

#include "edit/json_cursor.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace organdump::edit {

struct json_value {
    json_token kind = json_token::null;
    json_number number;               // a number
    bool truth = false;               // a boolean
    std::string text;                 // a string
    std::vector<std::string> names;   // an object's member names, sorted, each once
    std::vector<json_value> elements; // an array's elements; an object's values, by names

    bool is_integer() const { return kind == json_token::number && number.integer; }
};

// The value at the cursor (false, the cursor failed, when the text is
// wrong there).
bool read_value(json_cursor& c, json_value& out);
// A whole text that is one value, nested no deeper than depth_limit.
bool parse_value(std::string_view text, json_value& out, int depth_limit);

// The member of an object named name, or nullptr.
const json_value* find_member(const json_value& v, std::string_view name);

// The value's JSON, compact: members sorted by name, strings with the
// short escapes (\u00XX for the other control bytes), a floating-point
// number with the fewest digits that read back to it ("1.0", "0.001",
// "1e+20", "1e-05").
std::string json_text(const json_value& v);

// Whether two values are the same: numbers by value (an integer and a
// floating-point number too), objects by their members.
bool same_value(const json_value& a, const json_value& b);

// Values made for comparing and for messages.
json_value integer_value(std::int64_t v);
json_value string_value(std::string_view s);
json_value null_value();
// An object of the members given, in any order (names each once).
json_value object_value(std::vector<std::string> names, std::vector<json_value> values);
json_value array_value(std::vector<json_value> elements);

} // namespace organdump::edit
