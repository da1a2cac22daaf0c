/*
 * Collects printed bytes in one static array and hands them on through drain, where they leave for
 * a caller's memory or a descriptor. The append functions call drain when the buffer is full,
 * after_print and the run functions at the flushing points. A failure stays recorded until
 * begin_run or end_run clears it, so a run's result has to come from end_run.
 */
#include "output/print.hpp"

#include <cerrno>
#include <unistd.h>

namespace organdump::out {
namespace {

// Zero-initialised, like the rest of the run's storage.
char standard_output_bytes[64 * 1024];

} // namespace

buffer standard_output{standard_output_bytes,
                       sizeof standard_output_bytes,
                       0,
                       STDOUT_FILENO,
                       flushing::each_print,
                       false,
                       nullptr};

void drain(buffer& b) {
    const char* p = b.data;
    std::size_t left = b.used;
    // Emptied before the outcome is known: even after a failure the buffer has room again, so the
    // append loops still finish.
    b.used = 0;
    if (b.memory != nullptr) {
        memory_sink& m = *b.memory;
        const std::size_t room = m.capacity - m.used;
        // With capacity 100, 90 used and 25 bytes held, 10 are copied, 15 dropped and failed is
        // set.
        const std::size_t part = left < room ? left : room;
        if (!b.failed && part > 0) {
            std::memcpy(m.data + m.used, p, part);
            m.used += part;
        }
        b.failed = b.failed || part < left;
        return;
    }
    while (left > 0 && !b.failed) {
        const ssize_t written = ::write(b.fd, p, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            b.failed = true;
            break;
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
}

void append_long(buffer& b, const char* s, std::size_t n) {
    while (n > 0) {
        if (b.used == b.capacity) {
            drain(b);
        }
        // At least 1 here, since a full buffer was just drained, so each pass makes progress.
        const std::size_t room = b.capacity - b.used;
        const std::size_t part = n < room ? n : room;
        std::memcpy(b.data + b.used, s, part);
        b.used += part;
        s += part;
        n -= part;
    }
}

void append_spaces(buffer& b, std::size_t n) {
    while (n > 0) {
        if (b.used == b.capacity) {
            drain(b);
        }
        const std::size_t room = b.capacity - b.used;
        const std::size_t part = n < room ? n : room;
        std::memset(b.data + b.used, ' ', part);
        b.used += part;
        n -= part;
    }
}

void after_print(buffer& b) {
    // On a terminal the buffer never holds more than the line being
    // printed, as every line end empties it.
    if (b.when == flushing::each_print || std::memchr(b.data, '\n', b.used) != nullptr) {
        drain(b);
    }
}

void print_formatted(std::string_view text) {
    append_long(standard_output, text.data(), text.size());
    if (standard_output.when != flushing::held) {
        after_print(standard_output);
    }
}

void begin_run(bool terminal, memory_sink* memory) {
    // Bytes from before the run must leave while the earlier destination is still set; a failure
    // among them is then cleared, not charged to this run.
    drain(standard_output);
    standard_output.failed = false;
    standard_output.memory = memory;
    standard_output.when = terminal ? flushing::line_ends : flushing::held;
}

bool end_run() {
    drain(standard_output);
    // Taken after the last drain, which can itself fail, and before the reset below erases it.
    const bool written = !standard_output.failed;
    standard_output.when = flushing::each_print;
    standard_output.failed = false;
    standard_output.memory = nullptr;
    return written;
}

} // namespace organdump::out
