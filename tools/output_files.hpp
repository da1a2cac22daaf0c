// Writing the files of the demo organ and the benchmark workloads.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace organdump::tools {

// Writes the whole file; false when it could not be written in full.
inline bool write_file(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline bool write_file(const std::string& path, std::string_view content) {
    return write_file(path, content.data(), content.size());
}

// Creates a folder, or finds it there already.
inline bool make_dir(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

} // namespace organdump::tools
