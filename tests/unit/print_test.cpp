// The compile-time formats against the C library: every conversion the tool
// prints with (the whole of out::supported_conversions, so that a conversion
// added there is checked here) gives the bytes std::snprintf gives, for
// every value of the 8- and 16-bit types, the 32-bit boundaries, a random
// sample, and texts of 0 to 70 bytes (as C strings and counted texts); and
// the output buffer's blocks, long texts and write failures.
#include "kit/testkit.hpp"
#include "output/print.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace organdump {
namespace {

using out::kind;

// A buffer in memory; every case starts it empty and is far smaller.
struct memory_buffer {
    std::vector<char> bytes = std::vector<char>(64 * 1024);
    out::buffer b{bytes.data(), bytes.size(), 0, -1, out::flushing::held, false};

    std::string_view take() {
        const std::string_view shown(b.data, b.used);
        b.used = 0;
        return shown;
    }
};

// Compares one case and counts it; reports the first few differences.
struct comparison {
    const char* spec;
    long cases = 0;
    int failures = 0;

    void check(std::string_view engine, const char* expected, int expected_size,
               const std::string& what) {
        ++cases;
        const std::string_view want(expected, static_cast<std::size_t>(expected_size));
        if (engine != want && ++failures <= 5) {
            ADD_FAILURE() << spec << " of " << what << ": \"" << engine << "\", snprintf \"" << want
                          << "\"";
        }
    }
};

template <typename T> std::vector<T> every_value() {
    std::vector<T> values;
    for (long v = std::numeric_limits<T>::min(); v <= std::numeric_limits<T>::max(); ++v) {
        values.push_back(static_cast<T>(v));
    }
    return values;
}

std::vector<int> int_sample() {
    std::vector<int> values{INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -1, 0, 1};
    for (long p = 1; p <= 1000000000L; p *= 10) {
        for (const long v : {p - 1, p, p + 1, -(p - 1), -p, -(p + 1)}) {
            values.push_back(static_cast<int>(v));
        }
    }
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> any(INT_MIN, INT_MAX);
    for (int i = 0; i < 50000; ++i) {
        values.push_back(any(random));
    }
    return values;
}

std::vector<unsigned> unsigned_sample() {
    std::vector<unsigned> values{0U, 1U, UINT_MAX, UINT_MAX - 1, 0x7FFFFFFFU, 0x80000000U};
    for (unsigned long p = 1; p <= 1000000000UL; p *= 10) {
        values.push_back(static_cast<unsigned>(p - 1));
        values.push_back(static_cast<unsigned>(p));
    }
    for (unsigned shift = 0; shift < 32; ++shift) {
        values.push_back(1U << shift);
        values.push_back((1U << shift) - 1);
    }
    std::mt19937 random(5678);
    std::uniform_int_distribution<unsigned> any(0, UINT_MAX);
    for (int i = 0; i < 50000; ++i) {
        values.push_back(any(random));
    }
    return values;
}

// Texts of every length from 0 to 70 bytes, of bytes 1 to 255 (0x80 to
// 0xFF included), four of each length.
std::vector<std::string> text_sample() {
    std::vector<std::string> texts;
    std::mt19937 random(91011);
    std::uniform_int_distribution<int> byte(1, 255);
    for (std::size_t length = 0; length <= 70; ++length) {
        for (int n = 0; n < 4; ++n) {
            std::string t(length, ' ');
            for (auto& c : t) {
                c = static_cast<char>(byte(random));
            }
            texts.push_back(t);
        }
    }
    texts.push_back("\x80\xff\xc3\xa9 bytes above 0x7F count one by one");
    return texts;
}

// The values each floating conversion is given in the report (a 16-bit
// value times 0.1 in single precision; a pitch's frequency), and others.
std::vector<double> floating_sample() {
    std::vector<double> values{0.0,
                               -0.0,
                               0.05,
                               -0.05,
                               0.25,
                               -0.25,
                               0.125,
                               99.995,
                               1e-9,
                               1e20,
                               -1e20,
                               1e300,
                               -1e300,
                               3276.7,
                               -3276.8,
                               std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    for (int v = INT16_MIN; v <= INT16_MAX; ++v) {
        values.push_back(static_cast<double>(static_cast<float>(v) * 0.1f));
        values.push_back(440.0 * std::pow(2.0, static_cast<double>(v) / 12000.0));
    }
    std::mt19937 random(1213);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(any(random));
    }
    return values;
}

template <out::format_literal F, typename T>
void compare_values(comparison& cmp, memory_buffer& m, const std::vector<T>& values) {
    char expected[400];
    for (const T v : values) {
        out::write<F>(m.b, v);
        const int n = std::snprintf(expected, sizeof expected, cmp.spec, v);
        cmp.check(m.take(), expected, n, std::to_string(v));
    }
}

template <std::size_t I> void check_conversion() {
    static constexpr auto F = out::literal_of<16>(out::supported_conversions[I]);
    constexpr out::conversion c = out::detail::parsed<F>.conv[0];
    static_assert(out::detail::parsed<F>.conversions == 1 && c.index == I);
    comparison cmp{out::supported_conversions[I]};
    memory_buffer m;
    if constexpr (c.k == kind::text) {
        char expected[400];
        for (const auto& t : text_sample()) {
            out::write<F>(m.b, t.c_str());
            cmp.check(m.take(), expected,
                      std::snprintf(expected, sizeof expected, cmp.spec, t.c_str()),
                      "a text of " + std::to_string(t.size()) + " bytes");
        }
        const char* none = nullptr;
        out::write<F>(m.b, none);
        cmp.check(m.take(), expected, std::snprintf(expected, sizeof expected, cmp.spec, none),
                  "a null text");
        // The same texts counted, followed by bytes they do not hold: into
        // the buffer and into a sink.
        for (const auto& t : text_sample()) {
            const std::string held = t + "not held";
            const out::counted_text counted{held.data(), t.size()};
            const int n = std::snprintf(expected, sizeof expected, cmp.spec, t.c_str());
            const std::string what = "a counted text of " + std::to_string(t.size()) + " bytes";
            out::write<F>(m.b, counted);
            cmp.check(m.take(), expected, n, what);
            std::string sunk;
            out::write_into<F>(sunk, counted);
            cmp.check(sunk, expected, n, what + " into a sink");
        }
    } else if constexpr (c.k == kind::text_precision) {
        char expected[400];
        auto texts = text_sample();
        for (const auto& t : texts) {
            for (int precision = -1; precision <= 72; ++precision) {
                out::write<F>(m.b, precision, t.c_str());
                cmp.check(m.take(), expected,
                          std::snprintf(expected, sizeof expected, cmp.spec, precision, t.c_str()),
                          "a text of " + std::to_string(t.size()) + " bytes at precision " +
                              std::to_string(precision));
            }
        }
        const char* none = nullptr;
        for (const int precision : {-1, 0, 5, 6, 7}) {
            out::write<F>(m.b, precision, none);
            cmp.check(m.take(), expected,
                      std::snprintf(expected, sizeof expected, cmp.spec, precision, none),
                      "a null text at precision " + std::to_string(precision));
        }
    } else if constexpr (c.k == kind::floating) {
        compare_values<F>(cmp, m, floating_sample());
        compare_values<F>(cmp, m, std::vector<float>{0.1f, -0.1f, 1.5f, -3276.8f});
    } else {
        compare_values<F>(cmp, m, every_value<std::int8_t>());
        compare_values<F>(cmp, m, every_value<std::uint8_t>());
        compare_values<F>(cmp, m, every_value<std::int16_t>());
        compare_values<F>(cmp, m, every_value<std::uint16_t>());
        compare_values<F>(cmp, m, std::vector<char>{'a', 'Z', '\0', '\x7f', '\x80', '\xff'});
        compare_values<F>(cmp, m, int_sample());
        if constexpr (c.k == kind::unsigned_decimal || c.k == kind::hex) {
            compare_values<F>(cmp, m, unsigned_sample());
        }
    }
    EXPECT_GT(cmp.cases, 0) << cmp.spec;
    EXPECT_EQ(cmp.failures, 0) << cmp.spec << ": " << cmp.failures << " of " << cmp.cases
                               << " cases differ";
}

TEST(PrintFormats, EveryConversionMatchesSnprintf) {
    []<std::size_t... I>(std::index_sequence<I...>) {
        (check_conversion<I>(), ...);
    }
    (std::make_index_sequence<out::supported_count>{});
}

// Whole formats: literal pieces around the conversions, %% and joined
// literals, as the call sites have them.
TEST(PrintFormats, LiteralPiecesAroundConversions) {
    memory_buffer m;
    out::write<"%02d- \"%s\" has %d alternative voices\n">(m.b, 3, "Flute", 12);
    EXPECT_EQ(m.take(), "03- \"Flute\" has 12 alternative voices\n");
    out::write<"%.*s\t%.*s\t(version %d)\n\n">(m.b, 3, "Organ", 0, "Sub", 2);
    EXPECT_EQ(m.take(), "Org\t\t(version 2)\n\n");
    out::write<"100%% %s%%%d%%">(m.b, "a", -1);
    EXPECT_EQ(m.take(), "100% a%-1%");
    out::write<"VOL BRI\n"
               "%3d %3d\n">(m.b, std::int8_t{-128}, std::uint8_t{255});
    EXPECT_EQ(m.take(), "VOL BRI\n-128 255\n");
    out::write<"">(m.b);
    EXPECT_EQ(m.take(), "");
    out::write<"%c%c|%X|%u">(m.b, 'o', 'k', 0xBEEFU, 7U);
    EXPECT_EQ(m.take(), "ok|BEEF|7");
}

// Output written through a small buffer into a file: the bytes arrive in
// order whatever the buffer's fill, texts longer than the buffer included.
TEST(PrintBuffer, BlocksAndLongTextsArriveInOrder) {
    testkit::temp_dir dir;
    const std::string path = dir.file("out.txt");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::vector<char> storage(4096);
    out::buffer b{storage.data(), storage.size(), 0, fd, out::flushing::held, false};
    std::string expected;
    const std::string long_text(10000, 'x');
    for (int i = 0; i < 3000; ++i) {
        out::write<"%5d %8s|">(b, i, "ab");
        char piece[32];
        expected.append(piece, static_cast<std::size_t>(
                                   std::snprintf(piece, sizeof piece, "%5d %8s|", i, "ab")));
        if (i % 1000 == 999) {
            out::write<"<%s>%10s">(b, long_text.c_str(), "");
            expected += "<" + long_text + ">" + std::string(10, ' ');
            out::write<"%.*s">(b, 9000, long_text.c_str());
            expected += long_text.substr(0, 9000);
            out::write<"%15s|">(b, out::counted_text{long_text.data(), 8000});
            expected += long_text.substr(0, 8000) + "|";
        }
    }
    out::drain(b);
    ::close(fd);
    EXPECT_FALSE(b.failed);
    EXPECT_EQ(b.used, 0U);
    EXPECT_EQ(testkit::read_file(path), expected);
}

TEST(PrintBuffer, FullDeviceSetsFailedAndDropsTheRest) {
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    std::vector<char> storage(4096);
    out::buffer b{storage.data(), storage.size(), 0, fd, out::flushing::held, false};
    out::write<"%s\n">(b, "report");
    EXPECT_EQ(b.used, 7U);
    EXPECT_FALSE(b.failed);
    out::drain(b);
    EXPECT_TRUE(b.failed);
    EXPECT_EQ(b.used, 0U);
    for (int i = 0; i < 1000; ++i) {
        out::write<"%9d\n">(b, i);
    }
    out::drain(b);
    EXPECT_TRUE(b.failed);
    EXPECT_EQ(b.used, 0U);
    ::close(fd);
}

// A run holds its output until its end when standard output is a file or
// a pipe, and lets every line end out at once on a terminal (as its caller
// tells); outside a run each print goes out at once.
TEST(PrintBuffer, RunsHoldTheOutputOrLetLineEndsOut) {
    const int saved_fd = out::standard_output.fd;
    testkit::temp_dir dir;
    const std::string path = dir.file("out.txt");
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    out::standard_output.fd = file;
    out::print<"before %d\n">(1);
    EXPECT_EQ(out::standard_output.used, 0U);
    out::begin_run(::isatty(file) != 0);
    EXPECT_EQ(out::standard_output.when, out::flushing::held);
    out::print<"held %s\n">("line");
    EXPECT_EQ(out::standard_output.used, 10U);
    EXPECT_EQ(testkit::read_file(path), "before 1\n");
    EXPECT_TRUE(out::end_run());
    EXPECT_EQ(out::standard_output.when, out::flushing::each_print);
    EXPECT_EQ(testkit::read_file(path), "before 1\nheld line\n");
    ::close(file);

    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0) {
        const int side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
        ASSERT_GE(side, 0);
        out::standard_output.fd = side;
        out::begin_run(::isatty(side) != 0);
        EXPECT_EQ(out::standard_output.when, out::flushing::line_ends);
        out::print<"no line end %d">(1);
        EXPECT_EQ(out::standard_output.used, 13U);
        out::print<", %s\nnext">("ended");
        EXPECT_EQ(out::standard_output.used, 0U);
        out::print<"%s">("open");
        EXPECT_EQ(out::standard_output.used, 4U);
        EXPECT_TRUE(out::end_run());
        EXPECT_EQ(out::standard_output.used, 0U);
        ::close(side);
    }
    if (terminal >= 0) {
        ::close(terminal);
    }
    out::standard_output.fd = saved_fd;
}

