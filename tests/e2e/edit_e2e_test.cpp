// organdump-edit as a program: each kind of assignment changes exactly its
// field's bytes and says what changed as organdump-diff does; every refusal
// with its whole message, status 1 and no file; the safe writing (a folder
// that cannot be written, a full device, a file size limit, --in-place with
// and without a copy, a symbolic link, --dry-run); and --import, whose
// document of the export gives every model back.
#include "edit/apply.hpp"
#include "kit/import_reference.hpp"
#include "kit/testkit.hpp"
#include "model/decode.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <dirent.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace organdump {
namespace {

using json = nlohmann::json;
using testkit::model_builder;
using testkit::run_edit_tool;
using testkit::run_options;
using testkit::temp_dir;
namespace L = layout;
namespace V = layout::voice;

std::string summary(int fields, int sections, int unnamed, int bytes) {
    return "Summary: fields " + std::to_string(fields) + ", sections " + std::to_string(sections) +
           ", unnamed bytes " + std::to_string(unnamed) + ", differing bytes " +
           std::to_string(bytes) + "\n";
}

// One differing byte, as cmp -l lists it.
struct changed_byte {
    std::size_t offset;
    unsigned before;
    unsigned after;
    bool operator==(const changed_byte&) const = default;
};

std::vector<changed_byte> cmp_l(const std::string& a, const std::string& b) {
    std::vector<changed_byte> out;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            out.push_back({i, static_cast<std::uint8_t>(a[i]), static_cast<std::uint8_t>(b[i])});
        }
    }
    return out;
}

// The names in a folder, sorted: no temporary file may be left there.
std::vector<std::string> folder_names(const std::string& path) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                out.push_back(name);
            }
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A PM stop at GREAT 03 (section 1, stop 2) and a single orchestra voice
// at SWELL 05 (section 2, stop 4); every other byte zero but the
// temperament.
model_image base_model() {
    model_builder m;
    m.set(L::temperament_idx, 2);
    m.set_voice(1, 2, V::id_num, 1).set_voice<1>(1, 2, V::volumes, 50);
    m.set_voice(2, 4, V::voice_kind, 1).set_voice(2, 4, V::id_num, 2).set_voice(2, 4, V::pg_0, 5);
    return m.image;
}

std::size_t record(int k, int s) {
    return L::voice_record_offset(static_cast<std::size_t>(k), static_cast<std::size_t>(s));
}

struct assignment_case {
    std::vector<std::string> args; // after -o OUT MODEL
    std::vector<changed_byte> bytes;
    std::string out;
};

