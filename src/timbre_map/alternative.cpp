#include "timbre_map/alternative.hpp"

#include "model/model.hpp"
#include "timbre_map/map_number.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace organdump {
namespace {

enum class header_status { read, missing, unreadable };

// Reads the header of a timbre file. The map names these files, so opening
// one must not wait (a FIFO), take a terminal, or reach past a regular file:
// the open never blocks, and anything but a regular file is unreadable. The
// status is queried only when the open fails for another reason than a
// missing file, to tell a file that exists but cannot be opened (a warning)
// from one that cannot be reached (none, as for a missing file).
header_status read_header(const std::string& path, timbre_header& header) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return header_status::missing;
        }
        struct stat status {};
        return ::stat(path.c_str(), &status) != 0 ? header_status::missing
                                                  : header_status::unreadable;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (ok) {
        // One read request: a regular file returns the whole header unless
        // it is shorter.
        ok = ::read(fd, header.data(), header.size()) == static_cast<ssize_t>(header.size());
    }
    ::close(fd);
    return ok ? header_status::read : header_status::unreadable;
}

template <std::size_t N>
void take_bytes(const timbre_header& header, const layout::field<std::uint8_t, N>& f,
                std::array<std::uint8_t, N>& to) {
    for (std::size_t i = 0; i < N; ++i) {
        to[i] = get(header, f, i);
    }
}

void take_header(const timbre_header& header, alternative_voice& alt) {
    namespace H = timbre_layout;
    take_bytes(header, H::timbre_info, alt.timbre_info);
    alt.param_28_class = param_28_class_of(get(header, H::param_28));
    alt.param_20 = static_cast<std::uint8_t>(get(header, H::param_20) & 0xFF);
    if (alt.timbre_type() == 2) {
        take_bytes(header, H::type2_data, alt.type2_data);
    }
}

// A timbre-file voice: its header, when the file exists and holds one.
void look_up_timbre_file(const char* timbres_dir, alternative_voice& alt, map_messages& messages) {
    // Built at whatever length the directory and the name need.
    const std::string path = std::string(timbres_dir) + "/" + alt.file_name + ".bin";
    timbre_header header{};
    switch (read_header(path, header)) {
    case header_status::missing:
        alt.header_missing = 1;
        return;
    case header_status::unreadable:
        add_map_message(messages, false, "Warning! unable to read %s timbre header.\n",
                        path.c_str());
        alt.header_missing = 1;
        return;
    case header_status::read:
        break;
    }
    take_header(header, alt);
}

} // namespace

std::uint8_t param_28_class_of(std::uint8_t param_28) {
    return param_28 < param_28_classes.size() ? param_28_classes[param_28] : unknown_param_28_class;
}

void read_alternative(const char* line, const char* timbres_dir, alternative_voice& alt,
                      stop_entry& stop, map_messages& messages) {
    const char* after_short = extract_quoted(line, alt.short_name, short_name_capacity);
    const char* after_file = extract_quoted(after_short, alt.file_name, file_name_capacity);
    if (after_file != nullptr) {
        const char* p = after_file;
        scan_map_number(p, 10, alt.timbre_id);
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
        look_up_timbre_file(timbres_dir, alt, messages);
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
