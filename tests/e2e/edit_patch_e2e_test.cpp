// organdump-edit --patch and the form of many models (-e, --patch): a
// patch that cannot be applied is refused with one message before any model
// is read, each with its status; a model of another value at a tested
// member is refused naming the member, the value expected and the value
// found with their meanings, and is left as it was, while the other models
// of the run are written; a model that already holds the new values is no
// conflict; each model has its line on standard error.
#include "kit/testkit.hpp"
#include "model/decode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_edit_tool;
using testkit::temp_dir;
namespace L = layout;
namespace V = layout::voice;

// Expected standard error text below is built by putting this prefix before each message, since
// whole lines are compared and not parts of them.
const std::string p = "organdump-edit: ";

// The starting point for each test. Pitch 100 and temperament_idx 2 are the very values that the
// test operations in two_changes expect, so a change here must be made there too, and in the
// expected messages that quote them.
model_image base_model() {
    model_builder m;
    m.set(L::temperament_idx, 2);
    m.set(L::pitch, 100);
    m.set_voice(1, 2, V::id_num, 1).set_voice<1>(1, 2, V::volumes, 50);
    return m.image;
}

// temperament_idx 2 -> 5, pitch 100 -> 3, as organdump-diff --patch writes them.
const std::string two_changes =
    "[\n"
    "{\"op\":\"test\",\"path\":\"/globals/pitch\",\"value\":100},\n"
    "{\"op\":\"replace\",\"path\":\"/globals/pitch\",\"value\":3},\n"
    "{\"op\":\"test\",\"path\":\"/globals/temperament_idx\",\"value\":{\"value\":2,\"label\":"
    "\"WERCKMEISTER III\"}},\n"
    "{\"op\":\"replace\",\"path\":\"/globals/temperament_idx\",\"value\":{\"value\":5,\"label\":"
    "\"VALLOTTI\"}}\n"
    "]\n";

// One refusal: the patch text, the exit status and the message. The message begins at "cannot" and
// has the bare name patch.json in it, which the loop swaps for the real path before comparing.
struct bad_patch_case {
    // Written to the file as it stands and not checked first, so it may be cut short or not be
    // JSON.
    std::string patch;
    // 2 when the text cannot be parsed as JSON, 1 when it parses but its operations cannot be
    // applied.
    int status;
    std::string err; // after "organdump-edit: cannot ... PATCH: "
};