TEST(EditAssignments, EachKindChangesExactlyItsFieldsBytes) {
    const assignment_case cases[] = {
        {{"/globals/pitch=-300"},
         {{L::pitch.offset, 0, 0xd4}, {L::pitch.offset + 1, 0, 0xfe}},
         "pitch: 0 (440.00 Hz) -> -300 (432.44 Hz)\n" + summary(1, 1, 0, 2)},
        {{"/globals/enc_map/3=-1"},
         {{L::enc_map.element_offset(3), 0, 0xff}},
         "enc_map[CHOIR]: 0 (GT/PD) -> -1 (OFF)\n" + summary(1, 1, 0, 1)},
        {{"/globals/trem_depth/1/2=40"},
         {{L::trem_depth.element_offset(1, 2), 0, 40}},
         "trem_depth[GREAT][2]: 0 -> 40\n" + summary(1, 1, 0, 1)},
        {{"/sections/1/stops/2/panning/ext_pan/1=MONO"},
         {{L::ext_pan.element_offset(1, 34), 0, 8}},
         "GREAT 03:\n  ext_pan[EXT_PAN_2]: 0 (CC) -> 8 (MONO)\n" + summary(1, 1, 0, 1)},
        {{"/sections/1/stops/2/panning/int_pan=CENTER"},
         {{L::int_pan.element_offset(34), 0, 9}},
         "GREAT 03:\n  int_pan: 0 (CC) -> 9 (CENTER)\n" + summary(1, 1, 0, 1)},
        {{"/globals/temperament_idx=VALLOTTI"},
         {{L::temperament_idx.offset, 2, 5}},
         "temperament_idx: 2 (WERCKMEISTER III) -> 5 (VALLOTTI)\n" + summary(1, 1, 0, 1)},
        {{"/globals/temperament_idx/value=7"},
         {{L::temperament_idx.offset, 2, 7}},
         "temperament_idx: 2 (WERCKMEISTER III) -> 7 (KELLNER 1975)\n" + summary(1, 1, 0, 1)},
        {{"/globals/midi_rx/2=0x0f"},
         {{L::midi_rx.element_offset(2), 0, 15}},
         "midi_rx[SWELL]: 0 -> 15\n" + summary(1, 1, 0, 1)},
        {{"/globals/dyn_val/1=-5"},
         {{L::dyn_val.element_offset(1), 0, 0xfb}},
         "dyn_val[GREAT]: 0 -> -5\n" + summary(1, 1, 0, 1)},
        {{"/header/scope/pitch_bit=true"},
         {{L::scope_bits.element_offset(0), 0, 8}},
         "scope: pitch_bit clear -> set\n" + summary(1, 1, 0, 1)},
        {{"/globals/model_name=A\\x01\\\\"},
         {{L::model_name.offset, 0, 'A'},
          {L::model_name.offset + 1, 0, 1},
          {L::model_name.offset + 2, 0, '\\'}},
         "model_name: \"\" -> \"A\\x01\\\\\"\n" + summary(1, 1, 0, 3)},
        {{"/globals/model_name/after_zero/3=0x41"},
         {{L::model_name.offset + 4, 0, 'A'}},
         "model_name: \"\" -> \"\\x00\\x00\\x00\\x00A\"\n" + summary(1, 1, 0, 1)},
        {{"--force", "/globals/unused_52641_56615/59=1"},
         {{52700, 0, 1}},
         "unused_52641_56615 byte 52700: 00 -> 01\n" + summary(0, 1, 1, 1)},
        {{"/sections/1/stops/2/voice/volumes/1=100"},
         {{record(1, 2) + V::volumes.element_offset(1), 50, 100}},
         "GREAT 03:\n  volumes[1]: 50 -> 100\n" + summary(1, 1, 0, 1)},
        {{"/sections/2/stops/4/voice/pg_0=0x85"},
         {{record(2, 4) + V::pg_0.offset, 5, 0x85}},
         "SWELL 05:\n  pg_0: 0x05 -> 0x85 (PG 05)\n" + summary(1, 1, 0, 1)},
        {{"/globals/enc_map=[0,1,2,3,4,5,6,-1]"},
         {{L::enc_map.element_offset(1), 0, 1},
          {L::enc_map.element_offset(2), 0, 2},
          {L::enc_map.element_offset(3), 0, 3},
          {L::enc_map.element_offset(4), 0, 4},
          {L::enc_map.element_offset(5), 0, 5},
          {L::enc_map.element_offset(6), 0, 6},
          {L::enc_map.element_offset(7), 0, 0xff}},
         "enc_map[GREAT]: 0 (GT/PD) -> 1 (SWELL)\nenc_map[SWELL]: 0 (GT/PD) -> 2 (CHOIR)\n"
         "enc_map[CHOIR]: 0 (GT/PD) -> 3 (SOLO)\nenc_map[SOLO]: 0 (GT/PD) -> 4 (ECHO)\n"
         "enc_map[ECHO]: 0 (GT/PD) -> 5 (EXTRA1)\nenc_map[EXTRA1]: 0 (GT/PD) -> 6 (EXTRA2)\n"
         "enc_map[EXTRA2]: 0 (GT/PD) -> -1 (OFF)\n" +
             summary(7, 1, 0, 7)},
    };
    temp_dir dir;
    const std::string model = dir.write_model("organ.bin", base_model());
    const std::string before = testkit::read_file(model);
    for (const assignment_case& c : cases) {
        const std::string out = dir.file("out.bin");
        std::vector<std::string> args = {"-o", out, model};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_edit_tool(args);
        EXPECT_EQ(r.status, 0) << c.args.back();
        EXPECT_EQ(r.err, "") << c.args.back();
        EXPECT_EQ(r.out, c.out) << c.args.back();
        EXPECT_EQ(cmp_l(before, testkit::read_file(out)), c.bytes) << c.args.back();
        EXPECT_EQ(testkit::read_file(model), before);
        EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"organ.bin", "out.bin"}));
        ::unlink(out.c_str());
    }
}

