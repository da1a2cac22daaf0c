// The companion programs' front door, alike in organdump-json,
// organdump-diff and organdump-html: help, version, wrong command lines,
// option forms, "--", "-" as standard input, and the status of a run that
// runs out of memory or of file descriptors.
#include "kit/map_text.hpp"
#include "kit/testkit.hpp"

#include "project_version.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_result;
using testkit::stop_line;
using testkit::temp_dir;
using testkit::timbre_line;

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ in a build with -fsanitize=address. The constant tells how this
// test program itself was built, and the out-of-memory test is skipped when it is true.
constexpr bool built_with_address_sanitizer = true;
#else
constexpr bool built_with_address_sanitizer = false;
#endif

// Follows the first line of --version, which the test puts together from the companion's name and
// project_version. The output is compared whole, so one changed word or a lost final newline here
// fails the test for all three programs.
const std::string version_tail = "Copyright (c) 2026 the organdump authors\n"
                                 "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                 "This is free software: you are free to change and redistribute "
                                 "it.\n"
                                 "There is NO WARRANTY, to the extent permitted by law.\n";
// Closes each help text in companions(). That table is built on the first call, which comes from
// inside a test, so this string is already constructed when the table copies it.
const std::string report_bugs = "Report bugs to: organdump-bugs@organdump.invalid\n";

// What the tests need to know to treat the three programs in one loop. The rows in companions()
// fill the members by position, so a new member or a changed order has to be followed there; the
// three ints at the end would change places without a compiler error.
struct companion {
    std::string name;
    const std::string& path;
    // Ends in a newline. A wrong command line prints it between the problem and the "Try" line,
    // and --help prints it directly before the help with nothing between them.
    std::string usage; // the whole usage line
    std::string help;  // the whole help
    // 1 for organdump-json and organdump-html, 2 for organdump-diff. It sets how often models()
    // repeats a path and which wording the message for a missing operand has.
    int models;        // model operands
    // The status of a wrong command line, 2 in all three rows.
    int usage_status;
    // The status when a run fails on its input or its resources. It is 1 for organdump-json and
    // organdump-html but 2 for organdump-diff, where 1 already says that the models differ.
    int trouble_status;
};

