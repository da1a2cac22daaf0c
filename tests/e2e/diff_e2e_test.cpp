// organdump-diff as a program: one line per differing field element and the
// summary, the class change of a stop, names from a timbre map, --brief,
// --json, --ignore-unused, and the exit statuses of cmp and diff.
#include "kit/map_text.hpp"
#include "kit/testkit.hpp"
#include "model/sha256.hpp"
#include "project_version.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_diff_tool;
using testkit::stop_line;
using testkit::temp_dir;
namespace L = layout;
namespace V = layout::voice;

// Runs the diff program on pairs of model files and compares what it prints, what it reports as
// errors and its exit status with expected text. A model_builder sets fields in a model image, a
// temp_dir writes the image to a file, and run_diff_tool returns the output, the error text and
// the status of one run. The helpers below build the expected summary, checksum and JSON text, so
// a change of the program's wording has to be made here too. The tests share no state: one that
// needs files makes its own temp_dir. The usage text is expected on standard output for --help,
// and on standard error, followed by a hint, for a wrong command line.
const std::string usage = "Usage: organdump-diff [options] <model A> <model B>\n"
                          "                      [<timbres bin directory> <timbre map file>]\n";

// The summary of a run in which the unnamed bytes are counted and both files end with the model.
// Runs with --ignore-unused, or with files longer than a model, print other wording, so those
// tests spell the line out. The sections count takes the header and the global settings area as
// one each, next to the keyboards whose stops differ.
std::string summary(int fields, int sections, int unnamed, int bytes) {
    return "Summary: fields " + std::to_string(fields) + ", sections " + std::to_string(sections) +
           ", unnamed bytes " + std::to_string(unnamed) + ", differing bytes " +
           std::to_string(bytes) + "\n";
}

// Takes the bytes of a whole file, as testkit::read_file returns them, so that the expected
// checksum covers bytes after the model as well.
std::string sha256_of(const std::string& bytes) {
    // sha256_hex wants unsigned bytes, hence the cast. The result is turned into a string by
    // pointer and length, so nothing here depends on a terminating zero.
    const auto hex = sha256_hex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return std::string(hex.data(), hex.size());
}

// Copies the image by its iterators, so the zero bytes that fill much of a model are kept. A
// conversion through a C string would stop at the first of them. Used to feed a model to standard
// input and to append bytes after it.
std::string text_of(const model_builder& m) {
    return std::string(m.image.begin(), m.image.end());
}

// A model's member of the indented document, for a model file of one
// model's bytes.
std::string model_member(const char* name, const std::string& path) {
    // The size and the zero count of trailing bytes are fixed text, so a file longer than a model
    // does not fit here. The path is pasted in as it is: one with a quote or a backslash would
    // need JSON escapes. The text starts with the two blanks of the first indentation level and
    // ends in a comma, as another member has to follow.
    return std::string("  \"") + name + "\": {\n    \"file\": \"" + path +
           "\",\n    \"size\": 56616,\n    \"sha256\": \"" + sha256_of(testkit::read_file(path)) +
           "\",\n    \"bytes_after_model\": 0\n  },\n";
}