TEST(EditAssignments, VoiceKindChangesTheReadingAndSaysSo) {
    temp_dir dir;
    const std::string model = dir.write_model("organ.bin", base_model());
    const std::string out = dir.file("out.bin");
    const auto r = run_edit_tool({"-o", out, model, "/sections/2/stops/4/voice/voice_kind=0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "organdump-edit: /sections/2/stops/4: the stop is now read as a PM voice (it "
                     "was read as an orchestra voice)\n");
    EXPECT_EQ(cmp_l(testkit::read_file(model), testkit::read_file(out)),
              (std::vector<changed_byte>{{record(2, 4) + V::voice_kind.offset, 1, 0}}));
}

struct refusal_case {
    std::vector<std::string> args; // after -o OUT MODEL
    std::string err;               // without the closing "nothing written"
};

TEST(EditAssignments, RefusalsNameThePathAndWriteNothing) {
    const std::string p = "organdump-edit: ";
    const refusal_case cases[] = {
        {{"/globals/temperament=1"},
         p + "no field /globals/temperament; did you mean /globals/temperament_idx?\n"},
        {{"/globals/enc_map/3=300"},
         p + "/globals/enc_map/3: 300 is outside a signed byte (-128 to 127)\n"},
        {{"/globals/enc_map/8=1"},
         p + "no element /globals/enc_map/8: enc_map has elements 0 to 7\n"},
        {{"/globals/temperament_idx=VALOTTI"},
         p + "/globals/temperament_idx: \"VALOTTI\" is no label of the field; its table holds 0 "
             "EQUAL, 1 KIRNBERGER II, 2 WERCKMEISTER III, 3 PYTHAGOREAN, 4 MEANTONE 3#, 5 "
             "VALLOTTI, 6 CHAUMONT, 7 KELLNER 1975, 8 KIRNBERGER III, 9 WERCKMEISTER IV, 10 "
             "WERCKMEISTER V, 11 SILBERMANN, 12 MEANTONE 3b, 13 MEANTONE PUREm3rd, 14 ZARLINO, 15 "
             "SAUVER 1, 16 SAUVER 2, 17 BARCA, 18 NEIDHARDT II, 19 CUSTOM 1, 20 CUSTOM 2, 21 "
             "CUSTOM 3, 22 CUSTOM 4\n"},
        {{"/sections/1/stops/2/voice/cel_type=9"},
         p + "/sections/1/stops/2/voice/cel_type: value 9 is not in the table: 0 ORIG, 1 -A, 2 "
             "+A, 3 -B, 4 +B, 5 -C, 6 +C; --force writes it\n"},
        {{"/globals/organ_solo_from=8"},
         p + "/globals/organ_solo_from: keyboard number 8 names no section (0 to 7); --force "
             "writes it\n"},
        {{"/globals/unused_52641_56615/59=1"},
         p + "/globals/unused_52641_56615/59: a byte that no field interprets; --force writes "
             "it\n"},
        {{"/globals/model_name=1234567890123"},
         p + "/globals/model_name: the text fills all 13 bytes, with no terminating zero; "
             "--force writes it\n"},
        {{"/globals/model_name=12345678901234"},
         p + "/globals/model_name: the text is 14 bytes; the field holds 13 (12 and the "
             "terminating zero)\n"},
        {{"/globals/model_name/after_zero/3=256"},
         p + "/globals/model_name/after_zero/3: 256 is outside an unsigned byte (0 to 255)\n"},
        {{"/globals/model_name/after_zero/12=1"},
         p + "no element /globals/model_name/after_zero/12: model_name has after_zero bytes 0 to "
             "11 at most\n"},
        {{"/globals/model_name=ABCDEFGHIJ", "/globals/model_name/after_zero/2=1"},
         p + "/globals/model_name/after_zero/2: no such byte: the text is 10 bytes, which leaves 2 "
             "bytes behind its zero (after_zero/0 to 1)\n"},
        {{"/globals/temperament_idx/label=EQUAL"},
         p + "/globals/temperament_idx/label is derived; set /globals/temperament_idx/value "
             "instead\n"},
        {{"/sections/1/keyboard/enc_map=3"},
         p + "/sections/1/keyboard/enc_map is derived; set /globals/enc_map/1 instead\n"},
        {{"/sections/2/stops/4/voice/volumes/1=3"},
         p + "/sections/2/stops/4/voice/volumes/1: a field of a PM voice, but /sections/2/stops/4 "
             "holds a single voice, read as an orchestra voice; voice_kind sets the reading\n"},
        {{"/sections/1/stops/2/voice/pg_0=3"},
         p + "/sections/1/stops/2/voice/pg_0: a field of an orchestra voice, but "
             "/sections/1/stops/2 holds a PM voice; voice_kind sets the reading\n"},
        {{"/header/scope/pitch_bit=yes"},
         p + "/header/scope/pitch_bit: \"yes\" is no flag value: true or false\n"},
        {{"/globals/pitch"}, p + "\"/globals/pitch\" is no assignment: write PATH=VALUE\n"},
        // Every refusal is told, not only the first.
        {{"/globals/pitch=1", "/header/model_name=x", "/globals/dyn_val/1=abc"},
         p + "no field /header/model_name; did you mean /globals/model_name?\n" + p +
             "/globals/dyn_val/1: \"abc\" is not a number (decimal, or hexadecimal after 0x, "
             "with an optional sign)\n"},
    };
    temp_dir dir;
    const std::string model = dir.write_model("organ.bin", base_model());
    for (const refusal_case& c : cases) {
        std::vector<std::string> args = {"-o", dir.file("out.bin"), model};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = run_edit_tool(args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err + p + "nothing written\n");
        EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"organ.bin"});
    }
}