TEST(EditPatch, AWrongPatchIsRefusedBeforeAnyModel) {
    const bad_patch_case cases[] = {
        {"[{\"op\":\"test\"", 2,
         "cannot read patch.json: the patch is not a JSON document (at byte 14)"},
        {"{\"op\":\"test\"}", 1,
         "cannot apply patch.json: the patch is not a JSON array of operations"},
        {"[3]", 1, "cannot apply patch.json: operation 1 is not an object with op and path"},
        {"[{\"path\":\"/globals/pitch\",\"value\":1}]", 1,
         "cannot apply patch.json: operation 1 has no member op"},
        {"[{\"op\":\"add\",\"path\":\"/globals/pitch\",\"value\":1}]", 1,
         "cannot apply patch.json: operation 1 is \"add\": a patch of a model holds only test and "
         "replace operations (its members are all there, always)"},
        {"[{\"op\":\"test\",\"path\":\"/globals/pitch\",\"value\":100},"
         "{\"op\":\"remove\",\"path\":\"/globals/pitch\"}]",
         1,
         "cannot apply patch.json: operation 2 is \"remove\": a patch of a model holds only test "
         "and replace operations (its members are all there, always)"},
        {"[{\"op\":\"frobnicate\",\"path\":\"/globals/pitch\",\"value\":1}]", 1,
         "cannot apply patch.json: operation 1: no operation \"frobnicate\"; a patch of a model "
         "holds test and replace operations"},
        {"[{\"op\":\"replace\",\"value\":1}]", 1,
         "cannot apply patch.json: operation 1 (replace) has no member path"},
        {"[{\"op\":\"replace\",\"path\":\"/globals/pitch\"}]", 1,
         "cannot apply patch.json: operation 1 (replace \"/globals/pitch\") has no member value"},
        {"[{\"op\":\"replace\",\"path\":\"/globals/temperament\",\"value\":1}]", 1,
         "cannot apply patch.json: operation 1: no field /globals/temperament; did you mean "
         "/globals/temperament_idx?"},
        {"[{\"op\":\"replace\",\"path\":\"/globals/pitch\",\"value\":40000}]", 1,
         "cannot apply patch.json: operation 1: /globals/pitch: 40000 is outside a signed 16-bit "
         "number (-32768 to 32767)"},
        {"[{\"op\":\"replace\",\"path\":\"/globals/pitch\",\"value\":\"high\"}]", 1,
         "cannot apply patch.json: operation 1: /globals/pitch: expected a number, not \"high\""},
        {"[{\"op\":\"replace\",\"path\":\"/globals/temperament_idx\",\"value\":{\"value\":5,"
         "\"label\":\"EQUAL\"}}]",
         1,
         "cannot apply patch.json: operation 1: /globals/temperament_idx/label says EQUAL, "
         "but the value 5 is VALLOTTI"},
        {"[{\"op\":\"replace\",\"path\":\"/globals/model_name\",\"value\":{\"text\":\"Organ\","
         "\"after_zero\":null,\"bytes\":[79,0,0,0,0,0,0,0,0,0,0,0,0]}}]",
         1,
         "cannot apply patch.json: operation 1: /globals/model_name/bytes/1 says 0, but the byte "
         "is 114, from /globals/model_name/text (and 3 more bytes differ)"},
        {"[{\"op\":\"replace\",\"path\":\"/sections/1/stops/2/record_bytes/3\",\"value\":1}]", 1,
         "cannot apply patch.json: operation 1: /sections/1/stops/2/record_bytes/3 is derived "
         "from /sections/1/stops/2/voice, which the patch does not replace"},
        {"[{\"op\":\"replace\",\"path\":\"/globals/model_name/text\",\"value\":5}]", 1,
         "cannot apply patch.json: operation 1: /globals/model_name/text: expected a string"},
        {"[{\"op\":\"replace\",\"path\":\"/globals/model_name/text\",\"value\":"
         "\"12345678901234\"}]",
         1,
         "cannot apply patch.json: operation 1: /globals/model_name: the text is 14 bytes; the "
         "field holds 13 (12 and the terminating zero)"},
        {"[{\"op\":\"test\",\"path\":\"/sections/1/keyboard/enc_map\",\"value\":1}]", 1,
         "cannot apply patch.json: operation 1: a test of the derived member "
         "\"/sections/1/keyboard/enc_map\"; test its source /globals/enc_map/1"},
        {"[{\"op\":\"replace\",\"path\":\"/model/sha256\",\"value\":\"00\"}]", 1,
         "cannot apply patch.json: operation 1: /model/sha256 is not part of the model"},
        // A hostile path stays escaped.
        {"[{\"op\":\"replace\",\"path\":\"/globals/\\u001b[2Jx\",\"value\":1}]", 1,
         "cannot apply patch.json: operation 1: no field /globals/\\x1B[2Jx"},
        {"[{\"op\":\"replace\",\"path\":\"/sections/1/stops/2/record_bytes/"
         "\\u009b1m\",\"value\":1}]",
         1,
         "cannot apply patch.json: operation 1: /sections/1/stops/2/record_bytes/\\xC2\\x9B1m is "
         "derived from /sections/1/stops/2/voice, which the patch does not replace"},
    };
    temp_dir dir;
    // The model is good and is shared by the whole table, so a refusal can only come from the
    // patch, and a write in one case would also spoil the cases after it.
    const std::string model = dir.write_model("organ.bin", base_model());
    const std::string before = testkit::read_file(model);
    for (const bad_patch_case& c : cases) {
        // The same file name is used on each turn, so the file holds only the patch of the current
        // case.
        const std::string patch = dir.write("patch.json", c.patch);
        const auto r = run_edit_tool({"--patch", patch, "--in-place", model});
        EXPECT_EQ(r.status, c.status) << c.patch;
        EXPECT_EQ(r.out, "");
        // The patch is named as the command line gives it.
        std::string err = c.err;
        // The 10 is the length of "patch.json". A new case must have that name in its message:
        // without it find returns npos and replace throws std::out_of_range, which ends the test
        // at that case.
        err.replace(err.find("patch.json"), 10, patch);
        // The whole of standard error is compared, so a second message or a usage text after the
        // first would fail the case.
        EXPECT_EQ(r.err, p + err + "\n") << c.patch;
        EXPECT_EQ(testkit::read_file(model), before);
    }
}

