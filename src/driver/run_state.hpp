// The state of one run, owned by main and handed to each step. Every member
// starts at zero: main keeps it in zero-initialised static storage.
#pragma once

#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "output/shown_text.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cstdint>
#include <cstdio>

namespace organdump {

struct run_state {
    model_image organ_model{};
    std::int32_t keyb_number = 0;
    std::int32_t keyb_phys_number = 0;
    section_name_table section_names{};
    stop_table stops{};
    timbre_map_reader map_reader{};  // section names of a map point into it
    std::FILE* timbre_map = nullptr; // open from its reading to the clean-up
    // Standard output is a terminal: the texts of the files are shown with
    // their control bytes escaped. Decided once, by main.
    bool terminal = false;
    // The map's section names as a terminal shows them, when it is one.
    char section_name_shown[stop_table_sections][shown_capacity(section_name_capacity)]{};
    // The map's stream buffer: the map is read in blocks of this size.
    char timbre_map_buffer[64 * 1024]{};
};

} // namespace organdump
