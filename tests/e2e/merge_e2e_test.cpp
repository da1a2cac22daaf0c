// organdump-merge as a program: a clean merge, conflicts on standard error
// with status 1, OURS replaced or left untouched, -o, -q, the bytes after
// the model, inputs that are not whole models, the front door; and models
// in a real git repository: organdump-json --flat as the diff's text
// (git diff, git log -p, git grep --textconv) and the program as the merge
// driver.
#include "kit/testkit.hpp"

#include "project_version.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_merge_tool;
using testkit::run_result;
using testkit::temp_dir;
namespace L = layout;
namespace V = layout::voice;

// The help text opens with this line. A refused command line prints it after the problem, followed
// by try_help, so FrontDoor builds both expected texts from the same constant.
const std::string usage = "Usage: organdump-merge [options] <BASE> <OURS> <THEIRS>\n";
const std::string try_help = "Try 'organdump-merge --help' for more information.\n";

// Returned by value, so a caller can edit its copy without touching the common ancestor. Stop 0 of
// section 0 gets a voice id because the conflict test needs a record that is in use, listed as PM,
// which one side can then turn into an empty one.
model_builder base_model() {
    model_builder m;
    m.set(L::temperament_idx, 2).set(L::pitch, 40).set_text(L::model_name, "Organ");
    m.set_voice(0, 0, V::id_num, 1).set_voice(0, 0, V::volumes, 50);
    return m;
}

// Built from the iterator range, so zero bytes inside the image are kept and the result compares
// byte for byte with a file or with captured output.
std::string bytes_of(const model_builder& m) {
    return std::string(m.image.begin(), m.image.end());
}

// A file renamed over another brings its own inode, so an unchanged number shows that the path was
// not replaced, which equal bytes alone could not show. Gives 0 when stat fails.
ino_t inode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// GoogleTest builds a new fixture for each test, so no test sees another's folder. Members are
// initialised in the order they are declared: dir and base must stay above base_path, whose
// initialiser uses both.
class Merge : public testing::Test {
protected:
    temp_dir dir;
    model_builder base = base_model();
    std::string base_path = dir.write_model("base.bin", base.image);
};

