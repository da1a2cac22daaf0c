// Alternative voices of a stop: one timbre filename line each, classified by
// its timbre id, with the header of its timbre file for a timbre-file voice.
#pragma once

#include "model/layout.hpp"
#include "timbre_map/stop_table.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace organdump {

// The timbre header: the first 256 bytes of a timbre file. The fields the
// tool takes from it, in file order, declared once:
//   FIELD(name, type, offset)   one little-endian value
//   BYTES(name, offset, size)   bytes taken as they are
// Every other byte of the header is left unread.
#define ORGANDUMP_TIMBRE_HEADER_FIELDS(FIELD, BYTES)                                               \
    BYTES(timbre_info, 4, 12) /* byte 0 of it is the timbre type */                                \
    FIELD(param_20, u32, 20)                                                                       \
    FIELD(param_28, u8, 28)                                                                        \
    BYTES(type2_data, 105, 72) /* taken for a timbre of type 2 */

inline constexpr std::size_t timbre_header_size = 256;
using timbre_header = std::array<std::uint8_t, timbre_header_size>;

// The descriptors of the timbre header's fields, read with get() of
// model.hpp as the model's fields are.
namespace timbre_layout {
#define ORGANDUMP_TIMBRE_FIELD(name, T, offset)                                                    \
    inline constexpr layout::field<layout::T> name{offset};
#define ORGANDUMP_TIMBRE_BYTES(name, offset, size)                                                 \
    inline constexpr layout::field<layout::u8, size> name{offset};
ORGANDUMP_TIMBRE_HEADER_FIELDS(ORGANDUMP_TIMBRE_FIELD, ORGANDUMP_TIMBRE_BYTES)
#undef ORGANDUMP_TIMBRE_FIELD
#undef ORGANDUMP_TIMBRE_BYTES

// The fields lie inside the header, in file order, without overlapping.
namespace proof {
struct span {
    std::size_t offset;
    std::size_t end;
};
#define ORGANDUMP_TIMBRE_SPAN(name, ...) span{name.offset, name.end()},
inline constexpr span spans[] = {
    ORGANDUMP_TIMBRE_HEADER_FIELDS(ORGANDUMP_TIMBRE_SPAN, ORGANDUMP_TIMBRE_SPAN)};
#undef ORGANDUMP_TIMBRE_SPAN
constexpr bool in_order_within_header() {
    std::size_t last_end = 0;
    for (const span& s : spans) {
        if (s.offset < last_end || s.end > timbre_header_size || s.end <= s.offset) {
            return false;
        }
        last_end = s.end;
    }
    return true;
}
} // namespace proof
static_assert(proof::in_order_within_header());
static_assert(timbre_info.rows == std::tuple_size_v<decltype(alternative_voice::timbre_info)>);
static_assert(type2_data.rows == std::tuple_size_v<decltype(alternative_voice::type2_data)>);
} // namespace timbre_layout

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