// The order of the rows matters: tests take organdump-json as [0], organdump-diff as [1] and
// organdump-html as [2]. The table is a static that is never changed after its first use, so
// references and pointers to its rows stay valid for the whole test run.
const std::vector<companion>& companions() {
    static const std::vector<companion> all = {
        {"organdump-json", testkit::json_tool_path(),
         "Usage: organdump-json [--pretty] [--select POINTER]... <raw organ model file>\n"
         "                      [<timbres bin directory> <timbre map file>]\n"
         "  or:  organdump-json --lines [--select POINTER]... [--timbres DIR --map FILE]\n"
         "                      MODEL...\n"
         "  or:  organdump-json --layout | --schema [--pretty]\n"
         "  or:  organdump-json --flat <raw organ model file>\n",
         "Writes everything an organ model file holds as one JSON document on standard\n"
         "output: its provenance (size and SHA-256 of the file), the header, every\n"
         "global setting, the voice record and panning of all 8 x 32 stops, the bytes\n"
         "no field interprets, and with a timbre map its section and stop names,\n"
         "alternatives and messages. A model file named - is read from standard input.\n"
         "\n"
         "      --pretty            indent the document by two spaces\n"
         "      --lines             one compact document a line for each MODEL\n"
         "                          (JSON Lines), each with its provenance\n"
         "      --select <POINTER>  keep only the member at this JSON pointer\n"
         "                          (and the provenance); up to 64 times\n"
         "      --timbres <DIR>     the timbres bin directory of --map's map\n"
         "      --map <FILE>        the timbre map file, read once for every model\n"
         "      --layout            write where every source member's bytes lie\n"
         "      --schema            write the JSON Schema of the document\n"
         "      --flat              write every source member of the model one a line,\n"
         "                          POINTER=VALUE, as organdump-edit -f reads it\n"
         "  -h, --help              show this help and exit\n"
         "      --version           show the version and exit\n"
         "\n"
         "Exit status: 0 success, 1 a model or the map cannot be read, 2 wrong\n"
         "command line. See organdump-json(1).\n" +
             report_bugs,
         1, 2, 1},
        {"organdump-diff", testkit::diff_tool_path(),
         "Usage: organdump-diff [options] <model A> <model B>\n"
         "                      [<timbres bin directory> <timbre map file>]\n",
         "Names every field that differs between two organ model files, one line each in\n"
         "file order, a stop's lines together under its heading, then a summary line.\n"
         "With a timbre map the sections and stops are named from it; the map only\n"
         "names, it is never compared. One of the two model files may be -, standard\n"
         "input. Only the first 56616 bytes of each file are compared; bytes after them\n"
         "draw a warning and a note in the summary.\n"
         "\n"
         "  -q, --brief          say only whether the models differ\n"
         "      --json           print the differences as one JSON document\n"
         "      --ignore-unused  leave out the bytes that no field interprets\n"
         "      --pretty         indent the JSON document (with --json)\n"
         "  -s, --silent         print nothing, only the exit status says\n"
         "      --patch          print the differences as a JSON Patch (RFC 6902)\n"
         "                       that turns organdump-json's export of A into\n"
         "                       one of B (organdump-edit --patch applies it)\n"
         "  -h, --help           show this help and exit\n"
         "      --version        show the version and exit\n"
         "\n"
         "Exit status: 0 if the models are identical, 1 if they differ, 2 on trouble.\n" +
             report_bugs,
         2, 2, 2},
        {"organdump-html", testkit::html_tool_path(),
         "Usage: organdump-html [--compare <old model>] <raw organ model file>\n"
         "                      [<timbres bin directory> <timbre map file>]\n",
         "Writes one self-contained HTML page of an organ model on standard output: the\n"
         "model, the values that its tables cannot name, the stop grid, and the settings\n"
         "(temperaments, tremulants, wind, keyboards, MIDI, volumes, reverb, outputs,\n"
         "console options) with the meaning of each value beside its stored number.\n"
         "With --compare OLD it lists the changes from OLD to this model, as\n"
         "organdump-diff OLD MODEL does. One of the model files may be -, standard input.\n"
         "\n"
         "      --compare <old model>  list the changes from the old model to this one and\n"
         "                             mark every stop and value they touch\n"
         "  -h, --help                 show this help and exit\n"
         "      --version              show the version and exit\n"
         "\n"
         "With a timbre map the stops are named from it. Exit status: 0 the page was\n"
         "written, 1 a model or the map could not be read, 2 a wrong command line.\n" +
             report_bugs,
         1, 2, 1},
    };
    return all;
}