TEST_F(Merge, ChangesToDifferentFieldsMergeIntoOurs) {
    model_builder ours = base_model();
    // Both sides write to the same voice record, ours to volume 1 and theirs to volume 2. The
    // voice class stays the same, so the elements merge one by one instead of the record counting
    // as one field.
    ours.set(L::temperament_idx, 5).set_voice<1>(0, 0, V::volumes, 3);
    model_builder theirs = base_model();
    theirs.set(L::pitch, -20).set_voice<2>(0, 0, V::volumes, 4).set_text(L::model_name, "Sister");
    const std::string ours_path = dir.write_model("ours.bin", ours.image);
    const std::string theirs_path = dir.write_model("theirs.bin", theirs.image);
    // A mode unlike the usual 0644 of a new file or 0600 of a temporary one, set before the merge,
    // so that the check after it can tell a kept mode from a default.
    ASSERT_EQ(::chmod(ours_path.c_str(), 0640), 0);
    const run_result r = run_merge_tool({base_path, ours_path, theirs_path});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // Both sides' edits on a fresh base. The whole image is compared, so a change to a byte that
    // neither side edited fails the test too.
    model_builder expected = base_model();
    expected.set(L::temperament_idx, 5).set(L::pitch, -20).set_text(L::model_name, "Sister");
    expected.set_voice<1>(0, 0, V::volumes, 3).set_voice<2>(0, 0, V::volumes, 4);
    EXPECT_EQ(testkit::read_file(ours_path), bytes_of(expected));
    // Replaced in place: its mode kept, no temporary file left; the other
    // inputs untouched.
    struct stat st {};
    ASSERT_EQ(::stat(ours_path.c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640U);
    EXPECT_EQ(testkit::folder_names(dir.path()),
              (std::vector<std::string>{"base.bin", "ours.bin", "theirs.bin"}));
    EXPECT_EQ(testkit::read_file(theirs_path), bytes_of(theirs));
    EXPECT_EQ(testkit::read_file(base_path), bytes_of(base));
}

// Four differences conflict: the voice record, the temperament, the name and one unnamed byte. The
// changes made alike on both sides, or by theirs alone, must merge without a line in the list.
TEST_F(Merge, ConflictsAreListedKeepOursAndGiveStatusOne) {
    model_builder ours = base_model();
    // Pitch goes from 40 to 7 on both sides, which is agreement and not a conflict. The name
    // carries an escape and a bell character, which the list must show as \x1B and \x07 and not
    // send raw to a terminal.
    ours.set(L::temperament_idx, 5).set(L::pitch, 7).set_text(L::model_name, "A\x1b]0;x\x07");
    // 52641 is where the unnamed bytes start, and the list counts from there: byte 3 conflicts (7
    // against 9) and appears as /3, while byte 4 is 0x1f on both sides and stays out of the list.
    ours.set_byte(52641 + 3, 7).set_byte(52641 + 4, 0x1f);
    // An id of -1 makes the stop read as empty, which changes its voice class, so the whole record
    // becomes one field. Theirs changed just a volume in it, from 50 to 51, yet that now conflicts
    // with ours.
    ours.set_voice(0, 0, V::id_num, -1);
    model_builder theirs = base_model();
    theirs.set(L::temperament_idx, 7).set(L::pitch, 7).set_text(L::model_name, "B");
    // The tremulant depth is changed by theirs alone, so it must reach the merge even though other
    // fields conflict.
    theirs.set_byte(52641 + 3, 9).set_byte(52641 + 4, 0x1f).set(L::trem_depth, 0, 0, 3);
    theirs.set_voice(0, 0, V::volumes, 51);
    const std::string ours_path = dir.write_model("ours.bin", ours.image);
    const std::string theirs_path = dir.write_model("theirs.bin", theirs.image);
    const std::string out_path = dir.file("out.bin");
    // Compared as one string, so the order of the conflicts, the wording and the closing count all
    // matter. A number with a known meaning is followed by it in brackets, as in 2 (WERCKMEISTER
    // III).
    const std::string conflicts =
        "organdump-merge: conflict at /sections/0/stops/0/voice: base PM, ours empty, theirs PM "
        "(record changed)\n"
        "organdump-merge: conflict at /globals/temperament_idx: base 2 (WERCKMEISTER III), ours 5 "
        "(VALLOTTI), theirs 7 (KELLNER 1975)\n"
        "organdump-merge: conflict at /globals/model_name: base \"Organ\", ours "
        "\"A\\x1B]0;x\\x07\", theirs \"B\"\n"
        "organdump-merge: conflict at /globals/unused_52641_56615/3: base 00, ours 07, theirs 09\n"
        "organdump-merge: 4 conflicts: OURS's value kept at each\n";
    // Ours at every conflict, plus the one change that theirs made alone. Theirs's volume of 51 is
    // missing because it belongs to the record that conflicted.
    model_builder expected = ours;
    expected.set(L::trem_depth, 0, 0, 3);
    {
        // This run has to come first: with -o it leaves OURS as it was, so the -q run below starts
        // from the same three inputs. That second run then replaces OURS.
        const run_result r = run_merge_tool({"-o", out_path, base_path, ours_path, theirs_path});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, conflicts);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(testkit::read_file(out_path), bytes_of(expected));
        EXPECT_EQ(testkit::read_file(ours_path), bytes_of(ours));
    }
    {
        // -q: the same merge, no list.
        const run_result r = run_merge_tool({"-q", base_path, ours_path, theirs_path});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        // Leaving out the list does not change the status, which is now the one sign of the
        // conflicts.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(testkit::read_file(ours_path), bytes_of(expected));
    }
}