// The indented document without its layout: the blanks and line ends
// outside strings taken out, the final line end kept.
std::string compacted(const std::string& pretty) {
    // Walks the text once with a single flag that tells whether the current character is inside a
    // string. Only outside strings are blanks dropped, so a value such as "St. Cecilia" keeps its
    // own.
    std::string out;
    bool in_string = false;
    // Stops one character before the end: the last one is taken to be the final line end, which is
    // put back after the loop. The sum on the left side, rather than size() - 1 on the right,
    // keeps an empty text from wrapping round to a huge bound.
    for (std::size_t i = 0; i + 1 < pretty.size(); ++i) {
        const char c = pretty[i];
        if (in_string) {
            out.push_back(c);
            // A backslash takes the next character along unexamined. Without this an escaped quote
            // would end the string too early, and in a pair of backslashes the second would be
            // taken for the start of another escape.
            if (c == '\\') {
                out.push_back(pretty[++i]);
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        // Only the flag is set here; the opening quote itself is copied by the push_back at the
        // end of the loop body.
        if (c == '"') {
            in_string = true;
        }
        if (c == ' ' || c == '\n') {
            // Compact JSON has no blank after a colon or a comma.
            continue;
        }
        out.push_back(c);
    }
    out.push_back('\n');
    return out;
}

// One row of the table of single changes. The base is applied to model A, which is then copied to
// B, and the edit is applied to B alone, so whatever the base sets is equal in both unless the
// edit touches it.
struct single_change {
    // Names the case in the trace of a failed check.
    const char* what;
    std::function<void(model_builder&)> base; // both models
    std::function<void(model_builder&)> edit; // model B
    // The whole standard output, the difference lines and the summary together, compared byte for
    // byte.
    std::string out;
};

// One change of each kind: exactly its line, then the summary.
const std::vector<single_change>& single_changes() {
    // Built at the first call and kept for the later ones. Stops are numbered from 0 in the calls
    // and from 1 in the output: section 1, stop 4 reads GREAT 05. A per-stop array of the global
    // area has 32 entries for a section, so entry 255 = 7 * 32 + 31 is EXTRA2 32. The byte count
    // can exceed the field count: " 2" added to the name changes two bytes of one field, and the
    // version word changes in all four, its version being the word without its low byte
    // (0x00012A05 gives 0x12A = 298).
    static const std::vector<single_change> cases = {
        {"global scalar", [](model_builder& m) { m.set(L::temperament_idx, 2); },
         [](model_builder& m) { m.set(L::temperament_idx, 5); },
         "temperament_idx: 2 (WERCKMEISTER III) -> 5 (VALLOTTI)\n" + summary(1, 1, 0, 1)},
        {"element of a per-keyboard array", [](model_builder&) {},
         [](model_builder& m) { m.set(L::swellbox_steps_idx, 6, 3); },
         "swellbox_steps_idx[EXTRA1]: 0 (4) -> 3 (FULL)\n" + summary(1, 1, 0, 1)},
        {"interleaved tremulant byte", [](model_builder& m) { m.set(L::trem_speed, 7, 3, 1); },
         [](model_builder& m) { m.set(L::trem_ampli, 7, 3, -1); },
         "trem_ampli[EXTRA2][3]: 0 -> -1\n" + summary(1, 1, 0, 1)},
        {"text field", [](model_builder& m) { m.set_text(L::model_name, "St. Cecilia"); },
         [](model_builder& m) { m.set_text(L::model_name, "St. Cecilia 2"); },
         "model_name: \"St. Cecilia\" -> \"St. Cecilia 2\"\n" + summary(1, 1, 0, 2)},
        {"scope bit", [](model_builder& m) { m.set(L::scope_bits, 0, 0x0f); },
         [](model_builder& m) { m.set(L::scope_bits, 0, 0x07); },
         "scope: pitch_bit set -> clear\n" + summary(1, 1, 0, 1)},
        {"PM voice field", [](model_builder& m) { m.set_voice<1>(1, 4, V::volumes, 40); },
         [](model_builder& m) { m.set_voice<1>(1, 4, V::volumes, 52); },
         "GREAT 05:\n  volumes[1]: 40 -> 52\n" + summary(1, 1, 0, 1)},
        {"orchestra field", [](model_builder& m) { m.set_voice(4, 9, V::voice_kind, 3); },
         [](model_builder& m) { m.set_voice(4, 9, V::bri_1, 100); },
         "SOLO 10:\n  bri_1: 0 -> 100\n" + summary(1, 1, 0, 1)},
        {"per-stop panning value", [](model_builder&) {},
         [](model_builder& m) { m.set(L::ext_pan_to, 0, 255, 12); },
         "EXTRA2 32:\n  ext_pan_to[EXT_PAN_1]: 0 -> 12\n" + summary(1, 1, 0, 1)},
        {"unused byte", [](model_builder&) {}, [](model_builder& m) { m.set_byte(51895, 0x7f); },
         "unused_51895 byte 51895: 00 -> 7f\n" + summary(0, 1, 1, 1)},
        {"version word", [](model_builder& m) { m.set(L::version_word, 0x00012A05); },
         [](model_builder& m) { m.set(L::version_word, 0xFFFFFFFF); },
         "version_word: 0x00012a05 (version 298) -> 0xffffffff (version 16777215)\n" +
             summary(1, 1, 0, 4)},
    };
    return cases;
}

TEST(DiffProgram, EachSingleChangeGivesItsLineAndTheSummary) {
    for (const single_change& c : single_changes()) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that no model file of the case before is left in the
        // directory.
        temp_dir dir;
        model_builder a;
        c.base(a);
        // The copy has to be taken after the base and before the edit; taken earlier, B would lack
        // the base and more than one field would differ.
        model_builder b = a;
        c.edit(b);
        const auto r =
            run_diff_tool({dir.write_model("a.bin", a.image), dir.write_model("b.bin", b.image)});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 1);
    }
}

