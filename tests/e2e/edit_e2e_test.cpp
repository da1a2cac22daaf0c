// organdump-edit as a program: each kind of assignment changes exactly its
// field's bytes and says what changed as organdump-diff does; every refusal
// with its whole message, status 1 and no file; the safe writing (a folder
// that cannot be written, a full device, a file size limit, --in-place with
// and without a copy, a symbolic link, --dry-run); and --import, whose
// document of the export gives every model back.
#include "edit/apply.hpp"
#include "edit/store.hpp"
#include "kit/import_reference.hpp"
#include "kit/testkit.hpp"
#include "model/decode.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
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

using testkit::folder_names;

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
        // A label in another case names one label; blanks around a label,
        // a number or a flag value are no part of it, alike for every kind.
        {{"/globals/temperament_idx=vallotti"},
         {{L::temperament_idx.offset, 2, 5}},
         "temperament_idx: 2 (WERCKMEISTER III) -> 5 (VALLOTTI)\n" + summary(1, 1, 0, 1)},
        {{"/globals/temperament_idx= Kellner 1975\t"},
         {{L::temperament_idx.offset, 2, 7}},
         "temperament_idx: 2 (WERCKMEISTER III) -> 7 (KELLNER 1975)\n" + summary(1, 1, 0, 1)},
        {{"/globals/temperament_idx= 5 "},
         {{L::temperament_idx.offset, 2, 5}},
         "temperament_idx: 2 (WERCKMEISTER III) -> 5 (VALLOTTI)\n" + summary(1, 1, 0, 1)},
        {{"/globals/dyn_val/1=\t-5 "},
         {{L::dyn_val.element_offset(1), 0, 0xfb}},
         "dyn_val[GREAT]: 0 -> -5\n" + summary(1, 1, 0, 1)},
        {{"/header/scope/pitch_bit= true"},
         {{L::scope_bits.element_offset(0), 0, 8}},
         "scope: pitch_bit clear -> set\n" + summary(1, 1, 0, 1)},
        {{"/globals/enc_map=[{\"label\":\"solo\"},1,2,3,4,5,6,{\"value\":-1}]"},
         {{L::enc_map.element_offset(0), 0, 3},
          {L::enc_map.element_offset(1), 0, 1},
          {L::enc_map.element_offset(2), 0, 2},
          {L::enc_map.element_offset(3), 0, 3},
          {L::enc_map.element_offset(4), 0, 4},
          {L::enc_map.element_offset(5), 0, 5},
          {L::enc_map.element_offset(6), 0, 6},
          {L::enc_map.element_offset(7), 0, 0xff}},
         "enc_map[PEDAL]: 0 (GT/PD) -> 3 (SOLO)\n"
         "enc_map[GREAT]: 0 (GT/PD) -> 1 (SWELL)\nenc_map[SWELL]: 0 (GT/PD) -> 2 (CHOIR)\n"
         "enc_map[CHOIR]: 0 (GT/PD) -> 3 (SOLO)\nenc_map[SOLO]: 0 (GT/PD) -> 4 (ECHO)\n"
         "enc_map[ECHO]: 0 (GT/PD) -> 5 (EXTRA1)\nenc_map[EXTRA1]: 0 (GT/PD) -> 6 (EXTRA2)\n"
         "enc_map[EXTRA2]: 0 (GT/PD) -> -1 (OFF)\n" +
             summary(8, 1, 0, 8)},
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
        // A misspelt label: the nearest ones; a text near none: the table.
        {{"/globals/temperament_idx=VALOTTI"},
         p + "/globals/temperament_idx: \"VALOTTI\" is no label of the field; did you mean "
             "VALLOTTI?\n"},
        {{"/globals/temperament_idx=meantone 3"},
         p + "/globals/temperament_idx: \"meantone 3\" is no label of the field; did you mean "
             "MEANTONE 3# or MEANTONE 3b?\n"},
        {{"/globals/temperament_idx=QWQWQWQWQWQ"},
         p + "/globals/temperament_idx: \"QWQWQWQWQWQ\" is no label of the field; its table holds "
             "0 "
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
        // Blanks inside a number are no blanks around it.
        {{"/globals/pitch=1 2"},
         p + "/globals/pitch: \"1 2\" is not a number (decimal, or hexadecimal after 0x, with an "
             "optional sign)\n"},
        // The untrusted bytes of an argument, of a path, a value or a
        // pointer a message names, in the message form: none drives a
        // terminal.
        {{"/globals/\x1b[2Jpitch=1"},
         p + "no field /globals/\\x1B[2Jpitch; did you mean /globals/pitch?\n"},
        {{"/globals/pitch=\x1b]0;PWN\x07"},
         p + "/globals/pitch: \"\\x1B]0;PWN\\x07\" is not a number (decimal, or hexadecimal "
             "after 0x, with an optional sign)\n"},
        {{"/globals/temperament_idx=\xe2\x80\xaeVALLOTTI"},
         p + "/globals/temperament_idx: \"\\xE2\\x80\\xAEVALLOTTI\" is no label of the field; "
             "did you mean VALLOTTI?\n"},
        {{"\xc2\x9b"
          "2J"},
         p + "\"\\xC2\\x9B2J\" is no assignment: write PATH=VALUE\n"},
        {{"/header/scope/pitch_bit=\x07"},
         p + "/header/scope/pitch_bit: \"\\x07\" is no flag value: true or false\n"},
        {{"/globals/model_name=\x1b\\q"},
         p + "/globals/model_name: \"\\x1B\\\\q\" has a backslash that starts no escape (\\xHH "
             "for a byte, \\\\ for a backslash)\n"},
        {{"/sections/1/keyboard/enc\x9bmap=3"},
         p + "/sections/1/keyboard/enc\\x9Bmap is derived; set /globals/enc\\x9Bmap/1 instead\n"},
        {{"/globals/enc_map=[{\"value\":1,\"label\":\"\\u001b]0;X\\u0007\"},1,2,3,4,5,6,-1]"},
         p + "/globals/enc_map/0/label says \\x1B]0;X\\x07, but the value 1 is SWELL; --force "
             "takes the source\n"},
        {{"/globals/enc_map=[{\"value\":1,\"lable\":\"SWELL\"},1,2,3,4,5,6,-1]"},
         p + "no member /globals/enc_map/0/lable; did you mean /globals/enc_map/0/label?\n"},
        // The path's escapes: ~0 for a ~ and ~1 for a / of a name; a ~
        // before anything else, or last, makes no path.
        {{"/globals/pi~0tch=1"}, p + "no field /globals/pi~0tch; did you mean /globals/pitch?\n"},
        {{"/globals/pitch~2=1"},
         p + "no field /globals/pitch~2: a ~ in a pointer is followed by 0 (for ~) or 1 (for "
             "/)\n"},
        {{"/globals/pitch~=1"},
         p + "no field /globals/pitch~: a ~ in a pointer is followed by 0 (for ~) or 1 (for /)\n"},
        {{"/sections/1/stops/4/decoded/a~1b=1"},
         p + "/sections/1/stops/4/decoded/a~1b is derived; set /sections/1/stops/4/voice/a~1b "
             "instead\n"},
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

TEST_F(EditWriting, ALinkAtTheOutputIsFollowedNotReplaced) {
    const std::string link = dir.file("link.bin");
    ASSERT_EQ(::symlink(out.c_str(), link.c_str()), 0);
    const auto r = run_edit_tool({"-q", "-o", link, model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string expected = old_model;
    expected[L::pitch.offset] = 1;
    EXPECT_EQ(testkit::read_file(out), expected);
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
                             "<MODEL>\n                      <PATH=VALUE>...\n"
                             "   or: organdump-edit [options] ([-f <FILE>] [-e <PATH=VALUE>]...\n"
                             "                      | --patch <FILE>)\n"
                             "                      (-o <OUT> <MODEL> | "
                             "--in-place[=<SUFFIX>] <MODEL>...)\n   or: "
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
        // An option with an argument given twice: none of them is dropped.
        {{"-o", out, "-o", model, model, "/globals/pitch=1"},
         "option --output is given more than once"},
        {{"-o", out, "--import", "a.json", "--import=b.json"},
         "option --import is given more than once"},
        {{"--in-place", "--in-place=.orig", model, "/globals/pitch=1"},
         "option --in-place is given more than once"},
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
    // Members no export has, in every object the readers read, some given
    // twice or near a member's name; a voice member of the other view.
    json strays = doc;
    strays["temperament_idz"] = 1;
    strays["zz"] = 1;
    strays["header"]["scope"]["pitch_bitt"] = true;
    strays["header"]["versio"] = 1;
    strays["globals"]["temperament_idz"] = 3;
    strays["globals"]["int_pan"] = 3;
    strays["globals"]["model_name"]["txt"] = "";
    strays["globals"]["temperament_idx"]["lable"] = "EQUAL";
    strays["globals"]["enc_map"][2] = json::parse(R"({"value": 1, "x": 2, "label": null})");
    strays["sections"][1]["keybord"] = 1;
    strays["sections"][1]["stops"][3]["numbr"] = 4;
    strays["sections"][1]["stops"][3]["voice"]["volumez"] = 4;
    strays["sections"][1]["stops"][4]["voice"]["pg_0"] = 4;
    strays["sections"][1]["stops"][4]["voice"]["signature"] = 0;
    strays["sections"][1]["stops"][5]["panning"]["ext_pa"] = 0;
    strays["model"]["sizee"] = 1;
    strays["model"]["a/b~c"] = 1;
    // Labelled values by one member alone, labels in another case and
    // with blanks, numbers with blanks; derived members that disagree.
    json alone = doc;
    alone["globals"]["temperament_idx"] = json::parse(R"({"label": " vallotti "})");
    alone["globals"]["enc_map"][1] = json::parse(R"({"value": 3})");
    alone["globals"]["enc_map"][2] = json::parse(R"({"label": "solo"})");
    alone["globals"]["enc_map"][3] = json::parse(R"({"label": "SOLOS"})");
    alone["globals"]["enc_map"][4] = json::parse(R"({"label": null})");
    alone["globals"]["enc_map"][5] = json::parse(R"({"label": 7})");
    alone["globals"]["enc_map"][6] = "  -1 ";
    alone["globals"]["enc_map"][7] = json::parse(R"({})");
    json disagreeing = doc;
    disagreeing["globals"]["temperament_idx"]["label"] = "EQUAL";
    disagreeing["globals"]["model_name"]["bytes"][0] = 1;
    disagreeing["sections"][0]["stops"][0]["record_bytes"][0] = 1;
    disagreeing["model"]["bytes_after_model"] = 2;
    // The bytes after the model: carried, wrong, not carried, too many.
    json tail = doc;
    tail["model"]["after_model"] = json::parse("[0, 84, 255]");
    tail["model"]["bytes_after_model"] = 3;
    json tail_wrong = doc;
    tail_wrong["model"]["after_model"] = json::parse("[0, 256, -1]");
    json tail_string = doc;
    tail_string["model"]["after_model"] = "TAIL";
    tail_string["model"]["bytes_after_model"] = "4";
    json tail_null = doc;
    tail_null["model"]["after_model"] = nullptr;
    tail_null["model"]["bytes_after_model"] = 4;
    json tail_missing = doc;
    tail_missing["model"].erase("after_model");
    tail_missing["model"]["bytes_after_model"] = -1;
    json tail_long = doc;
    tail_long["model"]["after_model"] = std::vector<int>((1u << 20) + 1, 7);
    json model_not_object = doc;
    model_not_object["model"] = 5;
    json selected = doc;
    selected["selected"] = json::array({"/globals"});
    // The derived views edited, with a member no view has; views of
    // sections and stops read again or not read at all.
    json views = doc;
    views["header"]["version"] = 7;
    views["sections"][1]["keyboard"]["enc_map"] = 3;
    views["sections"][1]["keyboard"]["enc_mapp"] = 3;
    views["sections"][7]["physical_keyboard"] = json::object();
    views["sections"][1]["stops"][4]["voice_class"] = "none such";
    views["sections"][1]["stops"][4]["view"] = 5;
    views["sections"][1]["stops"][4]["decoded"]["program"][1] = 200;
    json views_alone = views;
    views_alone["sections"][1]["keyboard"].erase("enc_mapp");
    json views_unread = views_alone;
    views_unread["sections"][2]["stops"].erase(0);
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
        strays.dump(),
        alone.dump(),
        disagreeing.dump(),
        tail.dump(),
        tail_wrong.dump(),
        tail_string.dump(),
        tail_null.dump(),
        tail_missing.dump(),
        tail_long.dump(),
        model_not_object.dump(),
        selected.dump(),
        views.dump(),
        views_alone.dump(),
        views_unread.dump(),
        replaced("\"sections\":[", "\"sections\":[{\"keyboard\":1}],\"sections\":["),
        replaced("\"stops\":[", "\"stops\":[{\"view\":1}],\"stops\":["),
        replaced("\"header\":{", "\"header\":{\"version\":1},\"header\":{"),
        replaced("\"model\":{", "\"model\":{\"after_model\":[1],\"after_model\":[9,9],\"x\":1,"),
        replaced("\"model\":{", "\"model\":[],\"zzz\":2,\"model\":{\"x\":1,"),
        replaced("\"scope\":{", "\"scope\":{\"pitch_bitt\":1},\"scope\":{\"x\":1,"),
        // Arrays of one-byte elements written otherwise than the export
        // writes them: four digits, a value the type does not hold, -0,
        // a leading zero's place, white space, a fraction, an exponent,
        // too many and too few elements.
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[1000,"),
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[-129,256,"),
        replaced("\"unused_6\":[", "\"unused_6\":[ -0 ,"),
        replaced("\"unused_6\":[", "\"unused_6\":[0,\n1,"),
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[2.5,1E2,"),
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[255,-1,7,"),
        replaced("\"unused_6\":[", "\"unused_6\":[],\"x\":["),
        replaced("\"unused_4_7\":[", "\"unused_4_7\":[0,0,0,0,0,0,0,0,0,0,0,0,0,"),
        replaced("\"unused_4_7\":[", "\"unused_4_7\":[1,0,0,0,0.5,"),
        replaced("\"unused_14_23\":[", "\"unused_14_23\":[1,0,0,0,0.5,"),
        replaced("\"unused_14_23\":[", "\"unused_14_23\":[1,0,0,0,0e0,"),
        replaced("\"unused_4_7\":[", "\"unused_4_7\":[0,0,0,0,0 ,"),
        replaced("\"unused_4_7\":[", "\"unused_4_7\":[0,0,0,0,0],\"x\":["),
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[0,0,0,0,0,0,0,0,0,"),
        // ... and such arrays that are no JSON.
        replaced("\"unused_4_7\":[", "\"unused_4_7\":[1,0,0,0,00,"),
        replaced("\"unused_4_7\":[", "\"unused_4_7\":[1,0,0,0,0"),
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[-0-,"),
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[00,"),
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[-,"),
        replaced("\"unused_10_11\":[", "\"unused_10_11\":[1,,"),
        replaced("\"unused_6\":[0]", "\"unused_6\":[0,]"),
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
    std::size_t refused = 0;
    for (std::size_t n = 0; n < 2 * documents.size(); ++n) {
        // Each document without --force, then with it and its tail.
        const std::size_t i = n / 2;
        const bool force = n % 2 == 1;
        model_image quick{}, whole{};
        edit::findings fq, fw;
        std::string tq, tw;
        std::string tail_q = "x", tail_w = "y";
        bool rq = false, rw = false;
        std::string eq = "none", ew = "none";
        try {
            rq = force ? edit::import_document(documents[i], quick, fq, tq, {true, &tail_q})
                       : edit::import_document(documents[i], quick, fq, tq);
        } catch (const std::exception& e) {
            eq = e.what();
        }
        try {
            rw = force ? testkit::import_whole_parse(documents[i], whole, fw, tw, {true, &tail_w})
                       : testkit::import_whole_parse(documents[i], whole, fw, tw);
        } catch (const std::exception& e) {
            ew = e.what();
        }
        EXPECT_EQ(rq, rw) << i;
        EXPECT_EQ(tq, tw) << i;
        EXPECT_EQ(eq, ew) << i;
        EXPECT_EQ(fq.refusals, fw.refusals) << i;
        EXPECT_EQ(fq.notes, fw.notes) << i;
        EXPECT_TRUE(quick == whole) << i;
        if (force) {
            EXPECT_EQ(tail_q, tail_w) << i;
        }
        refused += fq.refusals.empty() ? 0 : 1;
        // The first six: the model, its first wrong members replaced.
        if (i < 6) {
            EXPECT_TRUE(rq && fq.refusals.empty() && fq.notes.empty()) << i;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(quick.data()), quick.size()),
                      testkit::read_file(model_path))
                << i;
        }
    }
    EXPECT_GT(refused, documents.size() / 2);
    // The members no export has: each refused, in the order of the
    // catalogue, the nearest member offered.
    {
        model_image m{};
        edit::findings f;
        std::string trouble;
        EXPECT_TRUE(edit::import_document(strays.dump(), m, f, trouble));
        const std::vector<std::string> expected = {
            "no flag /header/scope/pitch_bitt; did you mean /header/scope/pitch_bit?",
            "no field /header/versio",
            "no member /globals/temperament_idx/lable; did you mean "
            "/globals/temperament_idx/label?",
            "no member /globals/model_name/txt; did you mean /globals/model_name/text?",
            "no member /globals/enc_map/2/x",
            "no field /globals/int_pan; did you mean /sections/K/stops/S/panning/int_pan?",
            "no field /globals/temperament_idz; did you mean /globals/temperament_idx?",
            "no field /sections/1/stops/3/voice/volumez; did you mean "
            "/sections/1/stops/3/voice/volumes?",
            "no member /sections/1/stops/3/numbr; did you mean /sections/1/stops/3/number?",
            "/sections/1/stops/4/voice/pg_0: a member of an orchestra voice, but the voice's "
            "members are those of a PM voice (it has a signature)",
            "no field /sections/1/stops/5/panning/ext_pa; did you mean "
            "/sections/1/stops/5/panning/ext_pan?",
            "no member /sections/1/keybord; did you mean /sections/1/keyboard?",
            "no member /model/a~1b~0c",
            "no member /model/sizee; did you mean /model/size?",
            "no field /temperament_idz",
            "no field /zz"};
        EXPECT_EQ(f.refusals, expected);
        EXPECT_TRUE(m == model_image{});
    }
    // The views that disagree: each one said, in the document's order.
    {
        model_image m{};
        edit::findings f;
        std::string trouble;
        EXPECT_TRUE(edit::import_document(views_alone.dump(), m, f, trouble));
        const std::string model_bytes = testkit::read_file(model_path);
        model_image m_file{};
        std::copy(model_bytes.begin(), model_bytes.end(), m_file.begin());
        const std::string stop = "/sections/1/stops/4";
        const std::string force = "; --force takes the source";
        const std::vector<std::string> expected = {
            "/header/version says 7, but /header/version_word gives " +
                std::to_string(model_version(m_file)) + force,
            "/sections/1/keyboard/enc_map says 3, but /globals/enc_map/1 gives " +
                doc["globals"]["enc_map"][1].dump() + force,
            stop + "/voice_class says \"none such\", but " + stop + "/voice/voice_kind gives " +
                doc["sections"][1]["stops"][4]["voice_class"].dump() + force,
            stop + "/view says 5, but " + stop + "/voice/voice_kind gives " +
                doc["sections"][1]["stops"][4]["view"].dump() + force,
            stop + "/decoded/program says " +
                views["sections"][1]["stops"][4]["decoded"]["program"].dump() + ", but " + stop +
                "/voice gives " + doc["sections"][1]["stops"][4]["decoded"]["program"].dump() +
                force,
            "/sections/7/physical_keyboard says {}, but the section has no physical keyboard "
            "(null)" +
                force};
        EXPECT_EQ(f.refusals, expected);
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

// The import reads a value written as the export writes it at once and
// hands over to its general reading at the first byte that differs: each
// such byte, at each place where a quick reading stands (a value read
// over, a labelled value, a voice's and a stop's members in the export's
// order, a run of zeros, a stop's record bytes), gives what the whole
// parse gives, with --force and without.
TEST(EditImport, TheQuickReadingHandsOverAtTheFirstByteItDoesNotTake) {
    temp_dir dir;
    std::mt19937 random(11);
    ASSERT_EQ(testkit::run_built_program(ORGANDUMP_DEMO_WRITER_PATH, {dir.path()}).status, 0);
    const std::vector<std::string> exports = {
        testkit::run_json_tool({dir.file("demo_organ.bin")}).out,
        testkit::run_json_tool({dir.write_model("m.bin", random_model(random, 40))}).out};
    const std::string nested_31 = std::string(31, '[') + std::string(31, ']');
    const std::string nested_32 = std::string(32, '[') + std::string(32, ']');
    struct edit_case {
        std::string from; // its first place in the export
        std::string to;
    };
    const std::string files = R"("files":{"timbres_dir":null,"map":null})";
    const std::vector<edit_case> cases = {
        // A value read over: what the single pass takes, and each kind of
        // byte it leaves to the general reading, right or wrong.
        {files, R"("files":[1,-0,123456789012345678,true,false,null,{},[[]],{"a":{"b":[]}}])"},
        {files, R"("files":[1234567890123456789,1.5e3,-0.5,"\u00e9\n","é\t"])"},
        {files, R"("files":{ "a" : [ 1 , 2 ] ,
"b" : "x" })"},
        {files, "\"files\":" + nested_31},
        {files, "\"files\":" + nested_32},
        {files, R"("files":[1,2})"},
        {files, R"("files":{"a":1])"},
        {files, R"("files":[01])"},
        {files, R"("files":[-])"},
        {files, R"("files":[1.])"},
        {files, R"("files":[1 2])"},
        {files, R"("files":[1,])"},
        {files, R"("files":{"a":1,})"},
        {files, R"("files":{"a" 1})"},
        {files, R"("files":[tru])"},
        {files, R"("files":[nulll])"},
        {files, "\"files\":[\"a\x01\"]"},
        {files, "\"files\":[\"\xc3(\"]"},
        {files, R"("files":["\ud800"])"},
        {"\"problems\":[", R"("problems":[{"a":"é\u00e9","b":[1e5,-0.5]},)"},
        // A labelled value: blanks, its members given twice or in the
        // other order, a label escaped, another label, no JSON.
        {"{\"value\":", "{ \"value\":"},
        {"{\"value\":", "{\"value\":-0,\"label\":null,\"value\":"},
        {"{\"value\":", "{\"label\":null,\"value\":"},
        {",\"label\":\"", ",\"label\":\"\\u0020"},
        {",\"label\":\"", ",\"label\":\" "},
        {"\"label\":null}", "\"label\":null }"},
        {"\"label\":null}", "\"label\":null,\"x\":1}"},
        {"\"label\":null}", "\"label\":nul}"},
        // A voice's and a stop's members out of the export's order, and
        // a member no export has first.
        {"\"voice\":{\"", "\"voice\":{\"zz\":1,\""},
        {"\"voice\":{\"", "\"voice\":{ \""},
        {"\"panning\":{\"", "\"panning\":{\"ext_pan_to\":[0,0],\""},
        {"\"globals\":{\"", "\"globals\":{\"pitch\":1,\""},
        // Runs of zeros and a record's bytes written otherwise.
        {",0,0,0,0,0,0,0,0,0,0,0,0", ",0,0,0,0,0,0,0,0,0,0,0,00"},
        {",0,0,0,0,0,0,0,0,0,0,0,0", ",0,0,0,0,0,0,0,0,0,0,0,1"},
        {",0,0,0,0,0,0,0,0,0,0,0,0", ",0,0,0,0,0,0,0,0,0,0,0,0 "},
        {",0,0,0,0,0,0,0,0,0,0,0,0", ",0,0,0,0,0,0,0,0,-0,0,0,0"},
        {"\"record_bytes\":[", "\"record_bytes\":[ "},
        {"\"record_bytes\":[", "\"record_bytes\":[256,"},
        {"\"record_bytes\":[", "\"record_bytes\":[00,"},
        {"\"record_bytes\":[", "\"record_bytes\":[1,2],\"record_bytes\":["},
    };
    std::vector<std::size_t> taken(cases.size() + 1, 0);
    for (const std::string& exported : exports) {
        // ... and a label of the same length as the value's but another
        // (its first letter changed).
        const std::string label = ",\"label\":\"";
        const std::size_t first_label = exported.find(label);
        ASSERT_NE(first_label, std::string::npos);
        const char letter = exported[first_label + label.size()];
        std::vector<edit_case> all = cases;
        all.push_back({label + letter, label + (letter == 'Z' ? 'Y' : 'Z')});
        for (std::size_t c = 0; c < all.size(); ++c) {
            const std::size_t at = exported.find(all[c].from);
            if (at == std::string::npos) {
                continue;
            }
            ++taken[c];
            std::string document = exported;
            document.replace(at, all[c].from.size(), all[c].to);
            for (const bool force : {false, true}) {
                model_image quick{}, whole{};
                edit::findings fq, fw;
                std::string tq, tw;
                std::string tail_q = "x", tail_w = "y";
                const bool rq = edit::import_document(document, quick, fq, tq, {force, &tail_q});
                const bool rw =
                    testkit::import_whole_parse(document, whole, fw, tw, {force, &tail_w});
                EXPECT_EQ(rq, rw) << all[c].to;
                EXPECT_EQ(tq, tw) << all[c].to;
                EXPECT_EQ(fq.refusals, fw.refusals) << all[c].to;
                EXPECT_EQ(fq.notes, fw.notes) << all[c].to;
                EXPECT_TRUE(quick == whole) << all[c].to;
                EXPECT_EQ(tail_q, tail_w) << all[c].to;
            }
        }
    }
    // Every case stands in one of the exports at least.
    for (std::size_t c = 0; c < cases.size(); ++c) {
        EXPECT_GT(taken[c], 0u) << cases[c].from;
    }
    EXPECT_EQ(taken[cases.size()], exports.size());
}

TEST(EditImport, RefusalsWarningsAndLimits) {
    temp_dir dir;
    const std::string model = dir.write_model("base.bin", base_model());
    json doc = export_format3(model);
    const std::string out = dir.file("out.bin");

    // A label that disagrees is refused; with --force a warning, the value
    // taken.
    doc["globals"]["temperament_idx"]["label"] = "VALLOTTI";
    auto r = run_edit_tool({"-o", out, "--import", dir.write("doc.json", doc.dump())});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "organdump-edit: /globals/temperament_idx/label says VALLOTTI, but the "
                     "value 2 is WERCKMEISTER III; --force takes the source\n"
                     "organdump-edit: nothing written\n");
    EXPECT_EQ(::access(out.c_str(), F_OK), -1);
    r = run_edit_tool({"--force", "-o", out, "--import", dir.write("doc.json", doc.dump())});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "organdump-edit: /globals/temperament_idx/label says VALLOTTI, ignored: the "
                     "value 2 is WERCKMEISTER III\n");
    EXPECT_EQ(testkit::read_file(out), testkit::read_file(model));
    // Against the model OUT holds, what changed.
    doc["globals"]["temperament_idx"]["label"] = "WERCKMEISTER III";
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

    // The derived members (a label, the bytes of a text and of a voice
    // record, the count of the bytes after the model): checked against what
    // the source members give, never read. One that disagrees is refused,
    // naming both; with --force a warning, the source taken. A source member
    // edited alone draws it too.
    struct disagreement {
        std::string said;   // what the derived member says
        std::string source; // what its source gives
    };
    struct derived_case {
        std::vector<std::pair<std::string, json>> edits; // pointer, new value
        std::vector<disagreement> found;
        std::vector<changed_byte> bytes; // against good, with --force
    };
    const std::string w = "organdump-edit: ";
    const derived_case derived_cases[] = {
        {{{"/sections/1/stops/2/record_bytes/171", 77}},
         {{"/sections/1/stops/2/record_bytes/171 says 77",
           "the byte is 50, from /sections/1/stops/2/voice/volumes/1"}},
         {}},
        {{{"/sections/2/stops/4/record_bytes/0", 6}, {"/sections/2/stops/4/record_bytes/4", 0}},
         {{"/sections/2/stops/4/record_bytes/0 says 6",
           "the byte is 5, from /sections/2/stops/4/voice/pg_0 (and 1 more byte differs)"}},
         {}},
        {{{"/sections/0/stops/0/record_bytes", "x"}},
         {{"/sections/0/stops/0/record_bytes is not an array of the record's 192 bytes",
           "they come from /sections/0/stops/0/voice"}},
         {}},
        {{{"/globals/model_name/bytes/0", 65}},
         {{"/globals/model_name/bytes/0 says 65", "the byte is 0, from /globals/model_name/text"}},
         {}},
        {{{"/globals/model_subname/bytes/3", 1},
          {"/globals/model_subname/bytes/4", 2},
          {"/globals/model_subname/bytes/5", 300}},
         {{"/globals/model_subname/bytes is not an array of the field's 7 bytes",
           "they come from /globals/model_subname/text and /globals/model_subname/after_zero"}},
         {}},
        {{{"/globals/model_subname/bytes/3", 1},
          {"/globals/model_subname/bytes/4", 2},
          {"/globals/model_subname/bytes/5", 3}},
         {{"/globals/model_subname/bytes/3 says 1",
           "the byte is 0, from /globals/model_subname/after_zero/2 (and 2 more bytes differ)"}},
         {}},
        // A label in another case names the same value: no disagreement.
        {{{"/globals/temperament_idx/label", "werckmeister iii"}}, {}, {}},
        {{{"/model/bytes_after_model", 3}},
         {{"/model/bytes_after_model says 3", "/model/after_model holds 0 bytes"}},
         {}},
        // The views of the model's bytes: the version, a section's keyboard
        // views, a stop's class, view and decoded values.
        {{{"/header/version", 7}},
         {{"/header/version says 7", "/header/version_word gives 0"}},
         {}},
        {{{"/sections/1/keyboard/enc_map", 3}},
         {{"/sections/1/keyboard/enc_map says 3",
           "/globals/enc_map/1 gives {\"label\":\"GT/PD\",\"value\":0}"}},
         {}},
        {{{"/sections/7/physical_keyboard", json::object()}},
         {{"/sections/7/physical_keyboard says {}", "the section has no physical keyboard (null)"}},
         {}},
        {{{"/sections/1/stops/2/voice_class", "empty"}, {"/sections/1/stops/2/view", "pm"}},
         {{"/sections/1/stops/2/voice_class says \"empty\"",
           "/sections/1/stops/2/voice/voice_kind gives \"pm\""}},
         {}},
        {{{"/sections/2/stops/4/decoded/program/0", 9}},
         {{"/sections/2/stops/4/decoded/program says [9,0]",
           "/sections/2/stops/4/voice gives [5,0]"}},
         {}},
        // The source edited, its label and record bytes left as they were.
        {{{"/sections/1/stops/2/voice/volumes/1", 100},
          {"/globals/temperament_idx/value", 5},
          {"/sections/1/stops/2/record_bytes/172", 7}},
         {{"/globals/temperament_idx/label says WERCKMEISTER III", "the value 5 is VALLOTTI"},
          {"/sections/1/stops/2/record_bytes/171 says 50",
           "the byte is 100, from /sections/1/stops/2/voice/volumes/1 (and 1 more byte "
           "differs)"}},
         {{record(1, 2) + V::volumes.element_offset(1), 50, 100},
          {L::temperament_idx.offset, 2, 5}}},
    };
    for (const derived_case& c : derived_cases) {
        json edited = doc;
        for (const auto& [pointer, value] : c.edits) {
            edited[json::json_pointer(pointer)] = value;
        }
        std::string refused;
        std::string warned;
        for (const disagreement& d : c.found) {
            refused += w + d.said + ", but " + d.source + "; --force takes the source\n";
            warned += w + d.said + ", ignored: " + d.source + "\n";
        }
        const std::string fresh = dir.file("fresh.bin");
        const std::string document = dir.write("doc.json", edited.dump());
        r = run_edit_tool({"-o", fresh, "--import", document});
        EXPECT_EQ(r.status, c.found.empty() ? 0 : 1) << warned;
        EXPECT_EQ(r.out, "") << warned;
        EXPECT_EQ(r.err, refused + (c.found.empty() ? "" : w + "nothing written\n"));
        EXPECT_EQ(::access(fresh.c_str(), F_OK), c.found.empty() ? 0 : -1) << warned;
        ::unlink(fresh.c_str());
        r = run_edit_tool({"--force", "-o", fresh, "--import", document});
        EXPECT_EQ(r.status, 0) << warned;
        EXPECT_EQ(r.out, "") << warned;
        EXPECT_EQ(r.err, warned);
        EXPECT_EQ(cmp_l(good, testkit::read_file(fresh)), c.bytes) << warned;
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

// The members of every object in the order of their names (as jq -S writes
// them) instead of the export's: the same model, the same messages and the
// same status, for a document that is taken and for documents refused for a
// derived member that disagrees, a member no export has, a value out of
// range or a member missing; with --force too.
TEST(EditImport, AnyMemberOrderGivesTheSameModelAndMessages) {
    temp_dir dir;
    std::mt19937 random(30);
    const std::string model_path = dir.write_model("m.bin", random_model(random, 60));
    const std::string exported = testkit::run_json_tool({model_path}).out;
    const auto edited = [&exported](const std::string& from, const std::string& to) {
        std::string text = exported;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string w = "organdump-edit: ";
    struct order_case {
        std::string text;
        std::string refused; // the first line of standard error without --force
    };
    const order_case cases[] = {
        {exported, ""},
        {edited("\"view\":\"", "\"view\":\"x"), w + "/sections/0/stops/0/view says \"x"},
        {edited("\"keyboard\":{\"trem_depth\":[", "\"keyboard\":{\"trem_depth\":[9,"),
         w + "/sections/0/keyboard/trem_depth says "},
        {edited("\"decoded\":{\"program\":[", "\"decoded\":{\"program\":[7,"),
         w + "/sections/0/stops/0/decoded/program says "},
        {edited("\"globals\":{", "\"globals\":{\"pitchh\":1,"), w + "no field /globals/pitchh"},
        {edited("\"pitch\":", "\"pitch\":9999"), w + "/globals/pitch: 9999"},
        {edited("\"panning\":{", "\"panningg\":{"),
         w + "the document has no member /sections/0/stops/0/panning\n"},
        {edited("\"panning\":{\"", "\"panning\":{\"x\":1,\""),
         w + "no field /sections/0/stops/0/panning/x"},
    };
    const std::string out = dir.file("out.bin");
    for (const order_case& c : cases) {
        const std::string sorted = json::parse(c.text).dump();
        ASSERT_NE(sorted, c.text);
        for (const bool force : {false, true}) {
            std::vector<std::string> args = {"-o", out, "--import"};
            if (force) {
                args.insert(args.begin(), "--force");
            }
            args.push_back(dir.write("doc.json", c.text));
            const auto a = run_edit_tool(args);
            const std::string model_a = testkit::read_file(out);
            ::unlink(out.c_str());
            args.back() = dir.write("doc.json", sorted);
            const auto b = run_edit_tool(args);
            const std::string model_b = testkit::read_file(out);
            ::unlink(out.c_str());
            EXPECT_EQ(a.status, b.status) << c.refused;
            EXPECT_EQ(a.err, b.err) << c.refused;
            EXPECT_EQ(a.out + b.out, "") << c.refused;
            EXPECT_TRUE(model_a == model_b) << c.refused;
            if (!force) {
                EXPECT_EQ(a.status, c.refused.empty() ? 0 : 1) << c.refused;
                EXPECT_EQ(a.err.substr(0, c.refused.size()), c.refused);
                EXPECT_EQ(model_a.empty(), !c.refused.empty()) << c.refused;
            }
        }
    }
}

// A document that is not JSON is named by the byte where its reading
// stops, counted from 1: the byte that makes it wrong, the size + 1 when it
// ends too soon, the last byte of a token where none of its kind may stand.
// Nothing is written, and the status is 2.
TEST(EditImport, ABadDocumentIsNamedByTheByteWhereItGoesWrong) {
    temp_dir dir;
    const std::string out = dir.file("out.bin");
    // The value of member x starts at byte 25.
    const std::string p = R"({"organdump_json":3,"x":)";
    struct bad_document {
        std::string text;
        std::string why; // "at byte N", or the depth
    };
    const std::string deep = p + std::string(32, '[') + std::string(32, ']') + "}";
    const bad_document cases[] = {
        // Cut short: the end is the byte after the last.
        {"", "at byte 1"},
        {p + R"("ab)", "at byte 28"},
        {p + "1", "at byte 26"},
        {p + "tru", "at byte 28"},
        {p + "\"\xe2\x82", "at byte 28"},
        // Escapes: the byte that no escape may hold.
        {p + R"("a\q"})", "at byte 28"},
        {p + R"("\u12G4"})", "at byte 30"},
        {p + R"("\udc00"})", "at byte 31"},       // a second half alone
        {p + R"("\ud800\u0041"})", "at byte 37"}, // a first half without its second
        // UTF-8: the first byte that no character can hold.
        {p + "\"a\xff\"}", "at byte 27"},            // no character starts so
        {p + "\"\xc3(\"}", "at byte 27"},            // a continuation missing
        {p + "\"\xe0\x80\x80\"}", "at byte 27"},     // an overlong form
        {p + "\"\xed\xa0\x80\"}", "at byte 27"},     // a surrogate
        {p + "\"\xf4\x90\x80\x80\"}", "at byte 27"}, // past U+10FFFF
        {p + "\"\xf0\x9f\x98\"}", "at byte 29"},     // cut before the quote
        {"\xef\xbb{}", "at byte 3"},                 // a byte order mark cut
        // Numbers: the byte after the sign, the point or the exponent.
        {p + "-}", "at byte 26"},
        {p + "1.}", "at byte 27"},
        {p + "1e+}", "at byte 28"},
        {p + "1e400}", "at byte 29"}, // too large: its last digit
        // A token where none of its kind may stand: its last byte.
        {"{1:2}", "at byte 2"},
        {R"({"a" 1})", "at byte 6"},
        {"[1,]", "at byte 4"},
        // Something after the document.
        {R"({"organdump_json":3} x)", "at byte 22"},
        {R"({"organdump_json":3}{})", "at byte 21"},
        // A NUL byte, in a string, in place of a value, and after the
        // document: each its own byte.
        {p + std::string("\"a\0b\"}", 6), "at byte 27"},
        {p + std::string("\0}", 2), "at byte 25"},
        {std::string("{\"organdump_json\":3}\0", 21), "at byte 21"},
        // Nested too deep: 33 levels with the document's own.
        {deep, "deep"},
    };
    for (const bad_document& c : cases) {
        const std::string path = dir.write("doc.json", c.text);
        const auto r = run_edit_tool({"-o", out, "--import", path});
        EXPECT_EQ(r.status, 2) << c.why;
        EXPECT_EQ(r.out, "") << c.why;
        EXPECT_EQ(r.err,
                  "organdump-edit: cannot read " + path + ": " +
                      (c.why == "deep" ? std::string("the document nests deeper than 32 levels")
                                       : "not a JSON document (" + c.why + ")") +
                      "\n");
        EXPECT_EQ(::access(out.c_str(), F_OK), -1) << c.why;
    }
}

// The whole file comes back: export then import gives the bytes after the
// model too, from a file and from a pipe, compact and indented. The model
// read is bounded as the bytes it keeps after the model are.
TEST(EditImport, ExportThenImportGivesTheWholeFileBack) {
    temp_dir dir;
    const std::string full = testkit::read_file(dir.write_model("base.bin", base_model()));
    std::string every_byte;
    for (int b = 0; b < 256; ++b) {
        every_byte.push_back(static_cast<char>(b));
    }
    const std::string out = dir.file("out.bin");
    for (const std::string& tail : {std::string("TAIL"), every_byte, std::string(1, '\0')}) {
        const std::string model = dir.write("long.bin", full + tail);
        for (const bool pretty : {false, true}) {
            const auto exported =
                testkit::run_json_tool(pretty ? std::vector<std::string>{"--pretty", model}
                                              : std::vector<std::string>{model});
            EXPECT_EQ(exported.status, 0);
            EXPECT_EQ(exported.err, "organdump-json: " + model + ": " +
                                        std::to_string(tail.size()) +
                                        " bytes after the model's 56616 are not interpreted; "
                                        "/model/after_model holds them\n");
            run_options piped;
            piped.stdin_pieces = {exported.out};
            const auto r = run_edit_tool({"-o", out, "--import", "-"}, piped);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out + r.err, "");
            EXPECT_TRUE(testkit::read_file(out) == full + tail) << tail.size();
            ::unlink(out.c_str());
        }
    }

    // As many bytes after the model as are kept: edited, and kept; one
    // more, and a device that never ends: not read past the bound.
    const std::string kept(edit::tail_limit, 'k');
    const std::string most = dir.write("most.bin", full + kept);
    auto r = run_edit_tool({"-q", "-o", out, most, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected = full + kept;
    expected[L::pitch.offset] = 1;
    EXPECT_TRUE(testkit::read_file(out) == expected);
    ::unlink(out.c_str());
    const std::string more = dir.write("more.bin", full + kept + "k");
    for (const std::string& model : {more, std::string("/dev/zero")}) {
        r = run_edit_tool({"-o", out, model, "/globals/pitch=1"});
        EXPECT_EQ(r.status, 2) << model;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "organdump-edit: cannot edit " + model +
                             ": it holds more than 1048576 bytes after the model's 56616, the "
                             "most that are kept\n");
        EXPECT_EQ(::access(out.c_str(), F_OK), -1);
    }
    // A document that carries more than are kept, or does not carry them.
    json doc = export_format3(dir.file("base.bin"));
    doc["model"]["after_model"] = std::vector<int>(edit::tail_limit + 1, 1);
    doc["model"]["bytes_after_model"] = edit::tail_limit + 1;
    r = run_edit_tool({"-o", out, "--import", dir.write("doc.json", doc.dump())});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "organdump-edit: /model/after_model: 1048577 bytes; at most 1048576 are "
                     "written after a model\norgandump-edit: nothing written\n");
    const auto far = testkit::run_json_tool({more});
    EXPECT_EQ(json::parse(far.out)["model"]["after_model"], nullptr);
    const std::string not_carried = dir.write("far.json", far.out);
    r = run_edit_tool({"-o", out, "--import", not_carried});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "organdump-edit: the document does not carry the 1048577 bytes after the "
                     "model (/model/after_model is null); --force writes the model without "
                     "them\norgandump-edit: nothing written\n");
    EXPECT_EQ(::access(out.c_str(), F_OK), -1);
    r = run_edit_tool({"--force", "-o", out, "--import", not_carried});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "organdump-edit: the document does not carry the 1048577 bytes after the "
                     "model (/model/after_model is null); the model is written without them\n");
    EXPECT_TRUE(testkit::read_file(out) == full);
}

// No edit is dropped in silence: a member no export has, a selected
// document, a labelled value given by its label or its value alone; and
// the document's untrusted texts in the messages' form.
TEST(EditImport, NoMemberIsIgnoredAndNoTextReachesTheTerminalRaw) {
    temp_dir dir;
    const std::string model = dir.write_model("base.bin", base_model());
    const json doc = export_format3(model);
    const std::string out = dir.file("out.bin");
    const std::string p = "organdump-edit: ";
    struct refused_case {
        std::vector<std::pair<std::string, json>> edits; // pointer, new value
        std::string err;                                 // before "nothing written"
    };
    const refused_case refused[] = {
        {{{"/globals/temperament_idz", 5}},
         p + "no field /globals/temperament_idz; did you mean /globals/temperament_idx?\n"},
        {{{"/sections/0/stops/0/voice/volumez", json::array()}},
         p + "no field /sections/0/stops/0/voice/volumez; did you mean "
             "/sections/0/stops/0/voice/volumes?\n"},
        {{{"/selected", json::array({"/globals/pitch"})}},
         p + "the document is a selection (/selected names its members): a model is built from "
             "a whole export\n"},
        {{{"/globals/temperament_idx/label", "\x1b]0;PWN\x07"}},
         p + "/globals/temperament_idx/label says \\x1B]0;PWN\\x07, but the value 2 is "
             "WERCKMEISTER III; --force takes the source\n"},
        {{{"/globals/temperament_idx", json::parse(R"({"label": "\u009b2J\u202e"})")}},
         p + "/globals/temperament_idx/label: \"\\xC2\\x9B2J\\xE2\\x80\\xAE\" is no label "
             "of the field; its table holds 0 EQUAL, 1 KIRNBERGER II, 2 WERCKMEISTER III, 3 "
             "PYTHAGOREAN, 4 MEANTONE 3#, 5 VALLOTTI, 6 CHAUMONT, 7 KELLNER 1975, 8 KIRNBERGER "
             "III, 9 WERCKMEISTER IV, 10 WERCKMEISTER V, 11 SILBERMANN, 12 MEANTONE 3b, 13 "
             "MEANTONE PUREm3rd, 14 ZARLINO, 15 SAUVER 1, 16 SAUVER 2, 17 BARCA, 18 NEIDHARDT "
             "II, 19 CUSTOM 1, 20 CUSTOM 2, 21 CUSTOM 3, 22 CUSTOM 4\n"},
        {{{"/globals/pitch", "\u202e\u0007"}},
         p + "/globals/pitch: expected a number, not \"\\xE2\\x80\\xAE\\\\u0007\"\n"},
        {{{"/globals/\x1b[2J", 1}}, p + "no field /globals/\\x1B[2J\n"},
    };
    for (const refused_case& c : refused) {
        json edited = doc;
        for (const auto& [pointer, value] : c.edits) {
            edited[json::json_pointer(pointer)] = value;
        }
        const auto r = run_edit_tool({"-o", out, "--import", dir.write("doc.json", edited.dump())});
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err + p + "nothing written\n");
        EXPECT_EQ(::access(out.c_str(), F_OK), -1) << c.err;
    }
    // Either member of a labelled value alone sets it; a label in another
    // case, with blanks around it, too.
    for (const json& value :
         {json::parse(R"({"label": "VALLOTTI"})"), json::parse(R"({"value": 5})"),
          json::parse(R"({"label": " vallotti"})"), json("Vallotti "), json(" 5")}) {
        json edited = doc;
        edited["globals"]["temperament_idx"] = value;
        const auto r = run_edit_tool({"-o", out, "--import", dir.write("doc.json", edited.dump())});
        EXPECT_EQ(r.status, 0) << value;
        EXPECT_EQ(r.err, "") << value;
        std::string expected = testkit::read_file(model);
        expected[L::temperament_idx.offset] = 5;
        EXPECT_TRUE(testkit::read_file(out) == expected) << value;
        ::unlink(out.c_str());
    }
}

} // namespace
} // namespace organdump
