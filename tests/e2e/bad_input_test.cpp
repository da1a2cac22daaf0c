// Damaged, truncated or wrong inputs: each gets its message and status, and
// none makes the tool crash or read outside what it was given.
#include "kit/map_text.hpp"
#include "kit/report_text.hpp"
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace organdump {
namespace {

using testkit::before_stops;
using testkit::model_builder;
using testkit::run_tool;
using testkit::stop_line;
using testkit::temp_dir;
using testkit::timbre_line;

// The tests are built as the tool is, sanitizers included.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool built_with_address_sanitizer = true;
#else
constexpr bool built_with_address_sanitizer = false;
#endif

// Map text from these bytes of a fixed random sequence.
std::string random_bytes(std::uint32_t seed, std::size_t size) {
    std::mt19937 bits(seed);
    std::string out(size, '\0');
    for (auto& c : out) {
        c = static_cast<char>(bits() & 0xFF);
    }
    return out;
}

class BadInput : public testing::Test {
protected:
    temp_dir dir;
    std::string model =
        dir.write_model("organ.bin", model_builder{}.set_text(layout::model_name, "Bad").image);
    std::string timbres = dir.make_dir("timbres");

    std::string map(const std::string& text) {
        return dir.write("map" + std::to_string(++maps_) + ".txt", text);
    }

private:
    int maps_ = 0;
};

TEST_F(BadInput, EachGetsItsMessageAndStatus) {
    // The report of this model with one section, up to its stops section;
    // the stops sections below are written out in full.
    const auto plain = run_tool({model, "1", "1"});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(plain.out.rfind("Bad\t\t(version 0)\n", 0), 0U);
    const std::string report_head = before_stops(plain.out);
    // Named like the keyboard, so that the lines before the stops read the
    // same as without a map.
    const std::string pedal_stops = "\n----- DUMPING PEDAL STOPS -----\n";
    const std::string section = "V\nSECTION_INFO PEDAL ";

    const std::string folder = dir.make_dir("folder.bin");
    const std::string map_folder = dir.make_dir("map-folder");
    const std::string empty = dir.write("empty.bin", std::string_view{});
    const std::string too_short = dir.write("short.bin", std::vector<std::uint8_t>(56615, 0));
    dir.make_dir("timbres/Folder.bin");
    dir.write("timbres/Short.bin", std::string(255, '\x02'));
    // Found only if a line without its two names were looked up as a file.
    dir.write("timbres/.bin", std::string(10, '\x02'));
    std::string tutti = section + "1\n" + stop_line("Tutti", 1, 255);
    for (int j = 0; j < 255; ++j) {
        tutti += timbre_line("Missing" + std::to_string(j), 0);
    }
    std::string long_dir = dir.path() + "/";
    long_dir += std::string(10000 - long_dir.size(), 'd');
    ASSERT_EQ(long_dir.size(), 10000U);
    // Timbre files that are no regular files: the tool must neither wait
    // for a writer, nor read a device or its own standard input.
    const std::string fifo = dir.file("timbres/Fifo.bin");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir.file("timbres/Zero.bin");
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string stdin_link = dir.file("timbres/Stdin.bin");
    ASSERT_EQ(::symlink("/dev/stdin", stdin_link.c_str()), 0);
    // A character device of its own (the numbers of /dev/null), where the
    // machine lets the test make one.
    const std::string device = dir.file("timbres/Device.bin");
    const bool have_device = ::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
    const auto one_alternative = [&](const std::string& file) {
        return map(section + "1\n" + stop_line("Flute", 1, 1) + timbre_line(file, 0));
    };
    const auto unreadable = [&](const std::string& path) {
        return "Warning! unable to read " + path + " timbre header.\n";
    };
    const std::string flute_one = "01- \"Flute\" has 1 alternative voices\n";
    // Enough for a whole header, should the tool read its standard input.
    testkit::run_options header_on_stdin;
    header_on_stdin.stdin_pieces = {std::string(300, '\x02')};
    // The model through a pipe, in two pieces with a pause between them.
    const std::string model_bytes = testkit::read_file(model);
    testkit::run_options model_in_pieces;
    model_in_pieces.stdin_pieces = {model_bytes.substr(0, 30000), model_bytes.substr(30000)};
    testkit::run_options short_in_pieces;
    short_in_pieces.stdin_pieces = {model_bytes.substr(0, 30000),
                                    model_bytes.substr(30000, model_size - 30001)};
    const std::string plain_stops = plain.out.substr(report_head.size());
    // Map numbers past 32 bits read as on the instrument, whose C library
    // saturates them at 2^32 - 1 before they are narrowed to their field.
    const std::string too_many = "Too many stops in SECTION_INFO line (4294967295, at most 32)\n";
    const auto stop_with = [&](const std::string& editor_idx, const std::string& alt_count) {
        return "STOP \"Flute\" \"Flute long\" P " + editor_idx + " 0x00 0x00 0 0 0x0 " + alt_count +
               "\n";
    };
    // A map of endless zero bytes, read under a limit on the address space.
    testkit::run_options little_memory;
    little_memory.address_space_kib = 256 * 1024;
    std::string noise = random_bytes(6, 4096);
    for (auto& c : noise) {
        c = c == '\n' ? ' ' : c;
    }
    noise[0] = 'x'; // one line, and no comment: the version line only

    struct bad_case {
        std::string what;
        std::vector<std::string> args;
        std::string messages;             // everything printed before any report
        std::optional<std::string> stops; // the stops section, when a report follows
        int status;
        testkit::run_options options = {};
    };
    const std::string stop_tail = "02- \"Gamba\" is a BORROWED voice\n";
    const std::string flute_two = "01- \"Flute\" has 2 alternative voices\n";
    const bad_case cases[] = {
        {"model is a folder", {folder, "1", "1"}, "Failed reading " + folder + ".\n", {}, 255},
        {"model is empty", {empty, "1", "1"}, "Failed reading " + empty + ".\n", {}, 255},
        {"model is /dev/null", {"/dev/null", "1", "1"}, "Failed reading /dev/null.\n", {}, 255},
        {"model of 56615 bytes",
         {too_short, "1", "1"},
         "Failed reading " + too_short + ".\n",
         {},
         255},
        {"map is a folder",
         {model, "1", "1", timbres, map_folder},
         "Failed reading timbre map " + map_folder + ".\n",
         {},
         255},
        {"timbre file is a folder",
         {model, "1", "1", timbres,
          map(section + "1\n" + stop_line("Flute", 1, 1) + timbre_line("Folder", 0))},
         "Warning! unable to read " + timbres + "/Folder.bin timbre header.\n",
         pedal_stops + "01- \"Flute\" has 1 alternative voices\n",
         0},
        {"timbre file of 255 bytes",
         {model, "1", "1", timbres,
          map(section + "1\n" + stop_line("Flute", 1, 1) + timbre_line("Short", 0))},
         "Warning! unable to read " + timbres + "/Short.bin timbre header.\n",
         pedal_stops + "01- \"Flute\" has 1 alternative voices\n",
         0},
        {"SECTION_INFO count 4294967295",
         {model, "1", "1", timbres, map(section + "4294967295\n" + stop_line("Flute", 1, 0))},
         "Too many stops in SECTION_INFO line (4294967295, at most 32)\n",
         {},
         255},
        {"stop with 255 alternatives",
         {model, "1", "1", timbres, map(tutti)},
         "",
         pedal_stops + "01- \"Tutti\" has 255 alternative voices\n",
         0},
        // A map line of 64 MiB: TimbreMapRun.LineOf64MiBIsReadWhole.
        {"timbres folder path of 10000 characters",
         {model, "1", "1", long_dir,
          map(section + "1\n" + stop_line("Flute", 1, 1) + timbre_line("Short", 0))},
         "",
         pedal_stops + "01- \"Flute\" has 1 alternative voices\n",
         0},
        // A STOP line without two whole names is a stop with all values 0.
        {"STOP line without quotes",
         {model, "1", "1", timbres,
          map(section + "2\nSTOP Flute Flute8 P 1 0x00 0x00 0 0 0x0 1\n" +
              stop_line("Gamba", 1, 0))},
         "---------------- Illegal stop editor_idx in stop 0.0!\n",
         pedal_stops + stop_tail,
         0},
        {"STOP line with one quote",
         {model, "1", "1", timbres,
          map(section + "2\nSTOP \"Flute Flute8 P 1 0x00 0x00 0 0 0x0 1\n" +
              stop_line("Gamba", 1, 0))},
         "---------------- Illegal stop editor_idx in stop 0.0!\n",
         pedal_stops + stop_tail,
         0},
        {"STOP line with an unterminated second name",
         {model, "1", "1", timbres,
          map(section + "2\nSTOP \"Flute\" \"Flute 8 P 1 0x00 0x00 0 0 0x0 1\n" +
              stop_line("Gamba", 1, 0))},
         "---------------- Illegal stop editor_idx in stop 0.0!\n",
         pedal_stops + stop_tail,
         0},
        // A timbre filename line without two whole names is an alternative
        // that names no file: nothing is looked up.
        {"timbre filename line without quotes",
         {model, "1", "1", timbres,
          map(section + "1\n" + stop_line("Flute", 1, 2) + "v1.0.0 Flute Flute 0\n" +
              timbre_line("Orch", 65536))},
         "",
         pedal_stops + flute_two,
         0},
        {"timbre filename line with one quote",
         {model, "1", "1", timbres,
          map(section + "1\n" + stop_line("Flute", 1, 2) + "v1.0.0 \"Flute Flute 0\n" +
              timbre_line("Orch", 65536))},
         "",
         pedal_stops + flute_two,
         0},
        {"timbre filename line with an unterminated file name",
         {model, "1", "1", timbres,
          map(section + "1\n" + stop_line("Flute", 1, 2) + "v1.0.0 \"Flute\" \"Flute 0\n" +
              timbre_line("Orch", 65536))},
         "",
         pedal_stops + flute_two,
         0},
        {"timbre filename line with an empty file name",
         {model, "1", "1", timbres,
          map(section + "1\n" + stop_line("Flute", 1, 2) + "v1.0.0 \"Flute\" \"\" 0\n" +
              timbre_line("Orch", 65536))},
         "Warning! unable to read " + timbres + "/.bin timbre header.\n",
         pedal_stops + flute_two,
         0},
        {"random bytes without a line end as a map",
         {model, "1", "1", timbres, map(noise)},
         "Error reading SECTION_INFO line\n",
         {},
         255},
    };
    std::vector<bad_case> more = {
        {"timbre file is a FIFO",
         {model, "1", "1", timbres, one_alternative("Fifo")},
         unreadable(fifo),
         pedal_stops + flute_one,
         0},
        {"timbre file is a link to /dev/zero",
         {model, "1", "1", timbres, one_alternative("Zero")},
         unreadable(zero),
         pedal_stops + flute_one,
         0},
        {"timbre file is a link to /dev/stdin, a pipe",
         {model, "1", "1", timbres, one_alternative("Stdin")},
         unreadable(stdin_link),
         pedal_stops + flute_one,
         0,
         header_on_stdin},
        {"model through a pipe in two pieces",
         {"/dev/stdin", "1", "1"},
         "",
         plain_stops,
         0,
         model_in_pieces},
        {"model of 56615 bytes through a pipe in two pieces",
         {"/dev/stdin", "1", "1"},
         "Failed reading /dev/stdin.\n",
         {},
         255,
         short_in_pieces},
        {"SECTION_INFO count 4294967296",
         {model, "1", "1", timbres, map(section + "4294967296\n")},
         too_many,
         {},
         255},
        {"SECTION_INFO count 4294967328",
         {model, "1", "1", timbres, map(section + "4294967328\n")},
         too_many,
         {},
         255},
        {"SECTION_INFO count 2^64",
         {model, "1", "1", timbres, map(section + "18446744073709551616\n")},
         too_many,
         {},
         255},
        {"SECTION_INFO count -1",
         {model, "1", "1", timbres, map(section + "-1\n")},
         too_many,
         {},
         255},
        {"SECTION_INFO count -4294967296",
         {model, "1", "1", timbres, map(section + "-4294967296\n")},
         too_many,
         {},
         255},
        {"SECTION_INFO count -4294967295, which is 1",
         {model, "1", "1", timbres, map(section + "-4294967295\n" + stop_line("Gamba", 1, 0))},
         "",
         pedal_stops + "01- \"Gamba\" is a BORROWED voice\n",
         0},
        {"SECTION_INFO count +1",
         {model, "1", "1", timbres, map(section + "+1\n" + stop_line("Gamba", 1, 0))},
         "",
         pedal_stops + "01- \"Gamba\" is a BORROWED voice\n",
         0},
        {"alternatives count 4294967297, which is 255",
         {model, "1", "1", timbres,
          map(section + "1\n" + stop_with("1", "4294967297") + timbre_line("Missing", 0))},
         "Timbre filename read failed!\n",
         {},
         255},
        {"alternatives count 4294967041, whose low byte is 1",
         {model, "1", "1", timbres,
          map(section + "1\n" + stop_with("1", "4294967041") + timbre_line("Missing", 0))},
         "",
         pedal_stops + flute_one,
         0},
        {"editor index 4294967296, which is 255",
         {model, "1", "1", timbres, map(section + "1\n" + stop_with("4294967296", "0"))},
         "",
         pedal_stops + "01- \"Flute\" is a BORROWED voice\n",
         0},
        {"editor index 4294967040, whose low byte is 0",
         {model, "1", "1", timbres, map(section + "1\n" + stop_with("4294967040", "0"))},
         "---------------- Illegal stop editor_idx in stop 0.0!\n",
         pedal_stops,
         0},
    };
    if (have_device) {
        more.push_back({"timbre file is a character device",
                        {model, "1", "1", timbres, one_alternative("Device")},
                        unreadable(device),
                        pedal_stops + flute_one,
                        0});
    } else {
        std::printf("(no character device could be made here: that case is left out)\n");
    }
    // Under an emulator or a checker the limit would hold their memory too,
    // and AddressSanitizer, which reserves its shadow memory at start, does
    // not even start under it.
    if (testkit::tool_runs_directly() && !built_with_address_sanitizer) {
        more.push_back({"map is /dev/zero, read with little memory",
                        {model, "1", "1", timbres, "/dev/zero"},
                        "Out of memory reading the timbre map\n",
                        {},
                        255,
                        little_memory});
    }
    // Out of file descriptors (the standard streams and the map hold all
    // four): a failure of the run, not a warning about each timbre file.
    // An emulator or a checker needs descriptors of its own.
    if (testkit::tool_runs_directly()) {
        testkit::run_options four_descriptors;
        four_descriptors.open_files_limit = 4;
        more.push_back({"timbre files with no file descriptor left",
                        {model, "1", "1", timbres, one_alternative("Short")},
                        "Failed opening timbre files: too many open files.\n",
                        {},
                        255,
                        four_descriptors});
        more.push_back({"a missing timbre file with no file descriptor left",
                        {model, "1", "1", timbres, one_alternative("Missing")},
                        "Failed opening timbre files: too many open files.\n",
                        {},
                        255,
                        four_descriptors});
    }
    for (const auto& c : cases) {
        more.push_back(c);
    }
    for (const auto& c : more) {
        const auto r = run_tool(c.args, c.options);
        EXPECT_EQ(r.out, c.messages + (c.stops ? report_head + *c.stops : "")) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
    }
}

TEST_F(BadInput, ControlBytesOfNamesAreEscapedOnATerminalOnly) {
    // A model name that would retitle and clear a terminal, a subname with a
    // C1 control byte, the UTF-8 form of one and an e acute, and map names
    // with escape sequences and a backslash; the timbre file name has a
    // control byte and names a folder, for its warning.
    const std::string raw_name = "\x1b]0;T\x07\x1b[2J";
    const std::string raw_subname = "\x9bJ\xc2\x9b\xc3\xa9";
    const std::string raw_section = "P\x1b[1m";
    const std::string raw_stop = "F\x1b[5m\\l";
    const std::string raw_file = std::string("T\x01");
    const std::string hostile =
        dir.write_model("hostile.bin", model_builder{}
                                           .set_text(layout::model_name, raw_name)
                                           .set_text(layout::model_subname, raw_subname)
                                           .image);
    dir.make_dir("timbres/" + raw_file + ".bin");
    const std::string hostile_map = map("V\nSECTION_INFO " + raw_section + " 1\n" +
                                        stop_line(raw_stop, 1, 1) + timbre_line(raw_file, 0));
    const std::vector<std::string> args{hostile, "1", "1", timbres, hostile_map};

    // On a file, byte for byte as read.
    const auto on_file = run_tool(args);
    ASSERT_EQ(on_file.status, 0);
    const std::string warning_raw =
        "Warning! unable to read " + timbres + "/" + raw_file + ".bin timbre header.\n";
    const std::string header_raw = raw_name + "\t" + raw_subname + "\t(version 0)\n";
    const std::string stops_raw = "\n----- DUMPING " + raw_section + " STOPS -----\n01- \"" +
                                  raw_stop + "\" has 1 alternative voices\n";
    ASSERT_EQ(on_file.out.rfind(warning_raw + header_raw, 0), 0U) << on_file.out;
    ASSERT_GE(on_file.out.size(), stops_raw.size());
    EXPECT_EQ(on_file.out.substr(on_file.out.size() - stops_raw.size()), stops_raw);

    // On a terminal, the same report with every control byte and backslash
    // of those names escaped, and nothing else changed.
    const std::string name_shown = "\\033]0;T\\007\\033[2J";
    const std::string subname_shown = "\\233J\\302\\233\xc3\xa9";
    const std::string section_shown = "P\\033[1m";
    const std::string stop_shown = "F\\033[5m\\\\l";
    const std::string file_shown = "T\\001";
    std::string expected = on_file.out;
    const auto replace_all = [&](const std::string& from, const std::string& to) {
        std::size_t n = 0;
        for (std::size_t at = expected.find(from); at != std::string::npos;
             at = expected.find(from, at + to.size())) {
            expected.replace(at, from.size(), to);
            ++n;
        }
        return n;
    };
    EXPECT_EQ(replace_all(warning_raw, "Warning! unable to read " + timbres + "/" + file_shown +
                                           ".bin timbre header.\n"),
              1U);
    EXPECT_EQ(replace_all(header_raw, name_shown + "\t" + subname_shown + "\t(version 0)\n"), 1U);
    EXPECT_EQ(replace_all("\"" + raw_stop + "\"", "\"" + stop_shown + "\""), 1U);
    // The MIDI table pads the name to ten columns: the raw name of five
    // bytes takes five blanks, the shown one of eight takes two.
    EXPECT_EQ(replace_all("\n     " + raw_section + " ", "\n  " + section_shown + " "), 1U);
    // The section name stands in the stops heading and in every
    // per-section line before it.
    EXPECT_GT(replace_all(raw_section, section_shown), 1U);
    testkit::run_options terminal;
    terminal.stdout_terminal = true;
    const auto on_terminal = run_tool(args, terminal);
    EXPECT_EQ(on_terminal.out, expected);
    EXPECT_EQ(on_terminal.err, "");
    EXPECT_EQ(on_terminal.status, 0);

    // A plain report on a terminal is the one written to a file.
    const auto plain_file = run_tool({model, "1", "1"});
    const auto plain_terminal = run_tool({model, "1", "1"}, terminal);
    EXPECT_EQ(plain_terminal.out, plain_file.out);
    EXPECT_EQ(plain_terminal.status, 0);
}

TEST_F(BadInput, ASectionNameEscapedWholeIsShownWholeOnATerminal) {
    // A section name of the map's 16 bytes, every one of them escaped on a
    // terminal: five characters that turn the line round and an ESC, 64
    // bytes shown. The lines that quote the section through the keyboard
    // numbers (the solo range here) show all of them, like the others.
    const std::string raw_section =
        "\xE2\x80\xAE\xE2\x80\xAE\xE2\x80\xAE\xE2\x80\xAE\xE2\x80\xAE\x1B";
    ASSERT_EQ(raw_section.size(), 16U);
    const std::string shown_section =
        R"(\342\200\256\342\200\256\342\200\256\342\200\256\342\200\256\033)";
    ASSERT_EQ(shown_section.size(), 64U);
    const std::string solo_map =
        map("V\nSECTION_INFO " + raw_section + " 1\n" + stop_line("Flute", 1, 0));
    const std::vector<std::string> args{model, "1", "1", timbres, solo_map};
    const auto on_file = run_tool(args);
    ASSERT_EQ(on_file.status, 0);
    const std::string solo_raw = "ORGAN SOLO: " + raw_section + "->" + raw_section;
    ASSERT_NE(on_file.out.find(solo_raw), std::string::npos) << on_file.out;

    std::string expected = on_file.out;
    std::size_t replaced = 0;
    for (std::size_t at = expected.find(raw_section); at != std::string::npos;
         at = expected.find(raw_section, at + shown_section.size())) {
        expected.replace(at, raw_section.size(), shown_section);
        ++replaced;
    }
    EXPECT_GT(replaced, 2U);
    testkit::run_options terminal;
    terminal.stdout_terminal = true;
    const auto on_terminal = run_tool(args, terminal);
    EXPECT_EQ(on_terminal.out, expected);
    EXPECT_NE(on_terminal.out.find("ORGAN SOLO: " + shown_section + "->" + shown_section + " "),
              std::string::npos);
    EXPECT_EQ(on_terminal.err, "");
    EXPECT_EQ(on_terminal.status, 0);
}

TEST_F(BadInput, ControlBytesOfModelFileNamesAreEscapedOnATerminalOnly) {
    // A model file name that would retitle a terminal, with a C1 byte: its
    // failure message shows it escaped on a terminal, as read elsewhere.
    const std::string raw = "\x1b]0;T\x07\x9b";
    const std::string shown = "\\033]0;T\\007\\233";
    const std::string missing = dir.file(raw + ".bin");
    const std::string too_short = dir.write(raw + "-short.bin", "short");
    testkit::run_options terminal;
    terminal.stdout_terminal = true;
    const struct {
        std::string path;
        std::string on_file;
        std::string on_terminal;
    } cases[] = {
        {missing, "Failed opening " + missing + ".\n",
         "Failed opening " + dir.path() + "/" + shown + ".bin.\n"},
        {too_short, "Failed reading " + too_short + ".\n",
         "Failed reading " + dir.path() + "/" + shown + "-short.bin.\n"},
    };
    for (const auto& c : cases) {
        const auto on_file = run_tool({c.path, "1", "1"});
        EXPECT_EQ(on_file.out, c.on_file);
        EXPECT_EQ(on_file.status, 255);
        const auto on_terminal = run_tool({c.path, "1", "1"}, terminal);
        EXPECT_EQ(on_terminal.out, c.on_terminal);
        EXPECT_EQ(on_terminal.err, "");
        EXPECT_EQ(on_terminal.status, 255);
    }
}

TEST_F(BadInput, RandomBytesAsAMapEndInAReportOrAFailure) {
    // Whatever the reader makes of them, the run ends in one of its two
    // ways; the checked builds (sanitizers, valgrind) watch the rest.
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const auto r = run_tool({model, "8", "6", timbres, map(random_bytes(seed, 16384))});
        EXPECT_EQ(r.err, "") << "seed " << seed;
        if (r.status == 0) {
            EXPECT_TRUE(testkit::has_line(r.out, "Bad\t\t(version 0)")) << "seed " << seed;
        } else {
            EXPECT_EQ(r.status, 255) << "seed " << seed;
            EXPECT_EQ(r.out.find("Bad\t\t(version 0)"), std::string::npos) << "seed " << seed;
        }
    }
}

} // namespace
} // namespace organdump