TEST(EditAssignments, ShortAndLongModelFiles) {
    temp_dir dir;
    const std::string full = testkit::read_file(dir.write_model("full.bin", base_model()));
    const std::string short_model = dir.write("short.bin", full.substr(0, 1000));
    const std::string out = dir.file("out.bin");
    auto r = run_edit_tool({"-o", out, short_model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "organdump-edit: cannot edit " + short_model +
                         ": it holds 1000 bytes, fewer than a model's 56616; --force takes the "
                         "missing bytes as zero\n");
    EXPECT_EQ(::access(out.c_str(), F_OK), -1);
    r = run_edit_tool({"--force", "-q", "-o", out, short_model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    std::string expected = full.substr(0, 1000) + std::string(model_size - 1000, '\0');
    expected[L::pitch.offset] = 1;
    EXPECT_EQ(testkit::read_file(out), expected);

    const std::string long_model = dir.write("long.bin", full + "TAIL");
    r = run_edit_tool({"-o", out, long_model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "organdump-edit: " + long_model +
                         ": the 4 bytes after the model's 56616 are kept as they are\n");
    EXPECT_EQ(r.out, "pitch: 0 (440.00 Hz) -> 1 (440.03 Hz)\n" + summary(1, 1, 0, 1));
    expected = full + "TAIL";
    expected[L::pitch.offset] = 1;
    EXPECT_EQ(testkit::read_file(out), expected);
}

class EditWriting : public testing::Test {
protected:
    temp_dir dir;
    std::string model = dir.write_model("organ.bin", base_model());
    std::string old_model = testkit::read_file(model);
    std::string out = dir.write("out.bin", "the old output\n");
};

TEST_F(EditWriting, AFailedWriteLeavesTheOutputAndNoTemporaryFile) {
    struct failing_case {
        const char* what;
        std::vector<std::string> args;
        run_options options;
        std::string err;
    };
    run_options full;
    full.stdout_path = "/dev/full";
    run_options limited;
    limited.file_size_limit_blocks = 20; // 10 or 20 KiB: less than a model
    const failing_case cases[] = {
        {"full device",
         {"-o", "-", model, "/globals/pitch=1"},
         full,
         "organdump-edit: cannot write standard output: No space left on device\n"},
        {"file size limit",
         {"-o", out, model, "/globals/pitch=1"},
         limited,
         "organdump-edit: cannot write " + out + ": File too large\n"},
        {"folder that cannot be written",
         {"-o", "/proc/organ.bin", model, "/globals/pitch=1"},
         {},
         "organdump-edit: cannot write /proc/organ.bin: cannot create a file in its folder: "},
        {"missing folder",
         {"-o", dir.file("none/organ.bin"), model, "/globals/pitch=1"},
         {},
         "organdump-edit: cannot write " + dir.file("none/organ.bin") +
             ": cannot create a file in its folder: No such file or directory\n"},
        {"a folder at OUT",
         {"-o", dir.path(), model, "/globals/pitch=1"},
         {},
         "organdump-edit: cannot write " + dir.path() + ": Is a directory\n"},
    };
    for (const failing_case& c : cases) {
        const auto r = run_edit_tool(c.args, c.options);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.what;
        EXPECT_EQ(testkit::read_file(out), "the old output\n") << c.what;
        EXPECT_EQ(testkit::read_file(model), old_model) << c.what;
        EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"organ.bin", "out.bin"}))
            << c.what;
    }
    if (::geteuid() != 0) { // the superuser writes into any folder
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        const auto r = run_edit_tool({"-o", out, model, "/globals/pitch=1"});
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "organdump-edit: cannot write " + out +
                             ": cannot create a file in its folder: Permission denied\n");
        EXPECT_EQ(testkit::read_file(out), "the old output\n");
    }
}