// A run into a memory sink: the run's prints, and already formatted text
// among them, land there in order, on a terminal or not, and nothing goes to
// the descriptor; bytes beyond the sink's capacity fail the run. After the
// run, standard output is the descriptor again.
TEST(PrintBuffer, RunIntoMemoryKeepsOrderAndTellsOverflow) {
    const int saved_fd = out::standard_output.fd;
    testkit::temp_dir dir;
    const std::string path = dir.file("out.txt");
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    out::standard_output.fd = file;
    for (const bool terminal : {false, true}) {
        char memory[64];
        out::memory_sink sink{memory, sizeof memory, 0};
        out::begin_run(terminal, &sink);
        out::print<"%s %d\n">("one", 1);
        out::print_formatted("two\n");
        out::print<"%02X">(3U);
        EXPECT_TRUE(out::end_run()) << terminal;
        EXPECT_EQ(std::string(memory, sink.used), "one 1\ntwo\n03") << terminal;

        char small[8];
        out::memory_sink tight{small, sizeof small, 0};
        out::begin_run(terminal, &tight);
        out::print<"%s\n">("0123456789");
        EXPECT_FALSE(out::end_run()) << terminal;
        EXPECT_EQ(std::string(small, tight.used), "01234567") << terminal;
    }
    out::print<"after\n">();
    ::close(file);
    EXPECT_EQ(testkit::read_file(path), "after\n");
    out::standard_output.fd = saved_fd;
}

} // namespace
} // namespace organdump
