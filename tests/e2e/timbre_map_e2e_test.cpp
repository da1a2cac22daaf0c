// Runs with a timbre map: its fatal messages, its warnings before the
// report, the section names it gives and the stop list it is reported as.
#include "kit/map_text.hpp"
#include "kit/report_text.hpp"
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::before_stops;
using testkit::model_builder;
using testkit::run_tool;
using testkit::stop_line;
using testkit::stops_section;
using testkit::temp_dir;
using testkit::timbre_line;

// Gives each test a small model and an empty timbre folder to run the tool on. Tests add the
// timbre files they need and pass the map as text.
class TimbreMapRun : public testing::Test {
protected:
    // Must stay the first member: members are initialised in the order they are declared, and the
    // two below are made by calling this one.
    temp_dir dir;
    std::string model = dir.write_model(
        "organ.bin", model_builder{}.set_text(layout::model_name, "Map Test").image);
    std::string timbres = dir.make_dir("timbres");

    // Writes the text to map.txt and runs the tool with all five arguments. keyb says how many
    // sections the tool reads from the map, so a map may hold more of them than are used.
    testkit::run_result run_with_map(const std::string& map_text, const std::string& keyb,
                                     const std::string& phys = "1") {
        return run_tool({model, keyb, phys, timbres, dir.write("map.txt", map_text)});
    }
};

// Each case compares the whole output, so a report line before or after the message would fail it.
// The messages go to standard output, standard error stays empty, and the exit status is 255.
TEST_F(TimbreMapRun, FatalMessagesEndTheRunBeforeAnyReportLine) {
    struct fatal_case {
        std::string map;
        std::string keyb;
        std::string out;
    };
    // Announces two timbres. The case using it supplies only one and then a comment line, which
    // does not count as the second.
    const std::string stop_with_two = stop_line("Flute", 1, 2);
    // Cases run from the version line down to the timbres. An empty map fails even for zero
    // keyboards, since the version line is needed regardless. A section with 0 stops is valid, so
    // the "Ped 0" case fails only on the missing second section. In the last case the bad
    // editor_idx is just reported and reading goes on; the missing second stop is what ends the
    // run.
    const fatal_case cases[] = {
        {"", "1", "Error reading TIMBRE_MAP_VERSION line\n"},
        {"", "0", "Error reading TIMBRE_MAP_VERSION line\n"},
        {"# only\n# comment lines\n", "1", "Error reading TIMBRE_MAP_VERSION line\n"},
        {"V\nSECTION_INFO Ped 0\n", "2", "Error reading SECTION_INFO line\n"},
        {"V\nSECTION_INFO Ped 3\n" + stop_line("a", 1, 0) + stop_line("b", 1, 0), "1",
         "Error reading STOP line\n"},
        {"V\nSECTION_INFO Ped 1\n" + stop_with_two + timbre_line("F1", 0) + "# no more\n", "1",
         "Timbre filename read failed!\n"},
        {"V\nSECTION_INFO Ped 33\n", "1", "Too many stops in SECTION_INFO line (33, at most 32)\n"},
        {"V\nSECTION_INFO Ped 2\n" + stop_line("a", 0, 0), "1",
         "---------------- Illegal stop editor_idx in stop 0.0!\nError reading STOP line\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_with_map(c.map, c.keyb);
        EXPECT_EQ(r.out, c.out) << c.map;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 255) << c.map;
    }
}

TEST_F(TimbreMapRun, MapThatIsAFolderCannotBeRead) {
    // A read error, not the end of the map.
    const std::string folder = dir.make_dir("map-folder");
    // Calls the tool directly because run_with_map would write an ordinary file. On Linux a folder
    // can be opened for reading, and the failure comes only with the first read.
    const auto r = run_tool({model, "1", "1", timbres, folder});
    EXPECT_EQ(r.out, "Failed reading timbre map " + folder + ".\n");
    EXPECT_EQ(r.status, 255);
}