// Picks the kit's runner by the name in the row. A name other than the first two falls through to
// the organdump-html runner, so a fourth program needs a branch of its own here.
run_result run(const companion& c, const std::vector<std::string>& args,
               const testkit::run_options& options = {}) {
    // The emulator and checker in front, as the kit's runners put them.
    if (c.name == "organdump-json") {
        return testkit::run_json_tool(args, options);
    }
    if (c.name == "organdump-diff") {
        return testkit::run_diff_tool(args, options);
    }
    return testkit::run_html_tool(args, options);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own directory and two
// freshly written models, and files that one test adds are not seen by the next.
class FrontDoor : public testing::Test {
protected:
    // Declared before the two paths because their initialisers write into it. Members are built in
    // the order of declaration, so moving it below them would use it before it exists.
    temp_dir dir;
    std::string model =
        dir.write_model("organ.bin", model_builder{}.set_text(layout::model_name, "Door").image);
    // Differs from the first model in its name alone, which is enough for organdump-diff to report
    // a difference and exit with 1.
    std::string other =
        dir.write_model("other.bin", model_builder{}.set_text(layout::model_name, "Other").image);

    // The models a run of c takes: this model once, or twice for the diff.
    std::vector<std::string> models(const companion& c, const std::string& m) const {
        // Giving organdump-diff the same path twice makes it compare a model with itself, so a
        // good run ends with status 0 in all three programs and the loops need no special case for
        // it.
        return std::vector<std::string>(static_cast<std::size_t>(c.models), m);
    }
};

// Runs each command line through each companion and compares standard output, standard error and
// status in full. The cases hold only what the three programs share; the options of a single
// program are tried in OptionFormsOfEachProgram.
TEST_F(FrontDoor, HelpVersionAndWrongCommandLinesAlikeInEveryCompanion) {
    struct door_case {
        const char* what;
        std::vector<std::string> args; // "@model" stands for the model file
        enum { help, version, wrong } answer;
        // The message without the program's name and the newline. "@missing" stands for the one
        // message that depends on how many models the program takes.
        std::string problem; // for wrong
    };
    // The cases also fix which answer wins. Model, "x", --help would lack a map file, yet the help
    // is shown; --help, --bogus is refused, so the options after --help are still looked at. After
    // "--" five operands follow, because organdump-diff accepts up to four (two models, directory,
    // map) and the other two up to three, so five is too many for each of them.
    const door_case cases[] = {
        {"-h", {"-h"}, door_case::help, ""},
        {"--help", {"--help"}, door_case::help, ""},
        {"--help after the operands", {"@model", "x", "--help"}, door_case::help, ""},
        {"--help wins over --version", {"--version", "--help"}, door_case::help, ""},
        {"--version", {"--version"}, door_case::version, ""},
        {"--version after a model", {"@model", "--version"}, door_case::version, ""},
        {"unknown long option", {"--bogus", "@model"}, door_case::wrong, "unknown option --bogus"},
        {"unknown long option with a value",
         {"--bogus=1", "@model"},
         door_case::wrong,
         "unknown option --bogus"},
        {"unknown short option", {"-Z", "@model"}, door_case::wrong, "unknown option -Z"},
        {"unknown option after --help",
         {"--help", "--bogus"},
         door_case::wrong,
         "unknown option --bogus"},
        {"abbreviated option", {"--hel"}, door_case::wrong, "unknown option --hel"},
        {"a value for --help", {"--help=yes"}, door_case::wrong, "option --help takes no argument"},
        {"a value for --version",
         {"--version=2"},
         door_case::wrong,
         "option --version takes no argument"},
        {"no operand", {}, door_case::wrong, "@missing"},
        {"a map without its directory",
         {"@model", "dir"},
         door_case::wrong,
         "a timbre map needs both the timbres directory and the map file"},
        {"too many operands",
         {"@model", "dir", "map", "more"},
         door_case::wrong,
         "too many arguments"},
        {"--version as an operand after --",
         {"--", "--version", "a", "b", "c", "d"},
         door_case::wrong,
         "too many arguments"},
    };
    for (const companion& c : companions()) {
        for (const door_case& k : cases) {
            // Names the program and the case in a failure message, which the line number alone
            // could not do inside two nested loops.
            SCOPED_TRACE(c.name + ": " + k.what);
            std::vector<std::string> args;
            for (const std::string& a : k.args) {
                // One "@model" becomes as many operands as the program needs. {"@model", "dir"} is
                // two arguments for organdump-html and three for organdump-diff, and in both the
                // map file is what is lacking.
                if (a == "@model") {
                    const auto ms = models(c, model);
                    args.insert(args.end(), ms.begin(), ms.end());
                } else {
                    args.push_back(a);
                }
            }
            const run_result r = run(c, args);
            switch (k.answer) {
            case door_case::help:
                // Help asked for is a success: it goes to standard output, with nothing on
                // standard error and status 0. A wrong command line below is the reverse, with
                // standard output left empty.
                EXPECT_EQ(r.out, c.usage + c.help);
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(r.status, 0);
                break;
            case door_case::version:
                EXPECT_EQ(r.out, c.name + " (organdump) " + project_version + "\n" + version_tail);
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(r.status, 0);
                break;
            case door_case::wrong: {
                // Resolves "@missing" by the number of models: organdump-json and organdump-html
                // say "a model file is needed", organdump-diff says "two model files are needed".
                const std::string problem = k.problem != "@missing" ? k.problem
                                            : c.models == 1         ? "a model file is needed"
                                                                    : "two model files are needed";
                EXPECT_EQ(r.out, "");
                // For organdump-diff without operands this is "organdump-diff: two model files are
                // needed", then its two usage lines, then "Try 'organdump-diff --help' for more
                // information."
                EXPECT_EQ(r.err, c.name + ": " + problem + "\n" + c.usage + "Try '" + c.name +
                                     " --help' for more information.\n");
                EXPECT_EQ(r.status, c.usage_status);
                break;
            }
            }
        }
    }
}

// Checks both sides of the rule: after "--" the file is read like any other, and without it the
// same name is refused as an option.
TEST_F(FrontDoor, DoubleDashMakesANameThatStartsWithADashAnOperand) {
    dir.write_model("-organ.bin", model_builder{}.set_text(layout::model_name, "Door").image);
    testkit::run_options here;
    // The run starts inside the temporary directory, so that the bare name "-organ.bin" finds the
    // file. With the directory in front, the argument would no longer begin with a dash and the
    // test would prove nothing.
    here.directory = dir.path();
    for (const companion& c : companions()) {
        SCOPED_TRACE(c.name);
        const auto by_path = run(c, models(c, model));
        // Shows first that the program reads an ordinary path, so a failure further down can be
        // put down to the dash. The assertion leaves the whole test, not only this turn of the
        // loop.
        ASSERT_EQ(by_path.status, 0) << by_path.err;
        std::vector<std::string> args = {"--"};
        const auto dashed = models(c, "-organ.bin");
        args.insert(args.end(), dashed.begin(), dashed.end());
        const auto r = run(c, args, here);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        // Each program shows in its own way that it read the file: the page and the JSON document
        // carry the name as given, while organdump-diff, comparing the file with itself, prints
        // nothing.
        if (c.name == "organdump-html") {
            EXPECT_NE(r.out.find("<span id=\"model-file\">-organ.bin</span>"), std::string::npos);
        } else if (c.name == "organdump-diff") {
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_NE(r.out.find("\"-organ.bin\""), std::string::npos) << r.out;
        }
        // Without "--" the name is a cluster of short options.
        const auto refused = run(c, dashed, here);
        // The letters after the dash are taken one at a time, so "-organ.bin" already fails at its
        // first letter and the message names -o, not the whole argument.
        EXPECT_EQ(refused.err, c.name + ": unknown option -o\n" + c.usage + "Try '" + c.name +
                                   " --help' for more information.\n");
        EXPECT_EQ(refused.status, c.usage_status);
    }
}

// Checks that two spellings of one request give the same output, by running both and comparing
// them, so that no expected document or page has to be written out here.
TEST_F(FrontDoor, OptionFormsOfEachProgram) {
    struct form_case {
        std::string what;
        const companion& c;
        std::vector<std::string> args;
        std::vector<std::string> same_as; // a run whose whole output this one repeats
        // Expected of both runs. It is 1 in the organdump-diff case because the two models differ,
        // which is a result and not a failure.
        int status;
    };
    // Taken by position, so these three lines depend on the order of the rows in companions().
    const auto& json = companions()[0];
    const auto& diff = companions()[1];
    const auto& html = companions()[2];
    const form_case cases[] = {
        {"--pretty after the model", json, {model, "--pretty"}, {"--pretty", model}, 0},
        {"-q after the models", diff, {model, other, "-q"}, {"--brief", model, other}, 1},
        {"--compare=FILE", html, {"--compare=" + other, model}, {"--compare", other, model}, 0},
        {"--compare FILE after the model",
         html,
         {model, "--compare", other},
         {"--compare", other, model},
         0},
    };
    for (const form_case& k : cases) {
        SCOPED_TRACE(k.c.name + ": " + k.what);
        const auto r = run(k.c, k.args);
        const auto expected = run(k.c, k.same_as);
        EXPECT_EQ(r.out, expected.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, k.status);
        // The reference run is checked as well: two runs that failed alike would also have equal
        // output.
        EXPECT_EQ(expected.status, k.status);
    }
    // The comparison is there: the page with --compare is not the plain one.
    EXPECT_NE(run(html, {"--compare=" + other, model}).out, run(html, {model}).out);
    // Pins the text itself, since the pairs above would still agree if -q and --brief were wrong
    // in the same way. The models are named by the paths as given, in the order of the operands.
    EXPECT_EQ(run(diff, {"-q", model, other}).out,
              "Models " + model + " and " + other + " differ\n");
}

// Has three parts: a whole model on standard input gives the output that its path gives, apart
// from the name; a model one byte short is refused; and a second "-" is a wrong command line.
TEST_F(FrontDoor, DashReadsTheModelFromStandardInput) {
    const std::string bytes = testkit::read_file(model);
    testkit::run_options in_pieces;
    // The model is split after 20000 bytes, leaving 36616 for the second piece. A program that
    // took the first piece for the whole input would see a model that is too short.
    in_pieces.stdin_pieces = {bytes.substr(0, 20000), bytes.substr(20000)};
    testkit::run_options short_pieces;
    // The second piece holds model_size - 20001 bytes, so both together come to model_size - 1,
    // which is 56615: the longest input that still is not a whole model.
    short_pieces.stdin_pieces = {bytes.substr(0, 20000), bytes.substr(20000, model_size - 20001)};
    for (const companion& c : companions()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = models(c, model);
        // Only the first operand is replaced. organdump-diff keeps the path as its second model,
        // and so compares the bytes from standard input with the same bytes from the file.
        args[0] = "-";
        const auto by_path = run(c, models(c, model));
        const auto r = run(c, args, in_pieces);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        if (c.name == "organdump-json") {
            // The document names the model file as it was given.
            std::string expected = by_path.out;
            const std::string named = "\"" + model + "\"";
            // Must hold before the replacement: std::string::replace throws when its position is
            // npos, and the test would end in an exception instead of a clear failure.
            ASSERT_NE(expected.find(named), std::string::npos);
            expected.replace(expected.find(named), named.size(), "\"-\"");
            EXPECT_EQ(r.out, expected);
        } else if (c.name == "organdump-html") {
            // The page names its file at its head and in its print margins
            // (whose digest the policy holds).
            std::string expected = by_path.out;
            // One round for each of the two places. Each round replaces the first path that is
            // left, so the second round finds the next place by itself.
            for (int i = 0; i < 2; ++i) {
                ASSERT_NE(expected.find(model), std::string::npos);
                expected.replace(expected.find(model), model.size(), "standard input");
            }
            // Cuts the policy's style digest out of a page, or returns an empty string when there
            // is none. The 62 characters are the 18 of "style-src 'sha256-" and the 44 that a
            // 32-byte SHA-256 takes in base64.
            const auto digest = [](const std::string& page) {
                const std::size_t at = page.find("style-src 'sha256-");
                return at == std::string::npos ? std::string() : page.substr(at, 62);
            };
            ASSERT_NE(digest(expected), "");
            // The print margins are part of the style, so another file name gives another digest.
            // The digest of the real page is put in for that reason, and all the rest must still
            // match byte for byte.
            expected.replace(expected.find(digest(expected)), 62, digest(r.out));
            EXPECT_EQ(r.out, expected);
        } else {
            EXPECT_EQ(r.out, by_path.out);
        }
        const auto cut = run(c, args, short_pieces);
        // Nothing may be written before the model is known to be whole; otherwise a reader of the
        // output would get the start of a document that never ends.
        EXPECT_EQ(cut.out, "");
        EXPECT_EQ(cut.err,
                  c.name + ": cannot read standard input: not a whole model (56616 bytes)\n");
        EXPECT_EQ(cut.status, c.trouble_status);
    }
    // organdump-diff names "-" in its lines; at most one of its models, of
    // organdump-html's two and of organdump-json --lines's, is standard
    // input: a second "-" is a wrong command line, before anything is read.
    testkit::run_options other_in;
    // The other model, so that comparing it with the file of the first one must report a
    // difference.
    other_in.stdin_pieces = {testkit::read_file(other)};
    const auto& json = companions()[0];
    const auto& diff = companions()[1];
    const auto& html = companions()[2];
    const auto brief = run(diff, {"-q", model, "-"}, other_in);
    EXPECT_EQ(brief.out, "Models " + model + " and - differ\n");
    EXPECT_EQ(brief.status, 1);
    const std::string one_stdin = "only one model can be read from standard input";
    // The companion is held by pointer because a vector cannot hold references. The last case puts
    // a path between the two dashes, so the check has to count them over all operands and not only
    // look at neighbours.
    for (const auto& [c, args] : std::vector<std::pair<const companion*, std::vector<std::string>>>{
             {&diff, {"-", "-"}},
             {&html, {"--compare", "-", "-"}},
             {&json, {"--lines", "-", "-"}},
             {&json, {"--lines", model, "-", other, "-"}}}) {
        const auto r = run(*c, args, other_in);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c->name + ": " + one_stdin + "\n" + c->usage + "Try '" + c->name +
                             " --help' for more information.\n");
        EXPECT_EQ(r.status, 2);
    }
}