TEST_F(Merge, OursIsLeftUntouchedWhenItIsTheMerge) {
    model_builder ours = base_model();
    ours.set(L::pitch, 9);
    const std::string ours_path = dir.write_model("ours.bin", ours.image);
    // Taken before the first run, as the number to hold against the one after each merge.
    const ino_t before = inode_of(ours_path);
    // Two ways for OURS to be the result already: theirs equals the base and so changed nothing,
    // or theirs made the very change that ours made.
    for (const std::string& theirs : {base_path, ours_path}) {
        SCOPED_TRACE(theirs);
        const run_result r = run_merge_tool({base_path, ours_path, theirs});
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(inode_of(ours_path), before);
        EXPECT_EQ(testkit::read_file(ours_path), bytes_of(ours));
    }
    // Theirs alone changed: ours becomes theirs, a new file.
    const std::string theirs_path =
        dir.write_model("theirs.bin", base_model().set(L::pitch, 1).image);
    // A separate file with the base's bytes stands in as OURS, so that replacing it leaves
    // base.bin and ours.bin alone.
    const std::string copy_path = dir.write_model("copy.bin", base.image);
    const run_result r = run_merge_tool({base_path, copy_path, theirs_path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(testkit::read_file(copy_path), testkit::read_file(theirs_path));
}

// The data behind the model has no fields to merge by, so it is taken from one side as a whole. In
// the last case theirs starts with ours's four bytes and adds four more, and it is still a
// conflict, told by sizes and not by content.
TEST_F(Merge, BytesAfterTheModelMergeAsOneMember) {
    struct after_case {
        const char* what;
        std::string base_after, ours_after, theirs_after;
        std::string merged_after;
        std::string err;
        int status;
    };
    const after_case cases[] = {
        {"ours alone", "", "abc", "", "abc", "", 0},
        {"theirs alone", "xy", "xy", "xyz", "xyz", "", 0},
        {"both alike", "", "12", "12", "12", "", 0},
        {"both apart: ours kept", "", "1234", "12345678", "1234",
         "organdump-merge: conflict in the bytes after the model: base 0 bytes, ours 4 bytes, "
         "theirs 8 bytes\n"
         "organdump-merge: 1 conflict: OURS's value kept at each\n",
         1},
    };
    model_builder theirs_model = base_model();
    // Gives the model part a change of its own, from theirs. It must arrive in each case, also
    // where the bytes behind the model conflict and ours's are kept.
    theirs_model.set(L::pitch, 3);
    for (const after_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same three names are written anew for each case, so no case depends on the one
        // before.
        const std::string b = dir.write("b.bin", bytes_of(base) + c.base_after);
        const std::string o = dir.write("o.bin", bytes_of(base) + c.ours_after);
        const std::string t = dir.write("t.bin", bytes_of(theirs_model) + c.theirs_after);
        // Sent to standard output, the merge can be checked as one string: the model's bytes and
        // then the bytes after it.
        const run_result r = run_merge_tool({"-o", "-", b, o, t});
        EXPECT_EQ(r.out, bytes_of(theirs_model) + c.merged_after);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
    }
}

TEST_F(Merge, InputsThatAreNotWholeModelsAreTroubleAndNothingIsWritten) {
    const std::string ours_path = dir.write_model("ours.bin", base_model().set(L::pitch, 1).image);
    const std::string theirs_path =
        dir.write_model("theirs.bin", base_model().set(L::pitch, 2).image);
    // 56615 bytes is one short of a whole model of 56616, the closest a file can come and still be
    // refused.
    const std::string short_path = dir.write("short.bin", bytes_of(base).substr(0, 56615));
    const std::string empty_path = dir.write("empty.bin", std::string());
    // A name that is never created, so opening it fails, unlike the short and empty files, which
    // open but cannot be read as a model.
    const std::string missing = dir.file("missing.bin");
    const std::string out_path = dir.file("out.bin");
    struct bad_case {
        std::vector<std::string> args;
        std::string err;
    };
    // A bad input is tried in each of the three places. In the last case the inputs are whole and
    // the output's folder is missing. The text beginning with @ is a mark for the loop and not a
    // message: it asks for a comparison of the start alone, leaving the system's reason open.
    const bad_case cases[] = {
        {{short_path, ours_path, theirs_path},
         "organdump-merge: cannot read " + short_path + ": not a whole model (56616 bytes)\n"},
        {{base_path, empty_path, theirs_path},
         "organdump-merge: cannot read " + empty_path + ": not a whole model (56616 bytes)\n"},
        {{base_path, ours_path, short_path},
         "organdump-merge: cannot read " + short_path + ": not a whole model (56616 bytes)\n"},
        {{"-o", out_path, base_path, ours_path, missing},
         "organdump-merge: cannot open " + missing + ": No such file or directory\n"},
        {{"-o", out_path, base_path, dir.path(), theirs_path},
         "organdump-merge: cannot read " + dir.path() + ": Is a directory\n"},
        {{"-o", dir.path() + "/no/such/folder/out.bin", base_path, ours_path, theirs_path},
         "@cannot write"},
    };
    for (const bad_case& c : cases) {
        // The last argument serves as the label, so each case needs at least one argument: back()
        // on an empty list is undefined.
        SCOPED_TRACE(c.args.back());
        const run_result r = run_merge_tool(c.args);
        EXPECT_EQ(r.out, "");
        if (c.err == "@cannot write") {
            // Searching backwards from position 0 can match just at the start. Ours and theirs
            // differ in pitch here, 1 against 2, so this also shows that no conflict is listed
            // ahead of the write error.
            EXPECT_EQ(r.err.rfind("organdump-merge: cannot write " + dir.path() +
                                      "/no/such/folder/out.bin: ",
                                  0),
                      0U)
                << r.err;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
        // Trouble is 2, apart from the 1 of a merge with conflicts, so a caller can tell whether a
        // merge was written.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(testkit::read_file(ours_path), bytes_of(base_model().set(L::pitch, 1)));
        // The full list of names: out.bin is not in it, so the failed runs with -o left neither an
        // output nor a temporary file.
        EXPECT_EQ(testkit::folder_names(dir.path()),
                  (std::vector<std::string>{"base.bin", "empty.bin", "ours.bin", "short.bin",
                                            "theirs.bin"}));
    }
}

TEST_F(Merge, FrontDoor) {
    const std::string ours_path = dir.write_model("ours.bin", base_model().set(L::pitch, 1).image);
    const std::string help =
        usage + "Merges the changes that two organ model files, OURS and THEIRS, made to their\n"
                "common ancestor BASE, field by field: a field that one side changed is taken\n"
                "from it; one that both changed alike is taken; one that both changed to\n"
                "different values is a conflict, listed on standard error, and keeps OURS's\n"
                "value. Scope flags merge flag by flag and unnamed bytes byte by byte; a text is\n"
                "one field, and so is a stop's voice record when a side changes its voice\n"
                "class. The bytes after the model merge as one field. The merge replaces OURS\n"
                "(a temporary file beside it, renamed over it once it is whole), as a git merge\n"
                "driver does: organdump-merge %O %A %B. One input may be -, standard input.\n"
                "\n"
                "  -o, --output <OUT>  write the merge to OUT (- for standard output) instead of\n"
                "                      OURS\n"
                "  -q, --quiet         list no conflicts (the status still tells them)\n"
                "  -h, --help          show this help and exit\n"
                "      --version       show the version and exit\n"
                "\n"
                "Exit status: 0 merged, 1 merged with conflicts, 2 trouble (nothing written).\n"
                "Report bugs to: organdump-bugs@organdump.invalid\n";
    struct door_case {
        std::vector<std::string> args;
        std::string out;
        // Just the part that differs between cases; the loop puts the program's name before it and
        // the usage and the hint after it.
        std::string problem; // "" for an answer on standard output
        int status;
    };
    // Among these, -h after a single model shows that help is given before the number of files is
    // checked, and a - as OURS shows that a merge cannot replace standard input unless -o names
    // another place.
    const door_case cases[] = {
        {{"--help"}, help, "", 0},
        {{base_path, "-h"}, help, "", 0},
        {{"--version"},
         "organdump-merge (organdump) " + std::string(project_version) + "\n",
         "",
         0},
        {{}, "", "three model files are needed: BASE, OURS and THEIRS", 2},
        {{base_path, ours_path}, "", "three model files are needed: BASE, OURS and THEIRS", 2},
        {{base_path, ours_path, base_path, base_path}, "", "too many arguments", 2},
        {{"-", ours_path, "-"}, "", "only one model can be read from standard input", 2},
        {{base_path, "-", base_path},
         "",
         "the merge replaces OURS: give it as a file, or give -o OUT",
         2},
        {{"--bogus", base_path, ours_path, base_path}, "", "unknown option --bogus", 2},
        {{"-o"}, "", "option -o needs an argument", 2},
    };
    for (const door_case& c : cases) {
        // front() on an empty list is undefined, so the case without arguments gets its own label.
        // The other call to front() below runs for cases without a problem, and those all have an
        // argument.
        SCOPED_TRACE(c.args.empty() ? "no arguments" : c.args.front());
        const run_result r = run_merge_tool(c.args);
        if (c.problem.empty()) {
            if (c.args.front() == "--version") {
                // Only the first line is compared, so text that follows the version does not
                // matter to this test.
                EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
            } else {
                EXPECT_EQ(r.out, c.out);
            }
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "organdump-merge: " + c.problem + "\n" + usage + try_help);
        }
        EXPECT_EQ(r.status, c.status);
    }
    // None of the calls above may have touched OURS, neither the answered nor the refused ones.
    EXPECT_EQ(testkit::read_file(ours_path), bytes_of(base_model().set(L::pitch, 1)));

    // "--" makes a name that starts with a dash a file; "-" is standard
    // input.
    const std::string theirs_bytes = bytes_of(base_model().set(L::temperament_idx, 3));
    dir.write("-theirs.bin", theirs_bytes);
    testkit::run_options here;
    // The program runs inside the folder, so the plain names below, among them the one that starts
    // with a dash, resolve there.
    here.directory = dir.path();
    const run_result dashed =
        run_merge_tool({"-o", "out.bin", "--", "base.bin", "ours.bin", "-theirs.bin"}, here);
    EXPECT_EQ(dashed.err, "");
    EXPECT_EQ(dashed.status, 0);
    // Ours changed the pitch to 1 and theirs the temperament to 3, so the merge holds both. The
    // run with -- and the piped run must give these same bytes.
    const std::string merged = bytes_of(base_model().set(L::pitch, 1).set(L::temperament_idx, 3));
    EXPECT_EQ(testkit::read_file(dir.file("out.bin")), merged);
    testkit::run_options from_stdin;
    // The model comes in two pieces, 1000 bytes and the other 55616, so the program has to go on
    // reading until the input ends.
    from_stdin.stdin_pieces = {theirs_bytes.substr(0, 1000), theirs_bytes.substr(1000)};
    const run_result piped = run_merge_tool({"-o", "-", base_path, ours_path, "-"}, from_stdin);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, merged);
    // A model is not written to a terminal.
    testkit::run_options terminal;
    // Theirs is the base itself in this run, so the merge would be clean, and the status of 2
    // comes from the terminal alone.
    terminal.stdout_terminal = true;
    const run_result to_terminal =
        run_merge_tool({"-o", "-", base_path, ours_path, base_path}, terminal);
    EXPECT_EQ(to_terminal.err, "organdump-merge: standard output is a terminal: a model is "
                               "written to a file or a pipe\n");
    EXPECT_EQ(to_terminal.status, 2);
}

// ---- models in git: the flat form as their text, the merge driver ----------

// A shell word of s, in single quotes.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char ch : s) {
        // Nothing can be escaped inside single quotes, so a quote in the text closes them, adds an
        // escaped quote and opens them again: it's becomes 'it'\''s'.
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    }
    return q + "'";
}

