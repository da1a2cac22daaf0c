// Writing a model file so that it is whole or untouched: a temporary file
// in the output's own folder, written in full, flushed to the device, then
// renamed over the output. Every program that writes a model writes
// through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace organdump::cli {

struct write_request {
    const char* path;         // the file to replace or create
    const std::uint8_t* data; // its new contents
    std::size_t size;
    const char* mode_from; // the file whose permission bits the new one takes,
                           // nullptr: path's own when it is a regular file
    bool sync = true;      // fsync the file and its folder
};

// Replaces request.path by its new contents:
//   - a temporary file ".NAME.XXXXXX" is created beside it with O_CREAT |
//     O_EXCL, with the permission bits of the file it replaces (or of
//     mode_from), or 0666 less the umask for a new file;
//   - every byte is written, the file is fsync'ed and closed, renamed over
//     the path, and the folder is fsync'ed;
//   - on any failure the temporary file is removed and the path is left as
//     it was; the error is returned as "cannot write PATH: reason" with the
//     path in its message form, and "" on success.
// A symbolic link at the path is replaced by the file, not followed.
std::string replace_file(const write_request& request);

// Writes every byte to standard output; "" or the reason of a failure.
std::string write_standard_output(const std::uint8_t* data, std::size_t size);

// Whether a file at path could be replaced now: its folder exists and may
// be written. "" when it could, else the reason.
std::string replaceable(const char* path);

} // namespace organdump::cli
