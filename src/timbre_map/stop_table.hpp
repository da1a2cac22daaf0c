// The stop table that a timbre map fills, and the alternative voices and
// timbre headers of its stops.
#pragma once

#include "model/layout.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace organdump {

// What became of the timbre file of an alternative: no file to look for
// (an orchestra voice), its header read, or why not: no such file, shorter
// than the 256-byte header, not a regular file (a folder, a FIFO, a
// device), or there but not to be opened or read.
enum class timbre_file_state : std::uint8_t {
    none,
    read,
    missing,
    short_file,
    not_regular,
    unreadable
};

// One alternative timbre of a stop, from a timbre filename line and, for a
// timbre-file voice, from the header of its timbre file.
struct alternative_voice {
    std::uint32_t timbre_id;
    std::array<std::uint8_t, 12> timbre_info; // timbre header bytes 4 to 15
    std::array<std::uint8_t, 72> type2_data;  // timbre header bytes 105 to 176
    char short_name[13];
    char file_name[65];
    std::uint8_t header_missing;
    timbre_file_state file_state; // none for an orchestra voice, which has no file
    std::uint8_t param_28_class;
    std::uint8_t param_20;

    std::uint8_t timbre_type() const { return timbre_info[0]; }
};

struct stop_entry {
    std::unique_ptr<alternative_voice[]> alternatives; // alt_count records, or none
    std::uint8_t orch_slot;
    std::uint8_t dual_orch_slot;
    std::uint32_t hex_word;
    std::uint8_t alt_count;
    char short_name[13];
    char long_name[65];
    char tag_char;
    std::uint8_t hex_a;
    std::uint8_t hex_b;
    std::uint8_t num_a;
    std::uint8_t editor_idx;
    std::uint8_t num_b;
    std::uint8_t file_alt_count;
    std::uint8_t orch_alt_count;
    std::uint8_t dual_orch_alt_count;
};

// A warning or an error of the map reader, as the report prints it (line
// end included). The reader collects them in order; the driver prints them.
// A notice (a name cut to its field's capacity) is no message of the
// report's: only the companion programs tell it.
struct map_message {
    bool error; // the reading stopped here
    std::string text;
    int line = 0; // the map's line (1-based) that drew it; 0 for none, such as the map's end
    bool notice = false;
};
using map_messages = std::vector<map_message>;

// Appends a message formatted as std::printf would print it.
[[gnu::format(printf, 3, 4)]] void add_map_message(map_messages& messages, bool error,
                                                   const char* format, ...);

// The map's sections and stops: one entry for each stop of the model.
inline constexpr int stop_table_sections = 8;
inline constexpr int stop_table_stops = 32;
static_assert(stop_table_sections == static_cast<int>(layout::keyboard_count) &&
                  stop_table_stops == static_cast<int>(layout::stops_per_keyboard),
              "the stop table has an entry for each stop of the model");

using stop_table = std::array<std::array<stop_entry, stop_table_stops>, stop_table_sections>;

// Sets every entry back to all zero, releasing any alternatives.
void clear_stop_table(stop_table& table);

// Releases the alternatives of sections 0 to sections - 1.
void free_stop_table(stop_table& table, int sections);

} // namespace organdump