// The message and the status have to come out even when an allocation has failed.
TEST_F(FrontDoor, RunningOutOfMemoryIsTroubleWithAMessage) {
    // Under an emulator or a checker the limit would hold their memory too,
    // and AddressSanitizer does not start under it.
    if (!testkit::tool_runs_directly() || built_with_address_sanitizer) {
        GTEST_SKIP() << "needs the programs run directly, without AddressSanitizer";
    }
    // Every byte differs from /dev/zero's: the document of thousands of
    // differences does not fit in 10 MiB. The device is read no further
    // than the byte past the model, which draws the warning.
    const std::string ones = dir.write("ones.bin", std::string(model_size, '\xff'));
    testkit::run_options little_memory;
    // 10000 KiB is a little under 10 MiB. It has to leave room for the program to start and read
    // both inputs, yet be too small for the document; a change in the program's own size may call
    // for another number.
    little_memory.address_space_kib = 10000;
    const auto& diff = companions()[1];
    const auto r = run(diff, {"--json", "/dev/zero", ones}, little_memory);
    // The document is not begun and then broken off: when memory runs out, standard output is
    // still empty.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "organdump-diff: /dev/zero: the bytes after the model's 56616 are not "
                     "compared\norgandump-diff: out of memory\n");
    // The status is 2. With 1 a script would take the failed run for a finished comparison that
    // found differences.
    EXPECT_EQ(r.status, diff.trouble_status);
}

