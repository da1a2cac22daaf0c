// The fuzz harnesses' working folder and model: the timbre files of an
// input in a folder on tmpfs, written only when they change, and the model
// image that an input's patches make.
#pragma once

#include "fuzz/fuzz_input.hpp"
#include "model/image.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace organdump::fuzz {

namespace fs = std::filesystem;

inline constexpr std::size_t max_timbre_files = 8;

// A folder on tmpfs when the system has one, so that the timbre files never
// reach a disk.
inline fs::path work_root() {
    const char* const candidates[] = {std::getenv("XDG_RUNTIME_DIR"), "/dev/shm"};
    for (const char* dir : candidates) {
        std::error_code ec;
        if (dir != nullptr && *dir != '\0' && fs::is_directory(dir, ec) &&
            ::access(dir, W_OK) == 0) {
            return dir;
        }
    }
    return fs::temp_directory_path();
}

struct workspace {
    std::string dir;
    std::string model; // named in the arguments; its bytes come from memory
    std::string map;   // likewise
    std::string timbres;
    // What each timbre file t<i>.bin holds now, when it exists.
    std::array<std::string, max_timbre_files> timbre_bytes;
    std::array<bool, max_timbre_files> timbre_present{};
};

inline workspace& the_workspace() {
    static const char* workspace_dir = nullptr;
    static workspace ws = [] {
        std::string pattern = (work_root() / "organdump-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        workspace w{pattern, pattern + "/model.bin", pattern + "/map.txt", pattern + "/timbres", {},
                    {}};
        fs::create_directories(w.timbres);
        // Removed when the fuzzer exits normally; the path is kept apart from
        // the workspace, which is gone by then.
        workspace_dir = ::strdup(pattern.c_str());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workspace_dir, ec);
        });
        return w;
    }();
    return ws;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::abort();
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::abort();
    }
    std::fclose(f);
}

// Brings the timbres folder to the input's files, touching only those that
// differ from the previous input's.
inline void place_timbre_files(workspace& ws, const std::vector<std::string>& files) {
    for (std::size_t i = 0; i < max_timbre_files; ++i) {
        const std::string path = ws.timbres + "/t" + std::to_string(i) + ".bin";
        if (i < files.size()) {
            if (!ws.timbre_present[i] || ws.timbre_bytes[i] != files[i]) {
                write_file(path, files[i]);
                ws.timbre_bytes[i] = files[i];
                ws.timbre_present[i] = true;
            }
        } else if (ws.timbre_present[i]) {
            ::unlink(path.c_str());
            ws.timbre_present[i] = false;
        }
    }
}

// Writes the input's patches over a zeroed image; returns how far they
// reach, the length of a short model.
inline std::size_t apply_patches(const run_input& in, model_image& image) {
    std::size_t reach = 0;
    for (const auto& patch : in.patches) {
        for (std::size_t i = 0; i < patch.bytes.size() && patch.offset + i < model_size; ++i) {
            image[patch.offset + i] = static_cast<std::uint8_t>(patch.bytes[i]);
            reach = std::max(reach, patch.offset + i + 1);
        }
    }
    return reach;
}

// The input's map text as an open stream, as if read from a file; an empty
// buffer is no stream to fmemopen, so an empty map is /dev/null.
inline std::FILE* open_map_text(std::string_view text) {
    return text.empty() ? std::fopen("/dev/null", "r")
                        : ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
}

} // namespace organdump::fuzz
