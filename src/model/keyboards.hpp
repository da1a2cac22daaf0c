// Keyboard sections and the names the report gives them.
#pragma once

#include <array>

namespace organdump {

inline constexpr std::array<const char*, 8> keyboard_names{"PEDAL", "GREAT", "SWELL",  "CHOIR",
                                                           "SOLO",  "ECHO",  "EXTRA1", "EXTRA2"};

// The name the report prints for each keyboard section: a keyboard name, or
// the name a timbre map gave the section.
using section_name_table = std::array<const char*, 8>;

} // namespace organdump
