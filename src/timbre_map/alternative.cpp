#include "timbre_map/alternative.hpp"

#include "output/print.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace organdump {
namespace {

using timbre_header = std::array<std::uint8_t, timbre_header_size>;

// Opens the file and reads its header with one read request; false unless
// the request returned the whole header.
bool read_header(const std::string& path, timbre_header& header) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const ssize_t got = ::read(fd, header.data(), header.size());
    ::close(fd);
    return got == static_cast<ssize_t>(header.size());
}

std::uint32_t header_u32(const timbre_header& header, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(header[offset + i]) << (8 * i);
    }
    return value;
}

void take_header(const timbre_header& header, alternative_voice& alt) {
    std::memcpy(alt.timbre_info.data(), header.data() + timbre_info_offset, alt.timbre_info.size());
    alt.param_28_class = param_28_class_of(header[param_28_offset]);
    alt.param_20 = static_cast<std::uint8_t>(header_u32(header, param_20_offset) & 0xFF);
    if (alt.timbre_type() == 2) {
        std::memcpy(alt.type2_data.data(), header.data() + type2_data_offset,
                    alt.type2_data.size());
    }
}

// A timbre-file voice: its header, when the file exists and holds one.
void look_up_timbre_file(const char* timbres_dir, alternative_voice& alt) {
    // Built at whatever length the directory and the name need.
    const std::string path = std::string(timbres_dir) + "/" + alt.file_name + ".bin";
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        alt.header_missing = 1;
        return;
    }
    timbre_header header{};
    if (!read_header(path, header)) {
        out::print<"Warning! unable to read %s timbre header.\n">(path.c_str());
        alt.header_missing = 1;
        return;
    }
    take_header(header, alt);
}

} // namespace

std::uint8_t param_28_class_of(std::uint8_t param_28) {
    return param_28 < param_28_classes.size() ? param_28_classes[param_28] : unknown_param_28_class;
}

void read_alternative(const char* line, const char* timbres_dir, alternative_voice& alt,
                      stop_entry& stop) {
    const char* after_short = extract_quoted(line, alt.short_name, short_name_capacity);
    const char* after_file = extract_quoted(after_short, alt.file_name, file_name_capacity);
    if (after_file != nullptr) {
        std::sscanf(after_file, " %u", &alt.timbre_id);
    }
    alt.header_missing = 0;

    switch ((alt.timbre_id >> 16) & 0xFF) {
    case class_single_orch:
        alt.timbre_info[0] = type_single_orch;
        ++stop.orch_alt_count;
        return;
    case class_split_orch:
        alt.timbre_info[0] = type_split_orch;
        ++stop.orch_alt_count;
        ++stop.dual_orch_alt_count;
        return;
    case class_layer_orch:
        alt.timbre_info[0] = type_layer_orch;
        ++stop.orch_alt_count;
        ++stop.dual_orch_alt_count;
        return;
    default:
        break;
    }
    if (after_file != nullptr) {
        look_up_timbre_file(timbres_dir, alt);
    } else {
        // A line without its two quoted names names no timbre file.
        alt.header_missing = 1;
    }
    ++stop.file_alt_count;
}

void assign_orch_slots(stop_entry& stop, std::uint8_t& next_orch_slot) {
    if (stop.orch_alt_count != 0) {
        stop.orch_slot = next_orch_slot++;
    }
    if (stop.dual_orch_alt_count != 0) {
        stop.dual_orch_slot = next_orch_slot++;
    }
}

} // namespace organdump
