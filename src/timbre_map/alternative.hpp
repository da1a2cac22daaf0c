// Alternative voices of a stop: one timbre filename line each, classified by
// its timbre id, with the header of its timbre file for a timbre-file voice.
#pragma once

#include "timbre_map/stop_table.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace organdump {

// The timbre header: the first bytes of a timbre file, and where the fields
// the tool takes from it lie.
inline constexpr std::size_t timbre_header_size = 256;
inline constexpr std::size_t timbre_info_offset = 4;
inline constexpr std::size_t param_20_offset = 20;
inline constexpr std::size_t param_28_offset = 28;
inline constexpr std::size_t type2_data_offset = 105;

// The class of each param_28 value the table knows.
inline constexpr std::array<std::uint8_t, 10> param_28_classes{0, 0, 1, 1, 2, 2, 3, 3, 4, 5};

// param_28_class of a header whose param_28 lies outside param_28_classes:
// no class of the table, so that such a header stays recognisable.
inline constexpr std::uint8_t unknown_param_28_class = 0xFF;

// The class byte (byte 2 of timbre_id) of the three orchestra voices, and
// the timbre_type each of them gets.
inline constexpr std::uint8_t class_single_orch = 1;
inline constexpr std::uint8_t class_split_orch = 2;
inline constexpr std::uint8_t class_layer_orch = 3;
inline constexpr std::uint8_t type_single_orch = 5;
inline constexpr std::uint8_t type_split_orch = 6;
inline constexpr std::uint8_t type_layer_orch = 7;

std::uint8_t param_28_class_of(std::uint8_t param_28);

// Fills a zeroed record from a timbre filename line and counts it in the
// stop. A timbre-file voice looks up "<timbres_dir>/<file_name>.bin" and
// takes its header in; a file that exists but cannot be read in full, or is
// not a regular file, adds a warning to messages. Fails only when the run
// has no file descriptor or memory left to look the file up with (EMFILE,
// ENFILE, ENOMEM): that is no fault of the file, and the error message
// "Failed opening timbre files: <cause>." is added; false then.
bool read_alternative(const char* line, const char* timbres_dir, alternative_voice& alt,
                      stop_entry& stop, map_messages& messages);

// Gives a stop with orchestra alternatives its slot number (and a second one
// for split or layer alternatives) from the counter that runs through the
// whole map, modulo 256.
void assign_orch_slots(stop_entry& stop, std::uint8_t& next_orch_slot);

} // namespace organdump