// The repository sits inside the temporary folder and goes away with it. As repo is built from dir
// and model from repo, their order of declaration matters.
class GitMerge : public testing::Test {
protected:
    temp_dir dir;
    std::string repo = dir.make_dir("repo");
    std::string model = repo + "/organ.bin";

    // Identity, branch name and signing are given with each call, so a commit works on a machine
    // without a git identity and set_up can count on a branch called main. These options must
    // stand before the subcommand, so args are appended last.
    run_result git(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"git",
                                         "-C",
                                         repo,
                                         "-c",
                                         "user.name=Voicer",
                                         "-c",
                                         "user.email=voicer@organdump.invalid",
                                         "-c",
                                         "init.defaultBranch=main",
                                         "-c",
                                         "commit.gpgsign=false"};
        argv.insert(argv.end(), args.begin(), args.end());
        return testkit::run_program(argv);
    }
    // GoogleTest's ASSERT macros need a function that returns void, and a failure leaves this
    // function but not its caller. The model must differ from the one last committed on the
    // branch, because git commit fails when there is nothing to commit.
    void commit_model(const model_builder& m, const std::string& message) {
        dir.write_model("repo/organ.bin", m.image);
        ASSERT_EQ(git({"add", "organ.bin"}).status, 0);
        ASSERT_EQ(git({"commit", "-q", "-m", message}).status, 0);
    }

    // A repository set up as the README shows, whose main branch and
    // branch "sister" changed the base model each by one of the edits; main
    // checked out.
    void set_up(const std::function<void(model_builder&)>& on_main,
                const std::function<void(model_builder&)>& on_sister) {
        ASSERT_EQ(git({"init", "-q"}).status, 0);
        std::string driver;
        // Git hands the driver to a shell, and the built program may take several words to start,
        // so each word is quoted by itself. The placeholders added after the loop stay unquoted
        // for git to fill in: ancestor, current and other version. Git takes the result from the
        // second, the file that the program replaces as OURS.
        for (const std::string& word : testkit::built_program_words(testkit::merge_tool_path())) {
            driver += quoted(word) + " ";
        }
        driver += "%O %A %B";
        std::string textconv;
        for (const std::string& word : testkit::built_program_words(testkit::json_tool_path())) {
            textconv += quoted(word) + " ";
        }
        // Git adds the name of the file to convert at the end of this command, so the option goes
        // last and no placeholder is needed.
        textconv += "--flat";
        ASSERT_EQ(git({"config", "merge.organdump.driver", driver}).status, 0);
        ASSERT_EQ(git({"config", "merge.organdump.name", "organ model merge"}).status, 0);
        ASSERT_EQ(git({"config", "diff.organdump.textconv", textconv}).status, 0);
        dir.write("repo/.gitattributes", "*.bin diff=organdump merge=organdump\n");
        // Staged but not committed here: the attributes go into the base commit together with the
        // model, so both branches have them.
        ASSERT_EQ(git({"add", ".gitattributes"}).status, 0);
        commit_model(base_model(), "base");
        // Sister leaves from the base commit, and main gets its own commit after the switch back.
        // The base is thus the common ancestor of a merge, and HEAD~1 when main is checked out.
        ASSERT_EQ(git({"checkout", "-q", "-b", "sister"}).status, 0);
        model_builder sister = base_model();
        on_sister(sister);
        commit_model(sister, "sister");
        ASSERT_EQ(git({"checkout", "-q", "main"}).status, 0);
        model_builder main = base_model();
        on_main(main);
        commit_model(main, "main");
    }
};

