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

enum class header_status { read, missing, short_file, not_regular, unreadable, no_resources };

// A failure of the run rather than of the file: the process or the system
// has no file descriptor or memory left to open or read it with.
bool lacks_resources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// Reads the header of a timbre file. The map names these files, so opening
// one must not wait (a FIFO), take a terminal, or reach past a regular file:
// the open never blocks, and anything but a regular file is unreadable. The
// status is queried only when the open fails for another reason than a
// missing file, to tell a file that exists but cannot be opened (a warning)
// from one that cannot be reached (none, as for a missing file). Running
// out of descriptors or memory says nothing of the file: no_resources, with
// the cause left in error.
header_status read_header(const std::string& path, timbre_header& header, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        if (lacks_resources(error)) {
            return header_status::no_resources;
        }
        if (errno == ENOENT || errno == ENOTDIR) {
            return header_status::missing;
        }
        struct stat status {};
        return ::stat(path.c_str(), &status) != 0 ? header_status::missing
                                                  : header_status::unreadable;
    }
    struct stat status {};
    header_status got = header_status::unreadable;
    if (::fstat(fd, &status) != 0) {
        got = header_status::unreadable;
    } else if (!S_ISREG(status.st_mode)) {
        got = header_status::not_regular;
    } else {
        // One read request: a regular file returns the whole header unless
        // it is shorter.
        const ssize_t n = ::read(fd, header.data(), header.size());
        if (n < 0 && lacks_resources(errno)) {
            error = errno;
            ::close(fd);
            return header_status::no_resources;
        }
        got = n < 0                                      ? header_status::unreadable
              : n == static_cast<ssize_t>(header.size()) ? header_status::read
                                                         : header_status::short_file;
    }
    ::close(fd);
    return got;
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

// The cause of a failure of the run, as its message names it.
const char* cause_of(int error) {
    switch (error) {
    case EMFILE:
        return "too many open files";
    case ENFILE:
        return "too many open files in the system";
    default:
        return "out of memory";
    }
}

// A timbre-file voice: its header, when the file exists and holds one.
// False when the run has no resources left to look it up with; the message
// that ends the reading has been added.
bool look_up_timbre_file(const char* timbres_dir, alternative_voice& alt, map_messages& messages) {
    // Built at whatever length the directory and the name need.
    const std::string path = std::string(timbres_dir) + "/" + alt.file_name + ".bin";
    timbre_header header{};
    int error = 0;
    const header_status state = read_header(path, header, error);
    switch (state) {
    case header_status::missing:
        alt.header_missing = 1;
        alt.file_state = timbre_file_state::missing;
        return true;
    case header_status::short_file:
    case header_status::not_regular:
    case header_status::unreadable:
        add_map_message(messages, false, "Warning! unable to read %s timbre header.\n",
                        path.c_str());
        alt.header_missing = 1;
        alt.file_state = state == header_status::short_file    ? timbre_file_state::short_file
                         : state == header_status::not_regular ? timbre_file_state::not_regular
                                                               : timbre_file_state::unreadable;
        return true;
    case header_status::no_resources:
        add_map_message(messages, true, "Failed opening timbre files: %s.\n", cause_of(error));
        alt.header_missing = 1;
        alt.file_state = timbre_file_state::unreadable;
        return false;
    case header_status::read:
        break;
    }
    alt.file_state = timbre_file_state::read;
    take_header(header, alt);
    return true;
}

} // namespace

std::uint8_t param_28_class_of(std::uint8_t param_28) {
    return param_28 < param_28_classes.size() ? param_28_classes[param_28] : unknown_param_28_class;
}

bool read_alternative(const char* line, const char* timbres_dir, alternative_voice& alt,
                      stop_entry& stop, map_messages& messages) {
    const char* after_short = extract_quoted(line, alt.short_name, short_name_capacity);
    const char* after_file = extract_quoted(after_short, alt.file_name, file_name_capacity);
    if (after_file != nullptr) {
        const char* p = after_file;
        scan_map_number(p, 10, alt.timbre_id);
    }
    alt.header_missing = 0;
    alt.file_state = timbre_file_state::none;

    switch ((alt.timbre_id >> 16) & 0xFF) {
    case class_single_orch:
        alt.timbre_info[0] = type_single_orch;
        ++stop.orch_alt_count;
        return true;
    case class_split_orch:
        alt.timbre_info[0] = type_split_orch;
        ++stop.orch_alt_count;
        ++stop.dual_orch_alt_count;
        return true;
    case class_layer_orch:
        alt.timbre_info[0] = type_layer_orch;
        ++stop.orch_alt_count;
        ++stop.dual_orch_alt_count;
        return true;
    default:
        break;
    }
    bool looked_up = true;
    if (after_file != nullptr) {
        looked_up = look_up_timbre_file(timbres_dir, alt, messages);
    } else {
        // A line without its two quoted names names no timbre file.
        alt.header_missing = 1;
        alt.file_state = timbre_file_state::missing;
    }
    ++stop.file_alt_count;
    return looked_up;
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
