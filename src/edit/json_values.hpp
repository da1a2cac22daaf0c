// Values given as nlohmann-json values, checked and stored through the
// setter: the JSON array of an assignment PATH=[...], and every value of a
// document read whole.
#pragma once

#include "edit/store.hpp"

#include <nlohmann/json.hpp>

namespace organdump::edit {

// A JSON value's bytes (null, or an array of them).
byte_list bytes_of(const nlohmann::json& v);

// One element from a JSON value: a number, a label, or (as the export
// writes a labelled value) {"value": N, "label": ...}, whose label is only
// checked.
void set_from_json(const setter& s, const pointer::target& t, const nlohmann::json& v);

// A whole entry from a JSON array of its shape (an array of rows for a
// grid).
void set_whole(const setter& s, const pointer::target& t, const nlohmann::json& v);

} // namespace organdump::edit