TEST_F(FrontDoor, RunningOutOfFileDescriptorsIsTroubleForEveryCompanion) {
    if (!testkit::tool_runs_directly()) {
        GTEST_SKIP() << "an emulator or a checker needs descriptors of its own";
    }
    const std::string timbres = dir.make_dir("timbres");
    // The one timbre file that the map leads to, and so the one that cannot be opened under the
    // limit below.
    dir.write("timbres/Flute.bin", std::string(300, '\x02'));
    const std::string map =
        dir.write("map.txt",
                  "V\nSECTION_INFO PEDAL 1\n" + stop_line("Flute", 1, 1) + timbre_line("Flute", 0));
    testkit::run_options four_descriptors; // the standard streams and the map
    // Descriptors 0, 1 and 2 and the open map use up all four, so the timbre file would be the
    // fifth. With a higher limit the run would succeed and the test would fail.
    four_descriptors.open_files_limit = 4;
    for (const companion& c : companions()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = models(c, model);
        args.push_back(timbres);
        args.push_back(map);
        // The same command line without the limit must succeed, which leaves the limit as the only
        // cause of the failure that follows.
        ASSERT_EQ(run(c, args).status, 0);
        const auto r = run(c, args, four_descriptors);
        // The error ends the run before any output. Its place ":4:" is the timbre line of the map,
        // after the version, section and stop lines.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  c.name + ": " + map + ":4: Failed opening timbre files: too many open files.\n");
        EXPECT_EQ(r.status, c.trouble_status);
    }
}

