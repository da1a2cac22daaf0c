// The timbre map: a text file that names each keyboard section and lists its
// stops with their alternative voices, read once into the stop table.
#pragma once

#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace organdump {

// Capacities, in characters, of the text fields a map line fills; each field
// holds one byte more for its terminating zero.
inline constexpr std::size_t short_name_capacity = 12;
inline constexpr std::size_t long_name_capacity = 64;
inline constexpr std::size_t file_name_capacity = 64;
inline constexpr std::size_t section_name_capacity = 16;

// The slot number of the map's first orchestra alternative.
inline constexpr std::uint8_t first_orch_slot = 16;

// The reader's own state. It lives as long as the run, because the section
// names the report prints point into section_name_text. Every member starts
// at zero, so that the run state holding it is zero-initialised storage;
// next_orch_slot becomes first_orch_slot when a reading starts.
struct timbre_map_reader {
    std::array<std::uint32_t, stop_table_sections> stop_count{};
    char section_name_text[stop_table_sections][section_name_capacity + 1]{};
    bool borrowed_seen = false;
    std::uint8_t next_orch_slot = 0;
    map_messages messages;      // warnings and the error that stopped the reading, in order
    bool out_of_memory = false; // the reading stopped for want of memory, after messages
    int sections_read = 0;      // SECTION_INFO lines read
};

// Reads the map from its open stream (opened from map_path, which a read
// error's message names) into the stop table and renames section_names
// entries 0 to keyb_number - 1. Warnings about the map's content are
// collected in reader.messages and the reading goes on. A line that does not
// fit in memory stops the reading with reader.out_of_memory set, a read
// error with its own message; only the end of the file gives the message of
// the line that was expected. On failure the message has been collected, the
// stream closed and every allocation of the stop table released; on success
// the stream stays open for the caller to close. Nothing is printed.
bool read_timbre_map(std::FILE* map, const char* map_path, const char* timbres_dir, int keyb_number,
                     section_name_table& section_names, stop_table& table,
                     timbre_map_reader& reader);

// As read_timbre_map, for every section the map holds, up to 8: the end of
// the map where a further SECTION_INFO line could start ends the reading
// without an error, once at least one section has been read.
bool read_whole_timbre_map(std::FILE* map, const char* map_path, const char* timbres_dir,
                           section_name_table& section_names, stop_table& table,
                           timbre_map_reader& reader);

// Copies the double-quoted token found at or after p into d, keeping at most
// n characters; all n + 1 bytes of d are cleared first. Returns the position
// just after the closing quote, or nullptr when there is no destination, no
// position or no complete token.
const char* extract_quoted(const char* p, char* d, std::size_t n);

// Fills a zeroed entry from a STOP line: the two quoted names, then the
// eight values after them. Values that do not scan keep their zero.
void scan_stop_line(const char* line, stop_entry& e);

} // namespace organdump