// The lines of a diff that tell what changed ("-..." and "+..."), its
// headers ("--- a/...", "+++ b/...") left out.
std::string changed_lines(const std::string& diff) {
    std::string out;
    std::size_t at = 0;
    while (at < diff.size()) {
        // find gives npos when the last line has no newline; the smaller value, the size of the
        // text, then ends both that line and the loop.
        const std::size_t end = std::min(diff.find('\n', at), diff.size());
        const std::string line = diff.substr(at, end - at);
        // An empty line is no problem, as line[0] is then the terminating null character. A
        // removed line whose own text starts with two dashes would be taken for a header; the flat
        // form's lines start with a slash, so they come through.
        if ((line[0] == '-' || line[0] == '+') && line.compare(0, 3, "---") != 0 &&
            line.compare(0, 3, "+++") != 0) {
            out += line + "\n";
        }
        at = end + 1;
    }
    return out;
}

// base_model's pitch, 40 (+4.0 cents), and main's 20, with the meanings
// the report gives them (440 Hz raised by the cents); a volume, which has
// no meaning.
const std::string pitch_and_volume_lines = "-/globals/pitch=40\t# 441.02 Hz\n"
                                           "+/globals/pitch=20\t# 440.51 Hz\n"
                                           "-/sections/0/stops/0/voice/volumes/1=0\n"
                                           "+/sections/0/stops/0/voice/volumes/1=9\n";

