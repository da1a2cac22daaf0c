// The demo organ's timbre map and timbre folder.
#pragma once

#include <string>

namespace demo {

inline constexpr const char* timbre_map_name = "demo_timbre_map.txt";
inline constexpr const char* timbres_dir_name = "timbres";

// Writes OUTDIR/demo_timbre_map.txt, a map of four sections, and the timbre
// files it names under OUTDIR/timbres: valid ones, a short one that draws
// the header warning, and names left out on purpose. False when a file
// cannot be written.
bool write_demo_timbres(const std::string& outdir);

} // namespace demo