TEST(DiffProgram, IdenticalModelsPrintNothing) {
    temp_dir dir;
    model_builder a;
    // The equal models are not blank: they have a name, a voice that is no PM voice and a nonzero
    // last byte (56615 of 56616), so equal contents of different kinds have to stay silent.
    a.set_text(L::model_name, "Same").set_voice(3, 3, V::voice_kind, 1).set_byte(56615, 9);
    const std::string pa = dir.write_model("a.bin", a.image);
    const std::string pb = dir.write_model("b.bin", a.image);
    // No summary is expected either: identical models of plain length give empty output in each of
    // these forms.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {pa, pb}, {"-q", pa, pb}, {"--ignore-unused", pa, pb}}) {
        const auto r = run_diff_tool(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// A map with two sections: the second names stop 5 "Principal 8"; its
// first stop has editor index 0, which the map reader warns about.
std::string two_section_map() {
    std::string map = "TIMBRE_MAP_VERSION 1\nSECTION_INFO Pedal 1\n" + stop_line("Subbass", 1, 0) +
                      "SECTION_INFO Hauptwerk 5\n" + stop_line("Bourdon", 0, 0);
    for (const char* name : {"Octave 4", "Quinte", "Mixtur", "Principal 8"}) {
        map += stop_line(name, 2, 0);
    }
    return map;
}

TEST(DiffProgram, ClassChangeReadsOnceThenEachViewOnItsSide) {
    temp_dir dir;
    model_builder a;
    // Left without a voice_kind, this stop reads as a PM voice in A.
    a.set_voice<1>(1, 4, V::volumes, 40);
    model_builder b;
    // Setting voice_kind to 3 makes the same stop a layer voice in B. Byte 171 of the record is
    // volumes[1] in the PM view and lies in an unused range of the orchestra view, so one byte is
    // reported twice: as 40 on A's side, and as hexadecimal 34, which is 52, on B's.
    b.set_voice(1, 4, V::voice_kind, 3).set_byte(L::voice_record_offset(1, 4) + 171, 52);
    const std::string map = dir.write("map.txt", two_section_map());
    const auto r = run_diff_tool({dir.write_model("a.bin", a.image),
                                  dir.write_model("b.bin", b.image), dir.make_dir("timbres"), map});
    const std::string stop = "Hauptwerk 05 \"Principal 8\"";
    // A side that does not have the field shows a note in parentheses instead of a value. Three
    // lines count as fields: signature, voice_kind and volumes[1]. The class line does not count,
    // and the orch_unused line adds nothing to the unnamed bytes. Only two bytes differ,
    // voice_kind and byte 171, although five lines are printed.
    EXPECT_EQ(r.out, stop +
                         ":\n"
                         "  voice class PM -> layer\n"
                         "  signature: 0x00000000 -> (not a PM voice)\n"
                         "  voice_kind: (not an orchestra voice) -> 3\n"
                         "  volumes[1]: 40 -> (not a PM voice)\n"
                         "  orch_unused_27_191 byte 171: (not an orchestra voice) -> 34\n" +
                         summary(3, 1, 0, 2));
    // The map's warning goes to standard error; the map is read for the
    // two sections it holds. The warning names the map's line of the stop.
    EXPECT_EQ(r.err, "organdump-diff: " + map +
                         ":5: ---------------- Illegal stop editor_idx in stop 1.0!\n");
    EXPECT_EQ(r.status, 1);
}

TEST(DiffProgram, MapNamesTheSectionsItHoldsAndTheOthersKeepTheirNames) {
    temp_dir dir;
    model_builder a;
    model_builder b;
    // With 32 stops to a section, int_pan entry 0 is the first stop of Pedal and entry 40 = 1 * 32
    // + 8 is stop 09 of Hauptwerk. The map describes five stops there, so stop 09 gets its
    // section's name but no quoted stop name. Section 2 is beyond the map and keeps the built-in
    // name SWELL.
    b.set(L::int_pan, 0, 9).set(L::int_pan, 40, 1).set_voice(2, 0, V::rev_type, 2);
    const auto r =
        run_diff_tool({dir.write_model("a.bin", a.image), dir.write_model("b.bin", b.image),
                       dir.make_dir("timbres"), dir.write("map.txt", two_section_map())});
    // In the order of the stops: a stop's panning comes with it.
    EXPECT_EQ(r.out, "Pedal 01 \"Subbass\":\n"
                     "  int_pan: 0 (CC) -> 9 (CENTER)\n"
                     "Hauptwerk 09:\n"
                     "  int_pan: 0 (CC) -> 1 (CC_REV)\n"
                     "SWELL 01:\n"
                     "  rev_type: 0 (NORMAL) -> 2 (REED 32)\n" +
                         summary(3, 3, 0, 3));
    EXPECT_EQ(r.status, 1);
}

// The header's lines, then the stops in order, each under its heading with
// its voice record's lines and then its values of the global settings
// area, then the global settings, each part in file order.
TEST(DiffProgram, AStopsLinesComeTogetherUnderItsHeading) {
    temp_dir dir;
    model_builder a;
    model_builder b;
    // The values are set in an order unlike the expected one. Entry 65 = 2 * 32 + 1 of int_pan and
    // of ext_pan belongs to SWELL 02, the stop whose voice record changes as well, so the three
    // lines have to meet under one heading. Entry 2 is PEDAL 03. The 0x08 in scope_bits is the
    // pitch bit.
    b.set(L::master_volume, 3)
        .set(L::ext_pan, 1, 65, 8)
        .set(L::int_pan, 65, 9)
        .set(L::int_pan, 2, 1)
        .set_voice<1>(2, 1, V::volumes, 7)
        .set(L::trem_depth, 1, 0, 5)
        .set(L::scope_bits, 0, 0x08);
    const auto r =
        run_diff_tool({dir.write_model("a.bin", a.image), dir.write_model("b.bin", b.image)});
    // The summary's four sections are the header with the scope line, PEDAL, SWELL, and the global
    // settings with trem_depth and master_volume. The panning lines count with their stops, not
    // with the global settings.
    EXPECT_EQ(r.out, "scope: pitch_bit clear -> set\n"
                     "PEDAL 03:\n"
                     "  int_pan: 0 (CC) -> 1 (CC_REV)\n"
                     "SWELL 02:\n"
                     "  volumes[1]: 0 -> 7\n"
                     "  int_pan: 0 (CC) -> 9 (CENTER)\n"
                     "  ext_pan[EXT_PAN_2]: 0 (CC) -> 8 (MONO)\n"
                     "trem_depth[GREAT][0]: 0 -> 5\n"
                     "master_volume: 0 -> 3\n" +
                         summary(7, 4, 0, 7));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

// The per-keyboard settings are named by the map's sections, escaped as
// the stops' headings are; a physical keyboard by its section's name.
TEST(DiffProgram, MapNamesTheKeyboardsOfThePerKeyboardSettings) {
    temp_dir dir;
    model_builder a;
    model_builder b;
    // Keyboards 0 and 1 are named by the map's two sections. Keyboard 2 has no section in it, so
    // midi_rx has to fall back to SWELL.
    b.set(L::trem_speed, 1, 2, 4).set(L::sostenuto, 0, 1).set(L::midi_rx, 2, 9);
    b.set_voice<1>(1, 0, V::volumes, 3);
    // The section name holds one backslash, which the output doubles, both in the stop's heading
    // and in the index of trem_speed. Both stops have an editor index other than 0, so no warning
    // is expected on standard error.
    const std::string map = "TIMBRE_MAP_VERSION 1\nSECTION_INFO Pedal 1\n" +
                            stop_line("Subbass", 1, 0) + "SECTION_INFO Haupt\\werk 1\n" +
                            stop_line("Bourdon", 2, 0);
    const auto r =
        run_diff_tool({dir.write_model("a.bin", a.image), dir.write_model("b.bin", b.image),
                       dir.make_dir("timbres"), dir.write("map.txt", map)});
    EXPECT_EQ(r.out, "Haupt\\\\werk 01 \"Bourdon\":\n"
                     "  volumes[1]: 0 -> 3\n"
                     "trem_speed[Haupt\\\\werk][2]: 0 -> 4\n"
                     "midi_rx[SWELL]: 0 -> 9\n"
                     "sostenuto[Pedal]: 0 (off) -> 1 (ON)\n" +
                         summary(4, 2, 0, 4));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

// -s prints nothing: the status alone says whether the models differ, and
// trouble keeps its message.
TEST(DiffProgram, SilentGivesOnlyTheStatus) {
    temp_dir dir;
    model_builder a;
    model_builder b;
    b.set(L::master_volume, 1);
    model_builder c;
    // Byte 52700 lies in an unused range, so this model differs from A only as long as unused
    // bytes are compared. It tells apart the runs with and without --ignore-unused.
    c.set_byte(52700, 1);
    const std::string pa = dir.write_model("a.bin", a.image);
    const std::string pb = dir.write_model("b.bin", b.image);
    const std::string pc = dir.write_model("c.bin", c.image);
    const std::string missing = dir.file("missing.bin");
    const std::string try_help = usage + "Try 'organdump-diff --help' for more information.\n";
    struct silent_case {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    // The two cases of excluded options show that -s does not silence a wrong command line: the
    // message, the usage and the hint still go to standard error, and the status is 2 even though
    // the models could have been compared.
    const silent_case cases[] = {
        {{"-s", pa, pa}, "", 0},
        {{"--silent", pa, pb}, "", 1},
        {{"-s", pa, pc}, "", 1},
        {{"-s", "--ignore-unused", pa, pc}, "", 0},
        {{"-s", "--ignore-unused", pa, pb}, "", 1},
        {{"-s", pa, missing},
         "organdump-diff: cannot open " + missing + ": No such file or directory\n",
         2},
        {{"-s", "--json", pa, pb},
         "organdump-diff: --silent and --json exclude each other\n" + try_help,
         2},
        {{"-s", "-q", pa, pb},
         "organdump-diff: --silent and --brief exclude each other\n" + try_help,
         2},
    };
    for (const silent_case& sc : cases) {
        // Reads the second argument, so each case of this table needs at least two.
        SCOPED_TRACE(sc.args[1]);
        const auto r = run_diff_tool(sc.args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, sc.err);
        EXPECT_EQ(r.status, sc.status);
    }
}

// Either model may come from standard input: the same lines as from its
// file.
TEST(DiffProgram, EitherModelFromStandardInput) {
    temp_dir dir;
    model_builder a;
    // The voice_kind is set in both models, so that the record is read as an orchestra voice and
    // pg_0 is reported by its name, without a class change.
    a.set_voice(3, 1, V::voice_kind, 1).set_voice(3, 1, V::pg_0, 0x20);
    model_builder b = a;
    // The delay is shown with its time in steps of 10 msec: 30 gives 300 msec.
    b.set_voice(3, 1, V::pg_0, 0x25).set(L::thumb_pistons_delay, 30);
    const std::string pa = dir.write_model("a.bin", a.image);
    const std::string pb = dir.write_model("b.bin", b.image);
    const std::string lines = "CHOIR 02:\n"
                              "  pg_0: 0x20 -> 0x25\n"
                              "thumb_pistons_delay: 0 (0 msec) -> 30 (300 msec)\n" +
                              summary(2, 2, 0, 2);
    // The whole model goes in as one piece. The options are separate for each side, since "-" may
    // stand for A or for B and needs that model's bytes.
    testkit::run_options a_in;
    a_in.stdin_pieces = {text_of(a)};
    testkit::run_options b_in;
    b_in.stdin_pieces = {text_of(b)};
    // The first pair reads both models from files and sets the lines that the two runs with "-"
    // have to repeat exactly.
    for (const auto& [args, in] :
         std::vector<std::pair<std::vector<std::string>, testkit::run_options>>{
             {{pa, pb}, {}}, {{"-", pb}, a_in}, {{pa, "-"}, b_in}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const auto r = run_diff_tool(args, in);
        EXPECT_EQ(r.out, lines);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 1);
        // Runs the program a second time with the same options, which hand it the same standard
        // input again. The silent comparison has to reach the same status from a pipe.
        EXPECT_EQ(run_diff_tool({"-s", args[0], args[1]}, in).status, 1);
    }
}

TEST(DiffProgram, BriefSaysOnlyWhetherTheyDiffer) {
    temp_dir dir;
    model_builder a;
    model_builder b;
    // B differs from A in a named field and in an unused byte, C in the unused byte alone. The
    // plain --brief calls both pairs different; with --ignore-unused the second pair counts as
    // equal and nothing is printed.
    b.set(L::master_volume, 1).set_byte(52700, 1);
    model_builder c;
    c.set_byte(52700, 1);
    const std::string pa = dir.write_model("a.bin", a.image);
    const std::string pb = dir.write_model("b.bin", b.image);
    const std::string pc = dir.write_model("c.bin", c.image);
    for (const char* option : {"-q", "--brief"}) {
        const auto r = run_diff_tool({option, pa, pb});
        EXPECT_EQ(r.out, "Models " + pa + " and " + pb + " differ\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 1);
    }
    const auto unused_only = run_diff_tool({"--brief", pa, pc});
    EXPECT_EQ(unused_only.out, "Models " + pa + " and " + pc + " differ\n");
    EXPECT_EQ(unused_only.status, 1);
    const auto ignored = run_diff_tool({"--brief", "--ignore-unused", pa, pc});
    EXPECT_EQ(ignored.out, "");
    EXPECT_EQ(ignored.status, 0);
}

TEST(DiffProgram, IgnoreUnusedLeavesTheRangesOutAndSaysSo) {
    temp_dir dir;
    model_builder a;
    model_builder b;
    // One named byte and three unused ones. The last is written by its place in the file: the
    // first voice record starts at byte 24, so this is byte 100 of PEDAL 01.
    b.set(L::master_volume, -3).set_byte(7, 1).set_byte(52700, 1).set_byte(24 + 100, 5);
    model_builder c;
    c.set_byte(7, 1);
    const std::string pa = dir.write_model("a.bin", a.image);
    const auto r = run_diff_tool({"--ignore-unused", pa, dir.write_model("b.bin", b.image)});
    // The word "ignored" takes the place of a count, and the differing bytes fall from 4 to 1, as
    // the ignored bytes are left out of that number too.
    EXPECT_EQ(r.out, "master_volume: 0 -> -3\n"
                     "Summary: fields 1, sections 1, unnamed bytes ignored, differing bytes 1\n");
    EXPECT_EQ(r.status, 1);
    // Reads the b.bin written for the run above, so that run has to come first.
    const auto all = run_diff_tool({pa, dir.file("b.bin")});
    // The byte number in an unused line is the offset in the file for the header and the global
    // area (7, 52700), but within the record for a stop: 100, not 124. The unused range at the end
    // counts with the global settings, which makes three sections.
    EXPECT_EQ(all.out, "unused_4_7 byte 7: 00 -> 01\n"
                       "PEDAL 01:\n"
                       "  pm_unused_20_163 byte 100: 00 -> 05\n"
                       "master_volume: 0 -> -3\n"
                       "unused_52641_56615 byte 52700: 00 -> 01\n" +
                           summary(1, 3, 3, 4));
    // When ignored bytes are the sole difference, the run looks like one on identical models: no
    // line, no summary, status 0.
    const auto none = run_diff_tool({"--ignore-unused", pa, dir.write_model("c.bin", c.image)});
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.status, 0);
}

TEST(DiffProgram, JsonIsOneDocumentWithEveryDifference) {
    temp_dir dir;
    model_builder a;
    a.set(L::temperament_idx, 2).set_text(L::model_name, "Old");
    model_builder b;
    // The byte E9 followed by "w" is no valid UTF-8, so the name has to come out with a visible
    // escape instead of making the document invalid.
    b.set(L::temperament_idx, 5)
        .set_text(L::model_name, "N\xe9w")
        .set_voice(1, 4, V::voice_kind, 1);
    b.set_byte(5, 0xff);
    const std::string pa = dir.write_model("a.bin", a.image);
    const std::string pb = dir.write_model("b.bin", b.image);
    const auto r = run_diff_tool({"--json", pa, pb});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // The parse throws on malformed text, which fails the test, so the checks below can rely on a
    // whole document.
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["organdump_diff"], 1);
    EXPECT_EQ(doc["program"], "organdump-diff");
    EXPECT_EQ(doc["version"], std::string(project_version));
    EXPECT_EQ(doc["a"]["file"], pa);
    EXPECT_EQ(doc["b"]["file"], pb);
    EXPECT_EQ(doc["identical"], false);
    const nlohmann::json& d = doc["differences"];
    // An ASSERT, as indexing a constant JSON array past its end is undefined: with fewer entries
    // the test has to stop here.
    ASSERT_EQ(d.size(), 6U);
    EXPECT_EQ(d[0]["kind"], "unused");
    // The last part of the path counts from the start of the unused range: byte 5 in a range that
    // begins at byte 4 is entry 1. Unused bytes are given as strings of two hexadecimal digits,
    // while the numeric fields below are JSON numbers.
    EXPECT_EQ(d[0]["path"], "/header/unused_4_7/1");
    EXPECT_EQ(d[0]["a"]["value"], "00");
    EXPECT_EQ(d[0]["b"]["value"], "ff");
    EXPECT_EQ(d[1]["kind"], "class_change");
    // The path counts sections and stops from 0, whereas the "stop" member counts from 1 as the
    // text output does: stops/4 and 5 are the same stop.
    EXPECT_EQ(d[1]["path"], "/sections/1/stops/4/voice");
    EXPECT_EQ(d[1]["section"], "GREAT");
    EXPECT_EQ(d[1]["stop"], 5);
    EXPECT_EQ(d[1]["a"]["value"], "PM");
    EXPECT_EQ(d[1]["b"]["value"], "single");
    EXPECT_EQ(d[2]["field"], "signature");
    EXPECT_EQ(d[2]["path"], "/sections/1/stops/4/voice/signature");
    // A field that one side's voice class does not have is null on that side, where the text
    // output prints a note in parentheses.
    EXPECT_TRUE(d[2]["b"].is_null());
    EXPECT_EQ(d[2]["a"]["value"], 0);
    EXPECT_EQ(d[3]["field"], "voice_kind");
    EXPECT_TRUE(d[3]["a"].is_null());
    EXPECT_EQ(d[3]["b"]["value"], 1);
    EXPECT_EQ(d[4]["kind"], "field");
    EXPECT_EQ(d[4]["path"], "/globals/temperament_idx");
    EXPECT_EQ(d[4]["offset"], 49946);
    EXPECT_EQ(d[4]["size"], 1);
    EXPECT_EQ(d[4]["a"]["value"], 2);
    EXPECT_EQ(d[4]["a"]["label"], "WERCKMEISTER III");
    EXPECT_EQ(d[4]["b"]["value"], 5);
    EXPECT_EQ(d[4]["b"]["label"], "VALLOTTI");
    EXPECT_EQ(d[5]["kind"], "text");
    EXPECT_EQ(d[5]["path"], "/globals/model_name");
    EXPECT_EQ(d[5]["a"]["value"], "Old");
    EXPECT_EQ(d[5]["b"]["value"], "N\\xE9w");
    EXPECT_TRUE(d[5]["b"]["label"].is_null());
    // The four fields are signature, voice_kind, temperament_idx and model_name; the class change
    // and the unused byte are not among them.
    EXPECT_EQ(doc["summary"]["fields"], 4);
    EXPECT_EQ(doc["summary"]["unnamed_bytes"], 1);
    // One byte each for the unused byte, voice_kind and temperament_idx, and three for the name,
    // as "Old" and the new name differ in all three letters. The signature adds none of its own.
    EXPECT_EQ(doc["summary"]["differing_bytes"], 1 + 1 + 1 + 3);
    EXPECT_EQ(doc["summary"]["unused_ignored"], false);

    // Unlike the text output, JSON is printed for identical models too, with an empty list. An
    // ignored count is null, which keeps it apart from a count of 0.
    const auto same = run_diff_tool({"--json", "--ignore-unused", pa, pa});
    EXPECT_EQ(same.status, 0);
    const nlohmann::json empty = nlohmann::json::parse(same.out);
    EXPECT_EQ(empty["identical"], true);
    EXPECT_TRUE(empty["differences"].empty());
    EXPECT_EQ(empty["summary"]["unused_ignored"], true);
    EXPECT_TRUE(empty["summary"]["unnamed_bytes"].is_null());
}

// For random pairs of models the differing bytes that the output names add
// up to what cmp -l counts: in the summary, and in the JSON's bytes.
TEST(DiffProgram, DifferingBytesOfTheOutputAreTheCmpCount) {
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing round can
    // be repeated. Adding or removing a call of random() changes all models after it.
    std::mt19937 random(1312);
    temp_dir dir;
    for (int round = 0; round < 4; ++round) {
        model_image a{};
        for (auto& byte : a) {
            byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0);
        }
        model_image b = a;
        // Round 0 changes each byte of the model once. Later rounds make at least 30 changes at
        // random places: round 1 up to 3029, round 3 up to 9029. The choice by round also keeps
        // the remainder from being taken by zero.
        const unsigned changes = round == 0 ? 56616 : 30 + random() % (round * 3000);
        for (unsigned n = 0; n < changes; ++n) {
            // The value XORed in lies between 1 and 255, never 0, so each step really changes its
            // byte.
            b[round == 0 ? n : random() % model_size] ^=
                static_cast<std::uint8_t>(1 + random() % 255);
        }
        // Counted from the images, not taken from the number of changes: a random place can be hit
        // twice, and a second hit can even restore the old value.
        std::size_t cmp = 0;
        for (std::size_t i = 0; i < model_size; ++i) {
            cmp += a[i] != b[i] ? 1 : 0;
        }
        const std::string pa = dir.write_model("a.bin", a);
        const std::string pb = dir.write_model("b.bin", b);
        const auto text = run_diff_tool({pa, pb});
        ASSERT_EQ(text.status, 1);
        const std::string tail = ", differing bytes " + std::to_string(cmp) + "\n";
        // Guards the subtraction below, which would wrap round for an output shorter than the
        // expected ending.
        ASSERT_GE(text.out.size(), tail.size());
        EXPECT_EQ(text.out.substr(text.out.size() - tail.size()), tail);
        const auto json = run_diff_tool({"--json", pa, pb});
        const nlohmann::json doc = nlohmann::json::parse(json.out);
        std::size_t sum = 0;
        std::size_t lines = 0;
        std::size_t in_stops = 0;
        // Collects the distinct stops by section name and number; each of them has one heading in
        // the text output, however many differences it holds.
        std::set<std::pair<std::string, int>> stops;
        for (const auto& d : doc["differences"]) {
            sum += d["bytes"].get<std::size_t>();
            ++lines;
            if (!d["stop"].is_null()) {
                ++in_stops;
                stops.insert({d["section"].get<std::string>(), d["stop"].get<int>()});
            }
        }
        EXPECT_EQ(sum, cmp);
        EXPECT_EQ(doc["summary"]["differing_bytes"], cmp);
        // One line per difference, a heading per stop, and the summary;
        // the lines of the stops indented under their headings.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.out.begin(), text.out.end(), '\n')),
                  lines + stops.size() + 1);
        // The search below looks for a line end before the two blanks, which the very first line
        // does not have, so that line is checked by itself.
        std::size_t indented = text.out.starts_with("  ") ? 1 : 0;
        for (std::size_t at = text.out.find("\n  "); at != std::string::npos;
             at = text.out.find("\n  ", at + 1)) {
            ++indented;
        }
        EXPECT_EQ(indented, in_stops);
    }
}

TEST(DiffProgram, HelpAndVersionExitZero) {
    for (const char* option : {"-h", "--help"}) {
        const auto r = run_diff_tool({option});
        // Only the beginning is compared, so the description of the options may change freely as
        // long as --ignore-unused is mentioned.
        EXPECT_EQ(r.out.substr(0, usage.size()), usage);
        EXPECT_NE(r.out.find("--ignore-unused"), std::string::npos);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    const auto v = run_diff_tool({"--version"});
    EXPECT_EQ(v.out.rfind("organdump-diff ", 0), 0U);
    EXPECT_EQ(v.out.back(), '\n');
    EXPECT_EQ(v.status, 0);
}

TEST(DiffProgram, TroubleExitsTwoWithAMessageAndNoOutput) {
    temp_dir dir;
    const std::string good = dir.write_model("good.bin", model_builder{}.image);
    const std::string other =
        dir.write_model("other.bin", model_builder{}.set(L::master_volume, 1).image);
    // One byte less than a model, the longest input that still has to be refused as incomplete.
    std::vector<std::uint8_t> short_bytes(model_size - 1, 0);
    const std::string short_model = dir.write("short.bin", short_bytes);
    const std::string empty = dir.write("empty.bin", std::string());
    // Serves twice: as a model path that opens but cannot be read, and as the timbres directory of
    // the cases with a map.
    const std::string folder = dir.make_dir("folder");
    const std::string missing = dir.file("missing.bin");
    const std::string empty_map = dir.write("empty_map.txt", std::string());
    // The section announces three stops and holds one, so the reader runs out of lines at the
    // second STOP line.
    const std::string cut_map = dir.write(
        "cut_map.txt", "TIMBRE_MAP_VERSION 1\nSECTION_INFO Pedal 3\n" + stop_line("Subbass", 1, 0));
    // Added to the message for a wrong command line only; trouble with a file gives its one line
    // without the usage.
    const std::string try_help = usage + "Try 'organdump-diff --help' for more information.\n";
    struct trouble {
        std::vector<std::string> args;
        std::string err;
    };
    // The cases with the empty map show that the map is read even when its names would not be
    // printed: for two equal models, and under -q. A bad map therefore gives status 2 instead of
    // the 0 or 1 of the comparison.
    const std::vector<trouble> cases = {
        {{missing, good},
         "organdump-diff: cannot open " + missing + ": No such file or directory\n"},
        {{good, missing},
         "organdump-diff: cannot open " + missing + ": No such file or directory\n"},
        {{short_model, good},
         "organdump-diff: cannot read " + short_model + ": not a whole model (56616 bytes)\n"},
        {{good, empty},
         "organdump-diff: cannot read " + empty + ": not a whole model (56616 bytes)\n"},
        {{good, folder}, "organdump-diff: cannot read " + folder + ": Is a directory\n"},
        {{good, other, folder, dir.file("no_map.txt")},
         "organdump-diff: cannot open " + dir.file("no_map.txt") + ": No such file or directory\n"},
        {{good, other, folder, empty_map},
         "organdump-diff: " + empty_map + ": Error reading TIMBRE_MAP_VERSION line\n"},
        {{good, good, folder, empty_map},
         "organdump-diff: " + empty_map + ": Error reading TIMBRE_MAP_VERSION line\n"},
        {{"-q", good, other, folder, empty_map},
         "organdump-diff: " + empty_map + ": Error reading TIMBRE_MAP_VERSION line\n"},
        {{good, other, folder, cut_map},
         "organdump-diff: " + cut_map + ": Error reading STOP line\n"},
        {{}, "organdump-diff: two model files are needed\n" + try_help},
        {{good}, "organdump-diff: two model files are needed\n" + try_help},
        {{good, other, folder},
         "organdump-diff: a timbre map needs both the timbres directory and the map file\n" +
             try_help},
        {{good, other, folder, empty_map, good}, "organdump-diff: too many arguments\n" + try_help},
        {{"--frobnicate", good, other}, "organdump-diff: unknown option --frobnicate\n" + try_help},
        {{"-x", good, other}, "organdump-diff: unknown option -x\n" + try_help},
        {{"--brief", "--json", good, other},
         "organdump-diff: --brief and --json exclude each other\n" + try_help},
        {{"--pretty", good, other}, "organdump-diff: --pretty goes with --json\n" + try_help},
    };
    for (const trouble& c : cases) {
        // The message serves as the trace because one case has no arguments at all, so there is
        // none to quote.
        SCOPED_TRACE(c.err);
        const auto r = run_diff_tool(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 2);
    }
}

TEST(DiffProgram, OutputThatCannotBeWrittenIsTrouble) {
    temp_dir dir;
    const std::string a = dir.write_model("a.bin", model_builder{}.image);
    // The models have to differ: identical ones print nothing, and there would be no write to
    // fail.
    const std::string b = dir.write_model("b.bin", model_builder{}.set(L::pitch, 5).image);
    testkit::run_options full;
    // On Linux each write to /dev/full fails with "No space left on device". The status then has
    // to be 2, not the 1 of a difference, since the reader did not get the lines.
    full.stdout_path = "/dev/full";
    const auto r = run_diff_tool({a, b}, full);
    EXPECT_EQ(r.err, "organdump-diff: cannot write the output: No space left on device\n");
    EXPECT_EQ(r.status, 2);
}

TEST(DiffProgram, NamesOfTwoModelsAsTextInLinesAndJson) {
    // One name in UTF-8, the other in a single-byte encoding: the first is
    // text, the byte of the second that forms no character an escape.
    temp_dir dir;
    // The literal is split after the escape because "c" is a hexadecimal digit and would otherwise
    // be read as part of it.
    const std::string pa = dir.write_model("a.bin", model_builder{}
                                                        .set_text(L::model_name, "St. C\xC3\xA4"
                                                                                 "cilia")
                                                        .image);
    const std::string pb = dir.write_model("b.bin", model_builder{}
                                                        .set_text(L::model_name, "St. C\xE4"
                                                                                 "cilia")
                                                        .image);
    const auto lines = run_diff_tool({pa, pb});
    // Seven bytes differ for one letter. The UTF-8 form takes two bytes and the other form one, so
    // the rest of the name is shifted by one place: C3 against E4, A4 against "c", then the
    // letters "cilia" against "ilia" and a zero byte.
    EXPECT_EQ(lines.out, "model_name: \"St. C\xC3\xA4"
                         "cilia\" -> \"St. C\\xE4cilia\"\n" +
                             summary(1, 1, 0, 7));
    EXPECT_EQ(lines.err, "");
    EXPECT_EQ(lines.status, 1);

    // The whole document, indented; compact, the same without the layout.
    const auto r = run_diff_tool({"--json", "--pretty", pa, pb});
    // Compared as a whole, so the order of the members, the indentation and the nulls are fixed
    // too, not just the values. The four backslashes of the escaped name are two in the document
    // and one once it is parsed.
    const std::string expected = "{\n"
                                 "  \"organdump_diff\": 1,\n"
                                 "  \"program\": \"organdump-diff\",\n"
                                 "  \"version\": \"" +
                                 std::string(project_version) + "\",\n" + model_member("a", pa) +
                                 model_member("b", pb) +
                                 "  \"identical\": false,\n"
                                 "  \"differences\": [\n"
                                 "    {\n"
                                 "      \"kind\": \"text\",\n"
                                 "      \"path\": \"/globals/model_name\",\n"
                                 "      \"section\": null,\n"
                                 "      \"stop\": null,\n"
                                 "      \"stop_name\": null,\n"
                                 "      \"field\": \"model_name\",\n"
                                 "      \"index\": [],\n"
                                 "      \"offset\": " +
                                 std::to_string(L::model_name.offset) +
                                 ",\n"
                                 "      \"size\": " +
                                 std::to_string(L::model_name.width) +
                                 ",\n"
                                 "      \"bytes\": 7,\n"
                                 "      \"a\": {\n"
                                 "        \"value\": \"St. C\xC3\xA4"
                                 "cilia\",\n"
                                 "        \"label\": null\n"
                                 "      },\n"
                                 "      \"b\": {\n"
                                 "        \"value\": \"St. C\\\\xE4cilia\",\n"
                                 "        \"label\": null\n"
                                 "      }\n"
                                 "    }\n"
                                 "  ],\n"
                                 "  \"summary\": {\n"
                                 "    \"fields\": 1,\n"
                                 "    \"sections\": 1,\n"
                                 "    \"unnamed_bytes\": 0,\n"
                                 "    \"differing_bytes\": 7,\n"
                                 "    \"unused_ignored\": false\n"
                                 "  }\n"
                                 "}\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
    const auto compact = run_diff_tool({"--json", pa, pb});
    // Derived from the same expected text, so a new member has to be added in one place only.
    EXPECT_EQ(compact.out, compacted(expected));
    EXPECT_EQ(compact.status, 1);
}

// A file longer than a model: the bytes after the model are not compared,
// a warning says so, the summary says how many; the status is cmp's of the
// first 56616 bytes, and the JSON document gives each file's length.
TEST(DiffProgram, BytesAfterTheModelAreNotComparedAndSaidSo) {
    temp_dir dir;
    const model_builder a;
    model_builder b;
    b.set(L::temperament_idx, 5);
    const std::string pa = dir.write_model("a.bin", a.image);
    // Model A again with 12 bytes behind it: the compared part is equal while the files are not.
    const std::string same_longer = dir.write("same.bin", text_of(a) + std::string(12, 'x'));
    // The bytes added here are zeros, which have to be counted and reported like others.
    const std::string other_longer = dir.write("other.bin", text_of(b) + std::string(3, '\0'));
    const std::string warning_same =
        "organdump-diff: " + same_longer + ": 12 bytes after the model's 56616 are not compared\n";
    const std::string warning_other =
        "organdump-diff: " + other_longer + ": 3 bytes after the model's 56616 are not compared\n";
    const std::string not_compared = ", bytes after the model not compared: ";
    struct longer_case {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int status;
    };
    // With bytes left over, the summary is printed even when nothing differs, unlike for plain
    // identical models, and the status stays 0. Under -q the summary is dropped but the warning
    // remains. When both files are longer, A's warning comes before B's.
    const std::vector<longer_case> cases = {
        {{pa, same_longer},
         "Summary: fields 0, sections 0, unnamed bytes 0, differing bytes 0" + not_compared +
             "A 0, B 12\n",
         warning_same,
         0},
        {{same_longer, other_longer},
         "temperament_idx: 0 (EQUAL) -> 5 (VALLOTTI)\n"
         "Summary: fields 1, sections 1, unnamed bytes 0, differing bytes 1" +
             not_compared + "A 12, B 3\n",
         warning_same + warning_other,
         1},
        {{"--ignore-unused", pa, same_longer},
         "Summary: fields 0, sections 0, unnamed bytes ignored, differing bytes 0" + not_compared +
             "A 0, B 12\n",
         warning_same,
         0},
        {{"-q", pa, same_longer}, "", warning_same, 0},
        {{"-q", other_longer, pa},
         "Models " + other_longer + " and " + pa + " differ\n",
         warning_other,
         1},
    };
    for (const longer_case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto r = run_diff_tool(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
    }
    const auto json = run_diff_tool({"--json", pa, same_longer});
    EXPECT_EQ(json.err, warning_same);
    EXPECT_EQ(json.status, 0);
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["identical"], true);
    EXPECT_EQ(doc["a"]["size"], model_size);
    EXPECT_EQ(doc["a"]["bytes_after_model"], 0);
    EXPECT_EQ(doc["b"]["size"], model_size + 12);
    EXPECT_EQ(doc["b"]["bytes_after_model"], 12);
    // The checksum is that of the whole file with its 12 extra bytes, so the two sides have
    // different checksums although "identical" is true, which speaks of the model's bytes alone.
    EXPECT_EQ(doc["b"]["sha256"], sha256_of(testkit::read_file(same_longer)));
    EXPECT_NE(doc["a"]["sha256"], doc["b"]["sha256"]);
}

TEST(DiffProgram, NoDifferenceLineBeginsAsTheSummary) {
    // A section named like the summary's start: its lines begin with the
    // name's first byte escaped, so that only the summary begins so. A name
    // with it further in stays as it is.
    temp_dir dir;
    model_builder b;
    // One change in the first stop of each of the two sections, so that both names appear in a
    // heading.
    b.set_voice<1>(0, 0, V::volumes, 52).set_voice<1>(1, 0, V::volumes, 53);
    const std::string map = dir.write(
        "map.txt", "TIMBRE_MAP_VERSION 1\nSECTION_INFO Summary: 1\n" + stop_line("Subbass", 1, 0) +
                       "SECTION_INFO xSummary: 1\n" + stop_line("Bourdon", 2, 0));
    const auto r = run_diff_tool({dir.write_model("a.bin", model_builder{}.image),
                                  dir.write_model("b.bin", b.image), dir.make_dir("timbres"), map});
    // 53 is the hexadecimal code of "S". A script that looks for the line starting with "Summary:"
    // therefore finds a single one, whatever the map calls its sections.
    EXPECT_EQ(r.out, "\\x53ummary: 01 \"Subbass\":\n"
                     "  volumes[1]: 0 -> 52\n"
                     "xSummary: 01 \"Bourdon\":\n"
                     "  volumes[1]: 0 -> 53\n" +
                         summary(2, 2, 0, 2));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

} // namespace
} // namespace organdump