// The steps share files and build on each other: the pitch bytes checked late in the test are
// those left by earlier runs, so the order of the runs matters.
TEST(EditPatch, ManyModelsEachOnItsOwn) {
    temp_dir dir;
    model_image other = base_model();
    // 98 is not the 100 that the patch tests for, while temperament_idx still matches. One failed
    // test must therefore hold back the whole model.
    put(other, L::pitch, static_cast<std::int16_t>(98));
    model_image done = base_model();
    put(done, L::pitch, static_cast<std::int16_t>(3));
    put(done, L::temperament_idx, static_cast<std::int8_t>(5));
    const std::string a = dir.write_model("a.bin", base_model());
    const std::string b = dir.write_model("b.bin", other);
    const std::string c = dir.write_model("c.bin", done);
    const std::string b_before = testkit::read_file(b);
    const std::string patch = dir.write("patch.json", two_changes);

    // The model to be refused stands in the middle, so the line for c shows that the run goes on
    // after a refusal.
    const auto r = run_edit_tool({"--patch", patch, "--in-place", a, b, c});
    // One refused model sets the status for the whole run, although two others were written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Two fields change by one byte each: pitch goes from 0x0064 to 0x0003, where only the low
    // byte differs, and temperament_idx is a single byte. In c the tests find 3 and 5 instead of
    // 100 and 2, but these equal the replacement values, so it counts as unchanged and not as a
    // conflict.
    EXPECT_EQ(r.err, p + a +
                         ": written: fields 2, sections 1, unnamed bytes 0, differing bytes 2\n" +
                         p + b +
                         ": /globals/pitch: the patch expects 100 (442.55 Hz), the model holds 98 "
                         "(442.50 Hz)\n" +
                         p + b + ": nothing written\n" + p + c + ": written, unchanged\n");
    // c was built with the new values directly, so equal files show that the patch changed those
    // fields in a and nothing else.
    EXPECT_EQ(testkit::read_file(a), testkit::read_file(c));
    EXPECT_EQ(testkit::read_file(b), b_before);

    // -q keeps the refusals only; -e edits every model alike.
    const auto q = run_edit_tool(
        {"-q", "-e", "/globals/pitch=7", "-e", "/globals/enc_map/1=OFF", "--in-place", a, b, c});
    // The -e edits carry no expected value, so b, which the patch refused, is now written like the
    // others and the status is 0.
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.out, "");
    EXPECT_EQ(q.err, "");
    for (const std::string& m : {a, b, c}) {
        const std::string bytes = testkit::read_file(m);
        // The low byte of pitch comes first, so a value below 256 can be read from the one byte at
        // the field's offset. The cast keeps a char that may be signed out of the comparison.
        EXPECT_EQ(static_cast<unsigned char>(bytes[L::pitch.offset]), 7u) << m;
    }

    // One model with -o: what changed on standard output, as today, and
    // its line.
    const std::string out = dir.file("out.bin");
    // A fresh model is needed here, because a, b and c no longer hold the values that the patch
    // tests for.
    const auto one =
        run_edit_tool({"--patch", patch, "-o", out, dir.write_model("d.bin", base_model())});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out, "pitch: 100 (442.55 Hz) -> 3 (440.08 Hz)\n"
                       "temperament_idx: 2 (WERCKMEISTER III) -> 5 (VALLOTTI)\n"
                       "Summary: fields 2, sections 1, unnamed bytes 0, differing bytes 2\n");
    // The line names the model that was read, d.bin, and not the file given to -o.
    EXPECT_EQ(one.err, p + dir.file("d.bin") +
                           ": written: fields 2, sections 1, unnamed bytes 0, differing bytes 2\n");

    // A model of two names (a hard link) is refused as the writer refuses
    // it, and the others are written.
    const std::string linked = dir.file("linked.bin");
    // Gives the file of b a second name, so its link count is 2. The checks below mean nothing
    // without the link, hence ASSERT, which stops the test here.
    ASSERT_EQ(::link(b.c_str(), linked.c_str()), 0);
    const auto hard = run_edit_tool({"-q", "-e", "/globals/pitch=8", "--in-place", a, linked});
    EXPECT_EQ(hard.status, 1);
    EXPECT_EQ(hard.err, p + "cannot write " + linked +
                            ": the file has 2 names (hard links), and a new file would part it "
                            "from the others; --force replaces this name alone\n");
    EXPECT_EQ(static_cast<unsigned char>(testkit::read_file(a)[L::pitch.offset]), 8u);
    // Still the 7 from the -e run above, as the refused edit to 8 did not reach the file.
    EXPECT_EQ(static_cast<unsigned char>(testkit::read_file(linked)[L::pitch.offset]), 7u);
    // Leaves b with one name again.
    ASSERT_EQ(::unlink(linked.c_str()), 0);

    // A model that cannot be read is trouble, and the others are written.
    const auto missing =
        run_edit_tool({"-q", "-e", "/globals/pitch=9", "--in-place", dir.file("none.bin"), a});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              p + "cannot open " + dir.file("none.bin") + ": No such file or directory\n");
    EXPECT_EQ(static_cast<unsigned char>(testkit::read_file(a)[L::pitch.offset]), 9u);
}

// Each command line is wrong in its options or its count of models, while the patch and the model
// it names are good.
TEST(EditPatch, WrongCommandLines) {
    temp_dir dir;
    const std::string a = dir.write_model("a.bin", base_model());
    const std::string patch = dir.write("patch.json", two_changes);
    // Each entry pairs the arguments with the problem expected on the first line. Naming a twice
    // is enough to count as several models for -o.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--patch", patch, "-o", dir.file("o.bin"), a, a},
         "-o writes one model; --in-place edits several"},
        {{"--patch", patch, "-e", "/globals/pitch=1", "--in-place", a},
         "-e and --patch exclude each other"},
        {{"--patch", patch, "--in-place"}, "a model file is needed"},
        {{"--patch", patch, "-o", dir.file("o.bin"), "--import", a},
         "--import takes no -e, no -f and no --patch"},
    };
    for (const auto& [args, problem] : cases) {
        const auto r = run_edit_tool(args);
        EXPECT_EQ(r.status, 2) << problem;
        // Only the first line is compared, so more text may follow it. Without a newline find
        // gives npos, adding 1 wraps to 0, and the empty string fails the comparison.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), p + problem + "\n");
    }
}

} // namespace
} // namespace organdump
