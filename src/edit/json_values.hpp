// Values given whole (json_tree.hpp), checked and stored through the
// setter: the JSON array of an assignment PATH=[...], and the derived views
// of a document.
#pragma once

#include "edit/store.hpp"

#include "edit/json_tree.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace organdump::edit {

// A JSON value's bytes (null, or an array of them).
byte_list bytes_of(const json_value& v);

// One element from a JSON value: a number, a label, or (as the export
// writes a labelled value) {"value": N, "label": ...}, whose label is only
// checked.
void set_from_json(const setter& s, const pointer::target& t, const json_value& v);

// A whole entry from a JSON array of its shape (an array of rows for a
// grid).
void set_whole(const setter& s, const pointer::target& t, const json_value& v);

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
// Where a view stands in the document, and the source member of its member
// name ("" for the view as a whole) that a disagreement names.
std::string view_pointer(derived_view v, int k, int st);
std::string view_source(derived_view v, int k, int st, const std::string& name);
// The view as the export writes it, from the model (section k and stop
// st where the view has them).
json_value view_of_model(const model_image& model, derived_view v, int k, int st);
// The view's JSON as the export writes it, compact, its members in the
// export's order (a document that gives this text agrees with the model).
void view_text(std::string& out, const model_image& model, derived_view v, int k, int st);
// The texts of stop (k, st)'s three views at once (voice_class, view,
// decoded), as view_text gives each.
void stop_view_texts(std::array<std::string, stop_view_count>& out, const model_image& model, int k,
                     int st);
// A document's view against the model's: each member that differs is a
// disagreement, a member no export has a refusal.
void check_view(const setter& s, derived_view v, int k, int st, const json_value& given);

} // namespace organdump::edit