TEST_F(GitMerge, DiffAndLogNameTheChangedMembersWithTheirMeanings) {
    // Sister's change of temperament must not show up below, since both the diff and the log look
    // at main alone.
    set_up([](model_builder& m) { m.set(L::pitch, 20).set_voice<1>(0, 0, V::volumes, 9); },
           [](model_builder& m) { m.set(L::temperament_idx, 5); });
    const run_result diff = git({"diff", "HEAD~1", "HEAD"});
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_EQ(diff.err, "");
    EXPECT_EQ(changed_lines(diff.out), pitch_and_volume_lines) << diff.out;
    // Git writes these words in place of a diff when it compares binary files without a text
    // conversion.
    EXPECT_EQ(diff.out.find("Binary files"), std::string::npos);
    // A change not yet committed, and the log of the branch: the same lines.
    dir.write_model("repo/organ.bin", base_model().image);
    // The working tree now holds the base model while HEAD holds main's, so the lines are those of
    // the commit with their signs swapped: 20 is removed and 40 added.
    const run_result worktree = git({"diff"});
    EXPECT_EQ(worktree.status, 0) << worktree.err;
    EXPECT_EQ(changed_lines(worktree.out), "-/globals/pitch=20\t# 440.51 Hz\n"
                                           "+/globals/pitch=40\t# 441.02 Hz\n"
                                           "-/sections/0/stops/0/voice/volumes/1=9\n"
                                           "+/sections/0/stops/0/voice/volumes/1=0\n");
    // Puts main's model back, so the working tree is clean again for the log.
    ASSERT_EQ(git({"checkout", "-q", "organ.bin"}).status, 0);
    // The format starts each commit with its subject, giving the test a mark at which to split the
    // output. Git lists the newest first, so everything before the base's mark belongs to main.
    const run_result log = git({"log", "-p", "--format=commit %s"});
    EXPECT_EQ(log.status, 0) << log.err;
    EXPECT_EQ(log.err, "");
    // main's commit, then the base's: the attributes and the whole model
    // added.
    const std::size_t base_at = log.out.find("commit base\n");
    ASSERT_NE(base_at, std::string::npos) << log.out;
    EXPECT_EQ(log.out.compare(0, 12, "commit main\n"), 0) << log.out;
    EXPECT_EQ(changed_lines(log.out.substr(0, base_at)), pitch_and_volume_lines);
    const std::string added = changed_lines(log.out.substr(base_at));
    // The newline in front ties the match to the start of a line. It can be there because the line
    // added for .gitattributes comes ahead of the model's.
    EXPECT_NE(added.find("\n+/globals/pitch=40\t# 441.02 Hz\n"), std::string::npos);
    EXPECT_NE(added.find("\n+/globals/model_name=Organ\n"), std::string::npos) << added;
    EXPECT_EQ(added.find("\n-"), std::string::npos);
}

