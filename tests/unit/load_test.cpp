// The model loader: it reads (a file that shrinks under it gives a short
// model, not a fault), tells a model with bytes past it, and takes a pipe's
// pieces as they come.
#include "kit/testkit.hpp"
#include "model/load.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace organdump {
namespace {

using testkit::temp_dir;

// Byte i is i * 7 + 1 cut to eight bits: byte 0 is 1, byte 1 is 8, byte 36 is 253, and byte 37,
// 260, wraps to 4. A byte depends on its place alone, so a longer pattern starts with the whole of
// a shorter one, and one expected model serves files of different lengths.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 1);
    }
    return bytes;
}

// The char is cast back to unsigned before the comparison. Where char is signed, a pattern byte
// such as 253 would read as -3 and never equal the model's 253.
bool holds_pattern(const model_image& m) {
    const std::string expected = pattern(model_size);
    return std::equal(m.begin(), m.end(), expected.begin(),
                      [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

TEST(LoadModel, FilesOfEachLength) {
    temp_dir dir;
    struct length_case {
        const char* what;
        std::string path;
        load_result result;
        int error;
        std::size_t bytes;
        bool longer;
    };
    // The files are written as this table is built, so dir has to exist before it. A read_failed
    // with error 0 is a file that simply ended early, while the folder opens but fails on reading
    // with EISDIR. The missing file fails already at the opening.
    const length_case cases[] = {
        {"a whole model", dir.write("whole.bin", pattern(model_size)), load_result::ok, 0,
         model_size, false},
        {"one byte more", dir.write("longer.bin", pattern(model_size + 1)), load_result::ok, 0,
         model_size, true},
        {"a megabyte more", dir.write("much.bin", pattern(model_size + 1024 * 1024)),
         load_result::ok, 0, model_size, true},
        {"one byte less", dir.write("short.bin", pattern(model_size - 1)), load_result::read_failed,
         0, model_size - 1, false},
        {"empty", dir.write("empty.bin", std::string()), load_result::read_failed, 0, 0, false},
        {"a folder", dir.make_dir("folder"), load_result::read_failed, EISDIR, 0, false},
        {"missing", dir.file("missing.bin"), load_result::open_failed, ENOENT, 0, false},
    };
    for (const length_case& c : cases) {
        model_image m{};
        const model_load got = load_model_file(c.path.c_str(), m);
        EXPECT_EQ(got.result, c.result) << c.what;
        EXPECT_EQ(got.error, c.error) << c.what;
        EXPECT_EQ(got.bytes, c.bytes) << c.what;
        EXPECT_EQ(got.longer, c.longer) << c.what;
        // The shorter call has to agree with the result of load_model_file. Both load into the
        // same m, so the pattern check below sees the image as the last of them left it.
        EXPECT_EQ(load_model(c.path.c_str(), m), c.result) << c.what;
        if (c.result == load_result::ok) {
            EXPECT_TRUE(holds_pattern(m)) << c.what;
        }
    }
}

TEST(LoadModel, AFileThatShrankAfterItsOpeningIsAShortModel) {
    temp_dir dir;
    const std::string path = dir.write("organ.bin", pattern(model_size));
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The file is cut by its path while fd stays open on the same file, so the loader starts at
    // offset 0, gets 1000 bytes and then meets the end. That is no system error, hence the
    // expected error of 0.
    ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
    model_image m{};
    const model_load got = load_model_from(fd, m);
    ::close(fd);
    EXPECT_EQ(got.result, load_result::read_failed);
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(got.bytes, 1000U);
}

// A writer that delivers the bytes to a pipe or FIFO in pieces, with pauses.
void write_in_pieces(int fd, const std::string& bytes) {
    // This function takes over fd. Its close at the end gives the reader its end of file, without
    // which a loader waiting for more bytes would block.
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The last piece is whatever remains, so the loop ends exactly at the size: 15000 bytes
        // would go as 7000, 7000 and 1000.
        const std::size_t n = std::min<std::size_t>(7000, bytes.size() - at);
        ASSERT_EQ(::write(fd, bytes.data() + at, n), static_cast<ssize_t>(n));
        at += n;
        // The pause gives the reader time to empty the pipe, so that a single read tends to return
        // less than a model and the loader has to go on reading.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
}

TEST(LoadModel, PipeAndFifoDeliverInPieces) {
    struct piece_case {
        std::size_t size;
        load_result result;
        bool longer;
    };
    const piece_case cases[] = {{model_size, load_result::ok, false},
                                {model_size + 5, load_result::ok, true},
                                {model_size - 1, load_result::read_failed, false}};
    temp_dir dir;
    const std::string fifo = dir.file("model.fifo");
    // One FIFO serves all three cases. Each round opens both its ends afresh, and the join at the
    // round's end keeps one writer from running into the next.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const piece_case& c : cases) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // The thread keeps its own copy of the pattern, so the temporary string may end with this
        // statement.
        std::thread pipe_writer(write_in_pieces, ends[1], pattern(c.size));
        model_image m{};
        const model_load by_pipe = load_model_from(ends[0], m);
        // The read end is closed only after the writer is done, as a write to a pipe without a
        // reader raises SIGPIPE.
        pipe_writer.join();
        ::close(ends[0]);
        EXPECT_EQ(by_pipe.result, c.result) << c.size;
        EXPECT_EQ(by_pipe.longer, c.longer) << c.size;
        // The count stops at the model's size: for five bytes more it is still model_size, and
        // only the longer flag tells of the rest.
        EXPECT_EQ(by_pipe.bytes, std::min(c.size, model_size)) << c.size;

        std::thread fifo_writer([&] {
            // Opening a FIFO for writing blocks until a reader opens it, so this happens on the
            // thread while load_model_file opens the other end. On one thread the two would wait
            // for each other for ever.
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            write_in_pieces(fd, pattern(c.size));
        });
        model_image f{};
        const model_load by_fifo = load_model_file(fifo.c_str(), f);
        fifo_writer.join();
        EXPECT_EQ(by_fifo.result, c.result) << c.size;
        EXPECT_EQ(by_fifo.longer, c.longer) << c.size;
        EXPECT_EQ(by_fifo.bytes, std::min(c.size, model_size)) << c.size;
        if (c.result == load_result::ok) {
            EXPECT_TRUE(holds_pattern(m));
            EXPECT_TRUE(holds_pattern(f));
        }
    }
}

// What a whole loading works out, by what it is asked for: the digest only
// when it is wanted, the bytes after the model only when they are, and the
// same length, reading and bytes after the model with the digest or
// without it.
TEST(LoadWholeModel, EachFactOnlyWhenAsked) {
    temp_dir dir;
    // The pattern of the ten-byte case without its first model_size bytes, which is just what the
    // loader should keep as the tail.
    const std::string tail_bytes = pattern(model_size + 10).substr(model_size);
    struct whole_case {
        const char* what;
        std::string path;
        std::uint64_t size;
        bool read_to_end;
        bool tail_kept;
    };
    // The sizes lie around the limits: no tail, a short one, and one a single byte past
    // model_tail_limit. That last file is still read to its end and its full size known, but its
    // tail is not kept.
    const whole_case cases[] = {
        {"a whole model", dir.write("whole.bin", pattern(model_size)), model_size, true, true},
        {"ten bytes more", dir.write("tail.bin", pattern(model_size + 10)), model_size + 10, true,
         true},
        {"more than are kept", dir.write("much.bin", pattern(model_size + model_tail_limit + 1)),
         model_size + model_tail_limit + 1, true, false},
        // A character device is read no further than the byte past the model.
        {"an endless device", "/dev/zero", model_size + 1, false, false},
    };
    const std::array<char, 64> no_digest{};
    for (const whole_case& c : cases) {
        model_file_facts with{};
        model_file_facts without{};
        model_file_facts digest_only{};
        model_image m{};
        ASSERT_EQ(load_whole_model_file(c.path.c_str(), m, with, file_facts::length_digest_and_tail)
                      .result,
                  load_result::ok)
            << c.what;
        ASSERT_EQ(
            load_whole_model_file(c.path.c_str(), m, without, file_facts::length_and_tail).result,
            load_result::ok)
            << c.what;
        ASSERT_EQ(
            load_whole_model_file(c.path.c_str(), m, digest_only, file_facts::length_and_digest)
                .result,
            load_result::ok)
            << c.what;
        // The size is the number of bytes read. For the endless device it is therefore model_size
        // + 1, with read_to_end false, whichever facts were asked for.
        for (const model_file_facts* f : {&with, &without, &digest_only}) {
            EXPECT_EQ(f->size, c.size) << c.what;
            EXPECT_EQ(f->read_to_end, c.read_to_end) << c.what;
        }
        EXPECT_NE(with.sha256, no_digest) << c.what;
        EXPECT_EQ(digest_only.sha256, with.sha256) << c.what;
        EXPECT_EQ(without.sha256, no_digest) << c.what;
        for (const model_file_facts* f : {&with, &without}) {
            EXPECT_EQ(f->tail_kept, c.tail_kept) << c.what;
            // An empty tail has two meanings that tail_kept tells apart: true when nothing follows
            // the model, false when the bytes after it were too many or had no end.
            EXPECT_EQ(f->tail, c.size == model_size + 10 ? tail_bytes : std::string()) << c.what;
        }
        // Without a request for the tail the flag stays false even for the file that ends with the
        // model, so false does not prove that bytes follow.
        EXPECT_FALSE(digest_only.tail_kept) << c.what;
        EXPECT_EQ(digest_only.tail, "") << c.what;
    }
}

} // namespace
} // namespace organdump
