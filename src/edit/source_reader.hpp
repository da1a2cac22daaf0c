// The quick reading of an export document: only the members that the
// import reads become JSON values; the derived ones (a section's keyboard
// and names, a stop's decoded values, record_bytes and map, the problems,
// the provenance) are checked as JSON and passed over without being built.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace organdump::edit {

// Reads text into doc, keeping at the top the members organdump_json,
// header, globals and sections; in each section its stops; in each stop
// its voice and panning; everything inside those whole, as nlohmann-json's
// parse builds it (a member given twice: the last one). true when doc holds
// that. false when the text is anything this reader does not take: not
// JSON, or a number with a fraction, an exponent or more than 18 digits, a
// string with a \u escape, a control byte or a byte above 127, a byte order
// mark, or nesting deeper than depth_limit arrays and objects; the whole
// parse then decides, and tells where the text is wrong.
// What this reader takes, nlohmann-json's parse takes too, with the same
// values for every member kept.
bool read_source_members(std::string_view text, nlohmann::json& doc, int depth_limit);

} // namespace organdump::edit
