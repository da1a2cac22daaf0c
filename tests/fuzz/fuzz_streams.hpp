// The standard streams of a program run in process by a fuzz harness:
// memfds that take the places of descriptors 0, 1 and 2 for the run, and
// the fuzzer's own streams kept aside for the time between runs (and for
// the sanitizers' reports).
#pragma once

#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace organdump::fuzz {

struct run_streams {
    int saved[3];  // the fuzzer's own standard input, output and error
    int stream[3]; // the runs' standard input, output and error (memfds)
};

// The fuzzer's own standard error, also while descriptor 2 is a run's: for
// a harness's words on a failed check.
inline int& fuzzer_error_descriptor() {
    static int fd = 2;
    return fd;
}

inline int memory_file(const char* name) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        std::abort();
    }
    return fd;
}

// Keeps the fuzzer's streams aside and makes the runs' memfds. Reports of
// the sanitizers reach the fuzzer's standard error also while descriptor 2
// is a run's.
inline run_streams make_run_streams() {
    run_streams made{};
    for (int fd = 0; fd < 3; ++fd) {
        made.saved[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (made.saved[fd] < 0) {
            std::abort();
        }
    }
    made.stream[0] = memory_file("stdin");
    made.stream[1] = memory_file("stdout");
    made.stream[2] = memory_file("stderr");
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(made.saved[2])));
    fuzzer_error_descriptor() = made.saved[2];
    return made;
}

inline std::string read_all(int fd) {
    std::string text;
    char block[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, block, sizeof block, at);
        if (n <= 0) {
            return text;
        }
        text.append(block, static_cast<std::size_t>(n));
        at += n;
    }
}

// Written over the old contents, then cut to their length: the file's
// pages are kept from run to run rather than given back and taken again.
inline void set_contents(int fd, std::string_view bytes) {
    if ((!bytes.empty() &&
         ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) ||
        ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        std::abort();
    }
}

// Points descriptors 0, 1 and 2 at fds, the stdio streams flushed before
// and cleared after.
inline void point_standard_streams(const int (&fds)[3]) {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd = 0; fd < 3; ++fd) {
        if (::dup2(fds[fd], fd) < 0) {
            std::abort();
        }
    }
    std::clearerr(stdin);
    std::clearerr(stdout);
    std::clearerr(stderr);
}

// For a harness whose programs write no message: descriptor 2 is the runs'
// standard error from here to released_standard_error, which gives back
// what was written on it.
inline void capture_standard_error(const run_streams& io) {
    set_contents(io.stream[2], {});
    std::fflush(stderr);
    if (::dup2(io.stream[2], 2) < 0) {
        std::abort();
    }
}

inline std::string released_standard_error(const run_streams& io) {
    std::fflush(stderr);
    if (::dup2(io.saved[2], 2) < 0) {
        std::abort();
    }
    std::clearerr(stderr);
    return read_all(io.stream[2]);
}

// What a program that writes no message wrote on standard error: nothing;
// else it is shown and the run aborts.
inline void check_no_message(const run_streams& io, const char* harness) {
    const std::string err = released_standard_error(io);
    if (!err.empty()) {
        std::fprintf(stderr, "%s: the run wrote on standard error:\n%.4000s\n", harness,
                     err.c_str());
        std::abort();
    }
}

} // namespace organdump::fuzz