TEST_F(GitMerge, GrepWithTheTextFindsAValueInEachRevision) {
    set_up([](model_builder& m) { m.set(L::pitch, 20); },
           [](model_builder& m) { m.set(L::temperament_idx, 5); });
    // With revisions named, git puts the revision before the file name in each match, so one call
    // shows the pitch on both sides of main's commit.
    const run_result r = git({"grep", "--textconv", "-e", "^/globals/pitch=", "HEAD~1", "HEAD"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "HEAD~1:organ.bin:/globals/pitch=40\t# 441.02 Hz\n"
                     "HEAD:organ.bin:/globals/pitch=20\t# 440.51 Hz\n");
    // Without a revision the working tree is searched. The pattern matches the temperament's name,
    // which the flat form writes in place of its number 2.
    const run_result worktree = git({"grep", "--textconv", "-e", "temperament_idx=WERCK"});
    EXPECT_EQ(worktree.status, 0) << worktree.err;
    EXPECT_EQ(worktree.out, "organ.bin:/globals/temperament_idx=WERCKMEISTER III\n");
    // Without the text a model's bytes hold no such line.
    const run_result bytes = git({"grep", "-e", "temperament_idx=WERCK"});
    // Git grep gives 1 when nothing matched, while an error would give a higher status.
    EXPECT_EQ(bytes.status, 1);
    EXPECT_EQ(bytes.out, "");
}

TEST_F(GitMerge, BranchesThatChangedDifferentFieldsMergeWithBothChanges) {
    set_up([](model_builder& m) { m.set(L::temperament_idx, 5); },
           [](model_builder& m) { m.set(L::pitch, -30).set_voice<1>(0, 0, V::volumes, 9); });
    // With --no-edit git takes its own message for the merge commit and opens no editor, which
    // would hold up the test.
    const run_result r = git({"merge", "-q", "--no-edit", "sister"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    model_builder both = base_model();
    both.set(L::temperament_idx, 5).set(L::pitch, -30).set_voice<1>(0, 0, V::volumes, 9);
    EXPECT_EQ(testkit::read_file(model), bytes_of(both));
    // Empty output means that the commit, the index and the working tree agree, and that the
    // driver left no untracked file in the repository.
    EXPECT_EQ(git({"status", "--porcelain"}).out, "");
    // The format prints the parents' hashes: two of 40 digits, a space between them and a newline,
    // 82 characters in all. A commit with one parent would give 41.
    EXPECT_EQ(git({"show", "-s", "--format=%P"}).out.size(), 2 * 41U); // a merge commit
}

TEST_F(GitMerge, AFieldChangedBothWaysLeavesTheFileUnmerged) {
    // The temperament is the one field that both changed, to 5 and to 7. The pitch on main and the
    // volume on sister are there to show that the rest still merges.
    set_up([](model_builder& m) { m.set(L::temperament_idx, 5).set(L::pitch, 1); },
           [](model_builder& m) { m.set(L::temperament_idx, 7).set_voice(0, 0, V::volumes, 9); });
    const run_result r = git({"merge", "--no-edit", "sister"});
    // The driver's status of 1 tells git that conflicts remain, and git then stops before the
    // commit and exits with 1 itself.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // Ours is main, the branch checked out, and theirs is sister, the branch merged in. The text
    // is searched for and not compared whole, so git may add lines of its own.
    EXPECT_NE(r.err.find("organdump-merge: conflict at /globals/temperament_idx: base 2 "
                         "(WERCKMEISTER III), ours 5 (VALLOTTI), theirs 7 (KELLNER 1975)\n"
                         "organdump-merge: 1 conflict: OURS's value kept at each\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("CONFLICT (content): Merge conflict in organ.bin"), std::string::npos)
        << r.out;
    // Unmerged: the three stages in the index; the working tree holds the
    // driver's merge, main's value at the conflict and sister's elsewhere.
    EXPECT_EQ(git({"diff", "--name-only", "--diff-filter=U"}).out, "organ.bin\n");
    model_builder merged = base_model();
    // Temperament 5 is main's side of the conflict, pitch 1 is main's own change and volume 9 is
    // sister's. The file stays a whole model, with no conflict markers written into it.
    merged.set(L::temperament_idx, 5).set(L::pitch, 1).set_voice(0, 0, V::volumes, 9);
    EXPECT_EQ(testkit::read_file(model), bytes_of(merged));
}

} // namespace
} // namespace organdump
