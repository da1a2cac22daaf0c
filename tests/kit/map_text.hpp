// Lines of a timbre map, as a map writes them, for the tests' fixtures.
#pragma once

#include <string>
#include <string_view>

namespace organdump::testkit {

// A STOP line: its short name, a long name made from it, the tag P, the
// editor index, the four middle values as given, the alternatives count.
inline std::string stop_line(const std::string& name, int editor_idx, int alt_count,
                             std::string_view middle = "0x00 0x00 0 0 0x0") {
    return "STOP \"" + name + "\" \"" + name + " long\" P " + std::to_string(editor_idx) + " " +
           std::string(middle) + " " + std::to_string(alt_count) + "\n";
}

// A timbre filename line naming the timbre file `file` (or, by its id, an
// orchestra voice).
inline std::string timbre_line(const std::string& file, unsigned timbre_id) {
    return "v1.0.0 \"" + file + "\" \"" + file + "\" " + std::to_string(timbre_id) + "\n";
}

} // namespace organdump::testkit
