// Writing a model file so that it is whole or untouched: a temporary file
// in the output's own folder, written in full, given the owner, group,
// permission bits and extended attributes of the file it replaces, flushed
// to the device, then renamed over the output. What the output's path
// names is found first (output_target): a symbolic link is followed to the
// file it names, a FIFO or a character device is written to, not replaced,
// and a regular file is locked against another run of the program. Every
// program that writes a model writes through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace organdump::cli {

enum class output_kind {
    new_file,        // nothing there yet: a file is created
    regular,         // a regular file, replaced
    stream,          // a FIFO or a character device, written to as it is
    standard_output, // the file that standard output is open on (/dev/stdout)
};

// What stat says of an existing file, in types of one size on every target
// and whatever _FILE_OFFSET_BITS a program is built with.
struct existing_file {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t links = 0; // its names (hard links)
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0; // its type and permission bits, as st_mode
};

// What an output's path names. It owns the descriptor of its lock.
struct output_target {
    std::string given; // the path as the command line gives it
    std::string path;  // the file itself: given, or where its links lead
    output_kind kind = output_kind::new_file;
    existing_file file;              // the existing file (regular, stream)
    bool is_standard_output = false; // the same file as standard output
    int lock_fd = -1;                // the regular file, open for reading and locked

    output_target() = default;
    output_target(const output_target&) = delete;
    output_target& operator=(const output_target&) = delete;
    ~output_target();
};

// Finds what given names, following symbolic links: "" or the message
// ("cannot write GIVEN: ..."). A folder, a dangling link, a block device
// or a socket is an error.
std::string find_output(const char* given, output_target& target);

// "a FIFO", "a character device", ...: what a file that is not regular is.
const char* kind_name(const existing_file& file);

// Takes the lock of a regular target (flock, exclusive, waiting for
// another run to end), and makes sure that its path still names the file
// locked; a path that names another file by then is found again. "" or
// the message. A file that cannot be opened for reading is not locked.
std::string lock_output(output_target& target);

struct write_request {
    const output_target* target; // where to write
    const std::uint8_t* data;    // the new contents
    std::size_t size;
    // The file whose owner, group, permission bits and extended attributes
    // the new one takes: nullptr for the target's own (when regular).
    const output_target* metadata_from = nullptr;
    bool sync = true; // fsync the file and its folder
};

// Writes request.target's new contents:
//   - a regular file or a new one: a temporary file ".NAME.XXXXXX" is
//     created beside target.path with O_CREAT | O_EXCL (0666 less the umask
//     for a new file); every byte is written; it takes the owner, group,
//     extended attributes and permission bits of the file it replaces;
//     it is fsync'ed, closed, renamed over target.path, and the folder is
//     fsync'ed. Where the owner or group cannot be kept, setuid and setgid
//     are dropped and notices says so. SIGINT, SIGTERM, SIGHUP and SIGPIPE
//     meanwhile remove the temporary file and end the run as they would
//     have.
//   - a stream: opened for writing and written to, as cp does.
//   - standard output: written to it.
// On any failure the temporary file is removed and the path is left as it
// was (but for a failed flush of the folder, after the rename); the error
// is returned as "cannot write GIVEN: reason" with the path in its message
// form, and "" on success.
std::string write_output(const write_request& request, std::vector<std::string>& notices);

// Writes a file at path as write_output does, path found as find_output
// finds it, with no lock and nothing refused: "" or the message.
std::string write_file(const char* path, const std::uint8_t* data, std::size_t size, bool sync,
                       std::vector<std::string>& notices);

// Writes every byte to standard output; "" or the reason of a failure.
std::string write_standard_output(const std::uint8_t* data, std::size_t size);

// Whether the target could be written now: a file's folder exists and may
// be written, a stream may be opened for writing. "" when it could, else
// the reason.
std::string replaceable(const output_target& target);

} // namespace organdump::cli
