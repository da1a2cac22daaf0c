// The command line: argument count, model loading, keyboard counts, and the
// order in which they are checked.
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_tool;
using testkit::temp_dir;
using testkit::tool_path;

// Built at run time because the usage text begins with the path of the program under test, which
// depends on where it was built.
std::string usage_line() {
    return "Usage: " + tool_path() +
           " <raw organ model file> <keyb number> <keyb physical number> [<timbres bin "
           "directory> <timbre map file>]\n";
}

class CommandLine : public testing::Test {
protected:
    // Must stay declared before model: members are initialized in declaration order, and model's
    // initializer already writes into this directory.
    temp_dir dir;
    std::string model =
        dir.write_model("organ.bin", model_builder{}.set_text(layout::model_name, "Demo").image);
};

// The cases give 0, 1, 2, 4 and 6 arguments; 3 and 5 are the accepted counts. The usage text is
// expected on standard output, with standard error empty.
TEST_F(CommandLine, WrongArgumentCountPrintsUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {model},
        {model, "1"},
        {model, "1", "1", "dir"},
        {model, "1", "1", "dir", "map", "extra"},
    };
    for (const auto& args : cases) {
        const auto r = run_tool(args);
        EXPECT_EQ(r.out, usage_line()) << args.size() << " arguments";
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 255);
    }
}

TEST_F(CommandLine, ModelFileFailures) {
    // One byte less than a model's 56616, the longest file that must still be refused.
    std::vector<std::uint8_t> short_file(56615, 0);
    const std::string missing = dir.file("missing.bin");
    const std::string too_short = dir.write("short.bin", short_file);
    const std::string empty = dir.write("empty.bin", std::string_view{});
    // On Linux a directory can be opened for reading and only the read fails, so the reading
    // message is expected here.
    const std::string folder = dir.make_dir("folder");
    struct failure {
        std::string path;
        std::string message;
    };
    const failure cases[] = {
        {missing, "Failed opening " + missing + ".\n"},
        {too_short, "Failed reading " + too_short + ".\n"},
        {empty, "Failed reading " + empty + ".\n"},
        {folder, "Failed reading " + folder + ".\n"},
    };
    for (const auto& c : cases) {
        // Both counts are valid, so only the model file can cause the failure.
        const auto r = run_tool({c.path, "1", "1"});
        EXPECT_EQ(r.out, c.message);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 255);
    }
}

TEST_F(CommandLine, LongerModelFileIsAcceptedAndItsTailIgnored) {
    auto bytes = model_builder{}.set_text(layout::model_name, "Demo").bytes();
    bytes.push_back('X');
    const std::string longer = dir.write("longer.bin", bytes);
    const auto r = run_tool({longer, "0", "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, run_tool({model, "0", "0"}).out);
    // Comparing the two runs alone would also pass if both printed the same wrong text; this
    // checks that the report really starts with the model's name.
    EXPECT_EQ(r.out.rfind("Demo\t\t(version 0)\n\n", 0), 0U);
}

TEST_F(CommandLine, KeyboardCountsOutsideTheirRange) {
    struct count_case {
        std::string keyb;
        std::string phys;
        std::string message;
    };
    // 4294967304 is 2^32 + 8: cut to 32 bits it would become the valid count 8, so the message
    // must show the value clamped to the int range. With 8 and 7 the first count passes and the
    // second fails; with 9 and 7 only the first is reported.
    const count_case cases[] = {
        {"9", "1", "Wrong keyb number (9)\n"},
        {"-1", "1", "Wrong keyb number (-1)\n"},
        {"4294967304", "1", "Wrong keyb number (2147483647)\n"},
        {"-4294967304", "1", "Wrong keyb number (-2147483648)\n"},
        {"8", "7", "Wrong phys keyb number (7)\n"},
        {"0", "-3", "Wrong phys keyb number (-3)\n"},
        {"9", "7", "Wrong keyb number (9)\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_tool({model, c.keyb, c.phys});
        EXPECT_EQ(r.out, c.message) << c.keyb << " " << c.phys;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 255);
    }
}

// Text without digits counts as 0, trailing letters end the number, leading blanks and a plus sign
// are accepted, and 08 is decimal 8, where an octal reading would stop at 0.
TEST_F(CommandLine, CountsConvertLikeStrtol) {
    // Each pair of spellings must give the same report.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"abc", "x"}, {"0", "0"}},
        {{"3rd", "2nd"}, {"3", "2"}},
        {{" +2", "\t6"}, {"2", "6"}},
        {{"08", "006"}, {"8", "6"}},
    };
    for (const auto& [spelled, plain] : cases) {
        const auto a = run_tool({model, spelled[0], spelled[1]});
        const auto b = run_tool({model, plain[0], plain[1]});
        // Without the status checks, two runs failing with the same message would count as equal.
        EXPECT_EQ(a.status, 0) << spelled[0];
        EXPECT_EQ(b.status, 0);
        EXPECT_EQ(a.out, b.out) << spelled[0] << " " << spelled[1];
    }
}

TEST_F(CommandLine, ModelIsLoadedBeforeTheCountsAreTested) {
    const std::string missing = dir.file("nothing.bin");
    // All three arguments are bad, so the message shows which check comes first.
    const auto r = run_tool({missing, "9", "7"});
    EXPECT_EQ(r.out, "Failed opening " + missing + ".\n");
    EXPECT_EQ(r.status, 255);
}

TEST_F(CommandLine, MapThatCannotBeOpenedIsIgnored) {
    const auto three = run_tool({model, "2", "1"});
    // The three-argument report is the reference for the runs below, so the test stops here if it
    // could not be made.
    ASSERT_EQ(three.status, 0);
    const std::vector<std::vector<std::string>> five = {
        {model, "2", "1", dir.path(), dir.file("no-such-map.txt")},
        {model, "2", "1", "/nonexistent/timbres", dir.file("no-such-map.txt")},
        {model, "2", "1", "", ""},
    };
    for (const auto& args : five) {
        const auto r = run_tool(args);
        EXPECT_EQ(r.out, three.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

} // namespace
} // namespace organdump