TEST_F(TimbreMapRun, NoSectionsNeedOnlyTheVersionLine) {
    // The run without a map is the yardstick: with no sections to read, the map must not alter the
    // output at all.
    const auto without = run_tool({model, "0", "1"});
    ASSERT_EQ(without.status, 0);
    // Nothing after the sections is read, not even a line that would fail.
    const auto r = run_with_map("# c\nTIMBRE_MAP_VERSION 2\nSECTION_INFO Ped 99\n", "0");
    EXPECT_EQ(r.out, without.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(TimbreMapRun, WarningsComeFirstAndTheWholeReportFollows) {
    // 256 bytes are enough for a timbre header and 100 are not, so only Short.bin brings a
    // warning. Missing has no file at all and is expected to pass without a message.
    dir.write("timbres/Subbass16.bin", std::string(256, '\x01'));
    dir.write("timbres/Short.bin", std::string(100, '\x01'));
    // Named like the keyboards, so that every line before the stops reads
    // the same as without the map.
    const std::string map =
        "TIMBRE_MAP_VERSION 1\n"
        "SECTION_INFO PEDAL 3\n" +
        stop_line("Subbass", 1, 2) + timbre_line("Subbass16", 0) + timbre_line("Short", 0) +
        stop_line("Octave", 0, 0) + stop_line("Bombarde", 3, 1) + timbre_line("Strings", 131072) +
        "SECTION_INFO GREAT 2\n" + stop_line("Principal", 4, 3) + timbre_line("Missing", 0) +
        timbre_line("Missing2", 262144) + timbre_line("Flute", 65536) + stop_line("Gamba", 5, 0);
    // Uses the same keyboard count as the run with the map, so the part before the stops can be
    // compared word for word.
    const auto without = run_tool({model, "2", "1"});
    ASSERT_EQ(without.status, 0);
    // The warnings are expected in map order. Octave has index 0 and no timbres: it gives the
    // warning for stop 0.1, counts as borrowed so that Bombarde after it gives the next one, and
    // is left out of the list, which goes from 01 to 03.
    const auto r = run_with_map(map, "2");
    EXPECT_EQ(r.out, "Warning! unable to read " + timbres +
                         "/Short.bin timbre header.\n"
                         "---------------- Illegal stop editor_idx in stop 0.1!\n"
                         "---------------- Illegal non-borrowed stop following borrowed stop!\n" +
                         before_stops(without.out) +
                         "\n----- DUMPING PEDAL STOPS -----\n"
                         "01- \"Subbass\" has 2 alternative voices\n"
                         "03- \"Bombarde\" has 1 alternative voices\n"
                         "\n----- DUMPING GREAT STOPS -----\n"
                         "01- \"Principal\" has 3 alternative voices\n"
                         "02- \"Gamba\" is a BORROWED voice\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(TimbreMapRun, StopListUnderTheSectionNamesOfTheMap) {
    // 255 timbres for one stop, checked below through the count printed for Tutti. Reading has to
    // consume each of these lines, or the stops after it would not be found.
    std::string many;
    for (int j = 0; j < 255; ++j) {
        many += timbre_line("Voice" + std::to_string(j), 65536);
    }
    // Prestant shows that a stop with index 0 is still listed when it has timbres, while Unused,
    // with neither, is skipped and leaves number 02 out. Zwelwerk has no stops and prints its
    // heading alone. The fourth section lies beyond the three asked for.
    const std::string map = "TIMBRE_MAP_VERSION 1\n"
                            "SECTION_INFO Pedaal 2\n" +
                            stop_line("Bourdon", 1, 1) + timbre_line("B", 0) +
                            stop_line("Bazuin", 2, 0) + "SECTION_INFO Hoofdwerk 5\n" +
                            stop_line("Prestant", 0, 3) + timbre_line("P1", 0) +
                            timbre_line("P2", 0) + timbre_line("P3", 0) +
                            stop_line("Unused", 0, 0) + stop_line("Tutti", 9, 255) + many +
                            stop_line("Roerfluit", 1, 0) + stop_line("Quint", 200, 0) +
                            "SECTION_INFO Zwelwerk 0\n"
                            "SECTION_INFO Never read 1\n";
    const auto r = run_with_map(map, "3");
    EXPECT_EQ(r.status, 0);
    // Only the stops section is compared, so messages ahead of the report, such as the one for a
    // stop with index 0, play no part here.
    EXPECT_EQ(stops_section(r.out), "\n----- DUMPING Pedaal STOPS -----\n"
                                    "01- \"Bourdon\" has 1 alternative voices\n"
                                    "02- \"Bazuin\" is a BORROWED voice\n"
                                    "\n----- DUMPING Hoofdwerk STOPS -----\n"
                                    "01- \"Prestant\" has 3 alternative voices\n"
                                    "03- \"Tutti\" has 255 alternative voices\n"
                                    "04- \"Roerfluit\" is a BORROWED voice\n"
                                    "05- \"Quint\" is a BORROWED voice\n"
                                    "\n----- DUMPING Zwelwerk STOPS -----\n");
}

TEST_F(TimbreMapRun, NamesAreCutToTheirFields) {
    // The 17 letters are cut to 16, and the leftover Q stands where the count should be, so the 5
    // is not taken and the section has no stops. The next line is not a comment, as its # is not
    // the first character; it is read as a section whose name is its second word, old, again
    // without stops. Swell is therefore the third section. Stop names are cut to 12 letters.
    const std::string map = "TIMBRE_MAP_VERSION 1\n"
                            "SECTION_INFO ABCDEFGHIJKLMNOPQ 5\n"
                            " # old\n"
                            "SECTION_INFO Swell 1\n"
                            "STOP \"ABCDEFGHIJKLMNO\" \"Long name\" P 1 0x00 0x00 0 0 0x0 0\n";
    const auto r = run_with_map(map, "3");
    EXPECT_EQ(r.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the model name.
    EXPECT_EQ(r.out.rfind("Map Test\t\t(version 0)\n", 0), 0U) << "no message before the report";
    EXPECT_EQ(stops_section(r.out), "\n----- DUMPING ABCDEFGHIJKLMNOP STOPS -----\n"
                                    "\n----- DUMPING old STOPS -----\n"
                                    "\n----- DUMPING Swell STOPS -----\n"
                                    "01- \"ABCDEFGHIJKL\" is a BORROWED voice\n");
}

TEST_F(TimbreMapRun, LineOf64MiBIsReadWhole) {
    // 64 shifted left by 20 is 67108864 characters, all in the second quoted name.
    const std::string huge(64U << 20, 'L');
    // The fields behind the long name matter: the final 1 announces one timbre. If the line were
    // split or cut, that count would be lost and the lines for B and After would be read as the
    // wrong kind.
    const std::string map = "TIMBRE_MAP_VERSION 1\nSECTION_INFO Great 2\nSTOP \"Big\" \"" + huge +
                            "\" P 2 0x00 0x00 0 0 0x0 1\n" + timbre_line("B", 0) +
                            stop_line("After", 3, 0);
    const auto r = run_with_map(map, "1");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(stops_section(r.out), "\n----- DUMPING Great STOPS -----\n"
                                    "01- \"Big\" has 1 alternative voices\n"
                                    "02- \"After\" is a BORROWED voice\n");
}

} // namespace
} // namespace organdump