TEST_F(EditWriting, InPlaceKeepsTheModesAndTheCopy) {
    ASSERT_EQ(::chmod(model.c_str(), 0640), 0);
    auto r = run_edit_tool({"-q", "--in-place", model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    std::string expected = old_model;
    expected[L::pitch.offset] = 1;
    EXPECT_EQ(testkit::read_file(model), expected);
    struct stat st {};
    ASSERT_EQ(::stat(model.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"organ.bin", "out.bin"}));

    r = run_edit_tool({"--in-place=.orig", model, "/globals/pitch=2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "pitch: 1 (440.03 Hz) -> 2 (440.05 Hz)\n" + summary(1, 1, 0, 1));
    EXPECT_EQ(testkit::read_file(model + ".orig"), expected);
    ASSERT_EQ(::stat((model + ".orig").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    expected[L::pitch.offset] = 2;
    EXPECT_EQ(testkit::read_file(model), expected);
    EXPECT_EQ(folder_names(dir.path()),
              (std::vector<std::string>{"organ.bin", "organ.bin.orig", "out.bin"}));
}

TEST_F(EditWriting, ALinkAtTheOutputIsReplacedNotFollowed) {
    const std::string link = dir.file("link.bin");
    ASSERT_EQ(::symlink(out.c_str(), link.c_str()), 0);
    const auto r = run_edit_tool({"-q", "-o", link, model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(testkit::read_file(out), "the old output\n");
    EXPECT_EQ(testkit::read_file(link).size(), model_size);
}

TEST_F(EditWriting, DryRunAndStandardOutput) {
    auto r = run_edit_tool({"-n", "-o", out, model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "pitch: 0 (440.00 Hz) -> 1 (440.03 Hz)\n" + summary(1, 1, 0, 1));
    EXPECT_EQ(testkit::read_file(out), "the old output\n");
    r = run_edit_tool({"-n", "-o", dir.file("none/x.bin"), model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "organdump-edit: cannot write " + dir.file("none/x.bin") +
                         ": cannot create a file in its folder: No such file or directory\n");

    r = run_edit_tool({"-o", "-", model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "pitch: 0 (440.00 Hz) -> 1 (440.03 Hz)\n" + summary(1, 1, 0, 1));
    std::string expected = old_model;
    expected[L::pitch.offset] = 1;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"organ.bin", "out.bin"}));
}

TEST_F(EditWriting, WrongCommandLines) {
    const std::string tail = "Usage: organdump-edit [options] (-o <OUT> | --in-place[=<SUFFIX>]) "
                             "<MODEL>\n                      <PATH=VALUE>...\n   or: "
                             "organdump-edit [options] -o <OUT> --import <DOCUMENT>\nTry "
                             "'organdump-edit --help' for more information.\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{model, "/globals/pitch=1"}, "one of -o OUT and --in-place is needed"},
        {{"-o", out, "--in-place", model, "/globals/pitch=1"},
         "-o and --in-place exclude each other"},
        {{"-o", out, model}, "an assignment PATH=VALUE is needed"},
        {{"--in-place", "-", "/globals/pitch=1"},
         "--in-place needs a model file, not standard input"},
        {{"--in-place", "--import", "-"}, "--import writes a new model: give -o OUT"},
        {{"-o", out, "--import", "-", model}, "--import takes no model and no assignments"},
    };
    for (const auto& [args, problem] : cases) {
        const auto r = run_edit_tool(args);
        EXPECT_EQ(r.status, 2) << problem;
        EXPECT_EQ(r.err, "organdump-edit: " + problem + "\n" + tail);
        EXPECT_EQ(testkit::read_file(out), "the old output\n");
    }
}

// ---- --import -----------------------------------------------------------

// The export's document in format 3, from the built organdump-json: as it
// is when it writes format 3, else made from its format 2 by the changes
// that format 3 brings to the source members.
json export_format3(const std::string& model_path) {
    const auto r = testkit::run_json_tool({model_path});
    EXPECT_EQ(r.status, 0);
    json doc = json::parse(r.out);
    if (doc["organdump_json"] == 3) {
        return doc;
    }
    doc["organdump_json"] = 3;
    json& header = doc["header"];
    header.erase("model_name");
    header.erase("model_subname");
    json unnamed = json::array();
    for (std::size_t b = 0; b < 6; ++b) {
        unsigned mask = 0;
        for (const scope_flag& f : scope_flags) {
            mask |= f.byte == b ? 1u << f.bit : 0u;
        }
        unnamed.push_back(header["scope_bits"][b].get<unsigned>() & ~mask);
    }
    header["scope_unnamed_bits"] = unnamed;
    for (const char* name : {"model_name", "model_subname"}) {
        json& text = doc["globals"][name];
        const std::vector<int> bytes = text["bytes"];
        const auto zero = std::find(bytes.begin(), bytes.end(), 0);
        const bool rest_zero =
            zero == bytes.end() || std::all_of(zero, bytes.end(), [](int b) { return b == 0; });
        text["after_zero"] =
            rest_zero ? json(nullptr) : json(std::vector<int>(zero + 1, bytes.end()));
    }
    return doc;
}

model_image random_model(std::mt19937& random, unsigned density) {
    model_image m{};
    for (auto& b : m) {
        b = random() % 100 < density ? static_cast<std::uint8_t>(random()) : 0;
    }
    return m;
}

TEST(EditImport, ExportThenImportGivesEveryModelBack) {
    temp_dir dir;
    ASSERT_EQ(testkit::run_built_program(ORGANDUMP_DEMO_WRITER_PATH, {dir.path()}).status, 0);
    std::vector<std::string> models = {dir.file("demo_organ.bin"),
                                       dir.write_model("base.bin", base_model()),
                                       dir.write_model("zero.bin", model_image{})};
    std::mt19937 random(20261222);
    for (unsigned density : {3u, 50u, 100u, 100u}) {
        models.push_back(dir.write_model("random" + std::to_string(models.size()) + ".bin",
                                         random_model(random, density)));
    }
    // The export as organdump-json writes it, and with the members of every
    // object in the order of their names (as nlohmann-json or jq -S write
    // it: a PM voice's signature after the other members, a text's
    // after_zero before its text).
    for (const std::string& model : models) {
        const std::string exported = testkit::run_json_tool({model}).out;
        for (const std::string& text : {exported, json::parse(exported).dump()}) {
            const std::string document = dir.write("doc.json", text);
            const std::string out = dir.file("imported.bin");
            const auto r = run_edit_tool({"-o", out, "--import", document});
            EXPECT_EQ(r.status, 0) << model << r.err;
            EXPECT_EQ(r.err, "") << model;
            EXPECT_EQ(r.out, "") << model;
            EXPECT_TRUE(testkit::read_file(out) == testkit::read_file(model)) << model;
            ::unlink(out.c_str());
        }
    }
}

// The quick reader, which builds only the source members, and the whole
// parse give the same model, refusals, notes and trouble: for exports, and
// for documents the quick reader leaves to the whole parse (a float, a \u
// escape, a byte above 127, a byte order mark, broken or too deep JSON) or
// takes itself (a member given twice, a derived member of any content).
TEST(EditImport, TheQuickReaderAgreesWithTheWholeParse) {
    temp_dir dir;
    std::mt19937 random(5);
    const std::string model_path = dir.write_model("m.bin", random_model(random, 40));
    const json doc = export_format3(model_path);
    const std::string text = doc.dump();
    // The export in its own order, and edits of it that only a text can
    // make: a member given twice, the first one wrong.
    const std::string exported = testkit::run_json_tool({model_path}).out;
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string out = exported;
        const std::size_t at = out.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? out : out.replace(at, from.size(), to);
    };
    // Members missing, of the wrong kind, too many or too few, and a
    // signature in an orchestra voice (read as a PM voice after its other
    // members).
    json shapes = doc;
    shapes["header"]["scope"] = 1;
    shapes["sections"][0]["stops"][0]["panning"] = json::array();
    shapes["sections"][0]["stops"][1] = 7;
    shapes["sections"][0]["stops"][3]["voice"]["signature"] = 0;
    shapes["sections"][0]["stops"][3]["voice"]["voice_kind"] = 1;
    shapes["sections"][2]["stops"].erase(31);
    shapes["globals"]["trem_depth"][1] = json::parse("[1, 2]");
    shapes["globals"]["trem_depth"][2][0] = 1000;
    shapes["globals"]["enc_map"].push_back(0);
    shapes["globals"].erase("pitch");
    json too_many = doc;
    too_many["sections"].push_back(doc["sections"][0]);
    json not_objects = doc;
    not_objects["header"] = json::array();
    not_objects["globals"] = 5;
    not_objects["sections"][3] = "x";
    // The derived bytes edited.
    json derived = doc;
    derived["globals"]["model_name"]["bytes"][2] = 200;
    derived["sections"][1]["stops"][5]["record_bytes"][100] = 300;
    derived["sections"][1]["stops"][6]["record_bytes"][3] = 1;
    derived["sections"][1]["stops"][6]["record_bytes"][190] = 1;
    json relabelled = doc;
    relabelled["globals"]["temperament_idx"]["label"] = "NOT A LABEL";
    relabelled["sections"][0]["stops"][0]["record_bytes"] =
        json::parse(R"({"x": [1.5, "\u00e9"]})");
    json wrong = doc;
    wrong["sections"][1]["stops"][2]["voice"]["volumes"] = json::parse("[1, 2.5, 300]");
    wrong["globals"]["pitch"] = "\u00e9\n";
    std::vector<std::string> documents = {
        exported,
        replaced("\"globals\":{", "\"globals\":{\"pitch\":99999,\"model_name\":1,"),
        replaced("\"voice\":{", "\"voice\":5,\"voice\":{\"id_num\":1000,\"id_num\":1,"),
        replaced("\"sections\":[", "\"sections\":[],\"sections\":["),
        replaced("\"header\":{", "\"header\":{},\"header\":{"),
        replaced("\"scope\":{", "\"scope\":{\"pitch_bit\":2,"),
        // A voice given again after record_bytes: checked against the new record.
        replaced("],\"map\":", "],\"voice\":{\"signature\":5},\"map\":"),
        shapes.dump(),
        too_many.dump(),
        not_objects.dump(),
        derived.dump(),
        text,
        relabelled.dump(),
        wrong.dump(),
        "\xef\xbb\xbf" + text,
        text.substr(0, text.size() / 3),
        text.substr(0, text.size() - 1) + R"(,"sections":[]})",
        text.substr(0, text.size() - 1) + R"(,"problems":[{"a":"\ud800"}]})",
        text.substr(0, text.size() - 1) + R"(,"problems":1e999})",
        R"({"organdump_json":3,"header":{},"globals":[],"sections":{"a":1}})",
        R"({"organdump_json":3.0})",
        "[" + std::string(40, '[') + std::string(41, ']'),
        "",
        "  {\"organdump_json\": 3, \"x\": \"\xc3\xa9\"}  ",
        // A NUL byte, which no JSON text holds, after a whole value and
        // inside one.
        std::string("1\0{}", 4),
        text + std::string(1, '\0'),
        text.substr(0, text.size() / 2) + std::string(1, '\0') + text.substr(text.size() / 2),
    };
    for (std::size_t i = 0; i < documents.size(); ++i) {
        model_image quick{}, whole{};
        edit::findings fq, fw;
        std::string tq, tw;
        bool rq = false, rw = false;
        std::string eq = "none", ew = "none";
        try {
            rq = edit::import_document(documents[i], quick, fq, tq);
        } catch (const std::exception& e) {
            eq = e.what();
        }
        try {
            rw = testkit::import_whole_parse(documents[i], whole, fw, tw);
        } catch (const std::exception& e) {
            ew = e.what();
        }
        EXPECT_EQ(rq, rw) << i;
        EXPECT_EQ(tq, tw) << i;
        EXPECT_EQ(eq, ew) << i;
        EXPECT_EQ(fq.refusals, fw.refusals) << i;
        EXPECT_EQ(fq.notes, fw.notes) << i;
        EXPECT_TRUE(quick == whole) << i;
        // The first six: the model, its first wrong members replaced.
        if (i < 6) {
            EXPECT_TRUE(rq && fq.refusals.empty() && fq.notes.empty()) << i;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(quick.data()), quick.size()),
                      testkit::read_file(model_path))
                << i;
        }
    }
    // The export itself: read back whole, with nothing to say.
    model_image model{};
    edit::findings f;
    std::string trouble;
    EXPECT_TRUE(edit::import_document(text, model, f, trouble));
    EXPECT_TRUE(f.refusals.empty() && f.notes.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(model.data()), model.size()),
              testkit::read_file(dir.file("m.bin")));
}

TEST(EditImport, RefusalsWarningsAndLimits) {
    temp_dir dir;
    const std::string model = dir.write_model("base.bin", base_model());
    json doc = export_format3(model);
    const std::string out = dir.file("out.bin");

    // A label that disagrees is a warning; the value is taken.
    doc["globals"]["temperament_idx"]["label"] = "VALLOTTI";
    auto r = run_edit_tool({"-o", out, "--import", dir.write("doc.json", doc.dump())});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "organdump-edit: /globals/temperament_idx/label says VALLOTTI, ignored: the "
                     "value 2 is WERCKMEISTER III\n");
    EXPECT_EQ(testkit::read_file(out), testkit::read_file(model));
    // Against the model OUT holds, what changed.
    doc["globals"]["pitch"] = 3;
    r = run_edit_tool({"-q", "-o", out, "--import", dir.write("doc.json", doc.dump())});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    doc["globals"]["pitch"] = 4;
    r = run_edit_tool({"-q", "-o", out, "--import", dir.write("doc.json", doc.dump())});
    doc["globals"]["temperament_idx"]["label"] = "WERCKMEISTER III";
    r = run_edit_tool({"-o", out, "--import", dir.write("doc.json", doc.dump())});
    EXPECT_EQ(r.out, "");
    doc["globals"]["pitch"] = 5;
    r = run_edit_tool({"-o", out, "--import", dir.write("doc.json", doc.dump())});
    EXPECT_EQ(r.out, "pitch: 4 (440.10 Hz) -> 5 (440.13 Hz)\n" + summary(1, 1, 0, 1));
    const std::string good = testkit::read_file(out);

    // The derived bytes of a text and of a voice record: checked against
    // what the source members give, a warning naming both when they
    // disagree, never read. A source member edited alone draws it too.
    struct derived_case {
        std::vector<std::pair<std::string, json>> edits; // pointer, new value
        std::string err;
        std::vector<changed_byte> bytes; // against good
    };
    const std::string w = "organdump-edit: ";
    const derived_case derived_cases[] = {
        {{{"/sections/1/stops/2/record_bytes/171", 77}},
         w + "/sections/1/stops/2/record_bytes/171 says 77, ignored: the byte is 50, from "
             "/sections/1/stops/2/voice/volumes/1\n",
         {}},
        {{{"/sections/2/stops/4/record_bytes/0", 6}, {"/sections/2/stops/4/record_bytes/4", 0}},
         w + "/sections/2/stops/4/record_bytes/0 says 6, ignored: the byte is 5, from "
             "/sections/2/stops/4/voice/pg_0 (and 1 more byte differs)\n",
         {}},
        {{{"/sections/0/stops/0/record_bytes", "x"}},
         w + "/sections/0/stops/0/record_bytes is not an array of the record's 192 bytes, "
             "ignored: they come from /sections/0/stops/0/voice\n",
         {}},
        {{{"/globals/model_name/bytes/0", 65}},
         w + "/globals/model_name/bytes/0 says 65, ignored: the byte is 0, from "
             "/globals/model_name/text\n",
         {}},
        {{{"/globals/model_subname/bytes/3", 1},
          {"/globals/model_subname/bytes/4", 2},
          {"/globals/model_subname/bytes/5", 300}},
         w + "/globals/model_subname/bytes is not an array of the field's 7 bytes, ignored: they "
             "come from /globals/model_subname/text and /globals/model_subname/after_zero\n",
         {}},
        {{{"/globals/model_subname/bytes/3", 1},
          {"/globals/model_subname/bytes/4", 2},
          {"/globals/model_subname/bytes/5", 3}},
         w + "/globals/model_subname/bytes/3 says 1, ignored: the byte is 0, from "
             "/globals/model_subname/after_zero/2 (and 2 more bytes differ)\n",
         {}},
        // The source edited, its label and record bytes left as they were.
        {{{"/sections/1/stops/2/voice/volumes/1", 100},
          {"/globals/temperament_idx/value", 5},
          {"/sections/1/stops/2/record_bytes/172", 7}},
         w +
             "/globals/temperament_idx/label says WERCKMEISTER III, ignored: the value 5 is "
             "VALLOTTI\n" +
             w +
             "/sections/1/stops/2/record_bytes/171 says 50, ignored: the byte is 100, from "
             "/sections/1/stops/2/voice/volumes/1 (and 1 more byte differs)\n",
         {{record(1, 2) + V::volumes.element_offset(1), 50, 100},
          {L::temperament_idx.offset, 2, 5}}},
    };
    for (const derived_case& c : derived_cases) {
        json edited = doc;
        for (const auto& [pointer, value] : c.edits) {
            edited[json::json_pointer(pointer)] = value;
        }
        const std::string fresh = dir.file("fresh.bin");
        r = run_edit_tool({"-o", fresh, "--import", dir.write("doc.json", edited.dump())});
        EXPECT_EQ(r.status, 0) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(cmp_l(good, testkit::read_file(fresh)), c.bytes) << c.err;
        ::unlink(fresh.c_str());
    }

    struct refused_document {
        std::string text;
        int status;
        std::string err;
    };
    json other = doc;
    other["organdump_json"] = 2;
    json wide = doc;
    wide["globals"]["enc_map"][3]["value"] = 200;
    json missing = doc;
    missing["sections"][1]["stops"][2]["voice"].erase("volumes");
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const refused_document cases[] = {
        {other.dump(), 1, "the document is organdump-json format 2; this program reads format 3"},
        {wide.dump(), 1, "/globals/enc_map/3: 200 is outside a signed byte (-128 to 127)"},
        {missing.dump(), 1, "the document has no member /sections/1/stops/2/voice/volumes"},
        {deep, 2,
         "cannot read " + dir.file("doc.json") + ": the document nests deeper than 32 levels"},
        {"{\"organdump_json\": 3", 2,
         "cannot read " + dir.file("doc.json") + ": not a JSON document (at byte 21)"},
        // A number too large for a double: the byte of its last digit.
        {"{\"organdump_json\": 3, \"x\": 1e400}", 2,
         "cannot read " + dir.file("doc.json") + ": not a JSON document (at byte 32)"},
    };
    for (const refused_document& c : cases) {
        r = run_edit_tool({"-o", out, "--import", dir.write("doc.json", c.text)});
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, "organdump-edit: " + c.err + "\n" +
                             (c.status == 1 ? "organdump-edit: nothing written\n" : ""));
        EXPECT_TRUE(testkit::read_file(out) == good) << c.err;
    }
}

} // namespace
} // namespace organdump
