// Values given as nlohmann-json values, checked and stored through the
// setter: the JSON array of an assignment PATH=[...], and every value of a
// document read whole.
#pragma once

#include "edit/store.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>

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

// The derived members that show the model's bytes another way, checked
// against the model the source members made: the header's version, a
// section's keyboard and physical_keyboard views, a stop's voice_class,
// view and decoded.
enum class derived_view : std::uint8_t {
    version,
    keyboard,
    physical_keyboard,
    voice_class,
    view,
    decoded
};
inline constexpr int stop_view_count = 3; // voice_class, view, decoded

// The view's name as a member.
const char* view_name(derived_view v);
// The view as the export writes it, from the model (section k and stop
// st where the view has them).
nlohmann::json view_of_model(const model_image& model, derived_view v, int k, int st);
// A document's view against the model's: each member that differs is a
// disagreement, a member no export has a refusal.
void check_view(const setter& s, derived_view v, int k, int st, const nlohmann::json& given);

} // namespace organdump::edit