// A timbre file name that would retitle and clear a terminal, in each
// companion's warning: written through the text policy's message form, the
// same on a terminal as in a file, so that no byte of the name reaches the
// terminal as a control.
TEST_F(FrontDoor, HostileTimbreFileNamesReachNoTerminalRaw) {
    // ESC ] 0 ; up to BEL sets a terminal's title, ESC [ 2 J clears its screen, and C2 9B is the
    // UTF-8 form of the control character U+009B. These are 17 bytes, none of them a slash or a
    // zero byte, so they can stand in a file name. The first 12 end with the second ESC, where the
    // short name in the warning below is cut.
    const std::string hostile = "t\x1b]0;owned\x07\x1b[2J\xc2\x9b";
    const std::string timbres = dir.make_dir("timbres");
    dir.write("timbres/" + hostile + ".bin", std::string(10, '\x02')); // shorter than a header
    const std::string map =
        dir.write("map.txt",
                  "V\nSECTION_INFO PEDAL 1\n" + stop_line("Flute", 1, 1) + timbre_line(hostile, 0));
    testkit::run_options on_terminal;
    // Standard error is a terminal in this second run only, so a program that escaped names for
    // one kind of output and not for the other would fail one of the two comparisons.
    on_terminal.stderr_terminal = true;
    for (const companion& c : companions()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = models(c, model);
        args.push_back(timbres);
        args.push_back(map);
        // The name is also the voice's short name, 17 bytes in a field of
        // 12: the notice of the cut shows the bytes it kept the same way.
        const std::string warning =
            c.name + ": " + map + ":4: short name \"t\\x1B]0;owned\\x07\\x1B\" cut to its 12 " +
            "characters (the map has 17)\n" + c.name + ": " + map + ":4: Warning! unable to read " +
            timbres + "/t\\x1B]0;owned\\x07\\x1B[2J\\xC2\\x9B.bin timbre header.\n";
        const auto in_file = run(c, args);
        EXPECT_EQ(in_file.err, warning);
        // Both messages are warnings: a cut name and a timbre file without a whole header leave
        // the run successful.
        EXPECT_EQ(in_file.status, 0);
        const auto on_tty = run(c, args, on_terminal);
        EXPECT_EQ(on_tty.err, warning);
        EXPECT_EQ(on_tty.status, 0);
    }
}

} // namespace
} // namespace organdump
