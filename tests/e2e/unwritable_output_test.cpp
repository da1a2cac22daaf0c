// A report that cannot be written in full is a failure: standard output on
// a full device, or on a pipe that nobody reads.
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_tool;
using testkit::temp_dir;

class UnwritableOutput : public testing::Test {
protected:
    temp_dir dir;
    std::string model =
        dir.write_model("organ.bin", model_builder{}.set_text(layout::model_name, "Full").image);
    std::string timbres = dir.make_dir("timbres");
    std::string map = dir.write("map.txt", "TIMBRE_MAP_VERSION 1\n"
                                           "SECTION_INFO Great 1\n"
                                           "STOP \"Flute\" \"Flute 8\" P 1 0x00 0x00 0 0 0x0 0\n");
};

TEST_F(UnwritableOutput, FullDeviceFailsEveryRun) {
    struct output_case {
        std::vector<std::string> args;
        int writable_status; // the same run on a writable output
    };
    const output_case cases[] = {
        {{model, "0", "0"}, 0},
        {{model, "8", "6"}, 0},
        {{model, "1", "1", timbres, map}, 0},
        // Warnings of the reader before the report.
        {{model, "1", "1", timbres, dir.write("warns.txt", "V\nSECTION_INFO Great 1\nSTOP\n")}, 0},
        {{dir.file("missing.bin"), "1", "1"}, 255},
        {{model, "1"}, 255},
    };
    testkit::run_options full;
    full.stdout_path = "/dev/full";
    for (const auto& c : cases) {
        ASSERT_EQ(run_tool(c.args).status, c.writable_status) << c.args.at(1);
        const auto r = run_tool(c.args, full);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 255) << c.args.size() << " arguments, keyb " << c.args.at(1);
    }
}

TEST_F(UnwritableOutput, PipeWithoutReaderIsNoSuccess) {
    // The first write raises SIGPIPE, whose default action ends the tool;
    // where SIGPIPE is ignored the write fails and the status is 255.
    testkit::run_options closed_pipe;
    closed_pipe.stdout_closed_pipe = true;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {model, "8", "6"}, {model, "1", "1", timbres, map}}) {
        const auto r = run_tool(args, closed_pipe);
        EXPECT_TRUE(r.status == 128 + SIGPIPE || r.status == 255) << r.status;
    }
}

} // namespace
} // namespace organdump
