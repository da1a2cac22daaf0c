// The timbre map's messages as each program gives them: organdump prints
// the report's own messages on standard output, word for word; the
// companion programs tell them on standard error as "PROG: MAP:LINE:
// message", with a notice for each name cut to its field's capacity.
#include "kit/map_text.hpp"
#include "kit/report_text.hpp"
#include "kit/testkit.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::before_stops;
using testkit::model_builder;
using testkit::run_result;
using testkit::stop_line;
using testkit::temp_dir;
using testkit::timbre_line;

class MapMessages : public testing::Test {
protected:
    temp_dir dir;
    std::string model =
        dir.write_model("organ.bin", model_builder{}.set_text(layout::model_name, "Map").image);
    std::string timbres = dir.make_dir("timbres");
    // Longer than their fields: 20 characters for a short name's 12, 70 for
    // a long name's and a file name's 64, 21 for a section name's 16.
    std::string reed = "Posaune 16 foot reed";
    std::string reed_long = "Posaune 16 foot, " + std::string(53, 'r');
    std::string file = "Posaune16-" + std::string(60, 'f');
    std::string section = "Hauptwerkmanual-Gross";
    std::string map;

    void SetUp() override {
        dir.write("timbres/Short.bin", std::string(100, '\x01')); // shorter than a header
        // Line by line, so that each message's line number reads off here.
        const std::string lines[] = {
            "# every message a map draws that its reading goes on after\n",          // 1
            "TIMBRE_MAP_VERSION 1\n",                                                // 2
            "SECTION_INFO PEDAL 3\n",                                                // 3
            stop_line("Subbass", 0, 1),                                              // 4
            timbre_line("Short", 0),                                                 // 5
            stop_line("Bourdon", 2, 0),                                              // 6
            "STOP \"" + reed + "\" \"" + reed_long + "\" P 3 0x00 0x00 0 0 0x0 1\n", // 7
            "v1.0.0 \"Posaune\" \"" + file + "\" 0\n",                               // 8
            "SECTION_INFO " + section + " 0\n",                                      // 9
        };
        std::string text;
        for (const std::string& line : lines) {
            text += line;
        }
        map = dir.write("longmap.txt", text);
    }
};

TEST_F(MapMessages, CompanionsNameTheMapLineAndTheNamesCut) {
    struct companion_case {
        std::string name;
        run_result (*run)(const std::vector<std::string>&, const testkit::run_options&);
        int models;
    };
    const companion_case companions[] = {
        {"organdump-json", testkit::run_json_tool, 1},
        {"organdump-diff", testkit::run_diff_tool, 2},
        {"organdump-html", testkit::run_html_tool, 1},
    };
    for (const companion_case& c : companions) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args(static_cast<std::size_t>(c.models), model);
        args.push_back(timbres);
        args.push_back(map);
        const run_result r = c.run(args, {});
        const std::string at = c.name + ": " + map + ":";
        EXPECT_EQ(r.err,
                  at + "4: ---------------- Illegal stop editor_idx in stop 0.0!\n" + at +
                      "5: Warning! unable to read " + timbres + "/Short.bin timbre header.\n" + at +
                      "7: short name \"" + reed.substr(0, 12) +
                      "\" cut to its 12 characters (the map has 20)\n" + at + "7: long name \"" +
                      reed_long.substr(0, 64) + "\" cut to its 64 characters (the map has 70)\n" +
                      at +
                      "7: ---------------- Illegal non-borrowed stop following borrowed stop!\n" +
                      at + "8: file name \"" + file.substr(0, 64) +
                      "\" cut to its 64 characters (the map has 70)\n" + at + "9: section name \"" +
                      section.substr(0, 16) + "\" cut to its 16 characters (the map has 21)\n");
        // Identical models for the diff; the page and the export are written.
        EXPECT_EQ(r.status, 0);
    }
}

// The export's map messages are the report's, each with its line; the cut
// names are in the document as the fields hold them.
TEST_F(MapMessages, ExportHoldsTheReportsMessagesAndTheNamesAsCut) {
    const run_result r = testkit::run_json_tool({model, timbres, map});
    ASSERT_EQ(r.status, 0);
    const auto doc = nlohmann::json::parse(r.out);
    const auto message = [](int line, const std::string& text) {
        return nlohmann::json{{"line", line}, {"error", false}, {"text", text}};
    };
    EXPECT_EQ(doc.at("map").at("messages"),
              nlohmann::json::array(
                  {message(4, "---------------- Illegal stop editor_idx in stop 0.0!"),
                   message(5, "Warning! unable to read " + timbres + "/Short.bin timbre header."),
                   message(7, "---------------- Illegal non-borrowed stop following borrowed "
                              "stop!")}));
    EXPECT_EQ(doc.at("map").at("section_names"),
              nlohmann::json::array({"PEDAL", section.substr(0, 16)}));
    const auto& reed_map = doc.at("sections").at(0).at("stops").at(2).at("map");
    EXPECT_EQ(reed_map.at("short_name"), reed.substr(0, 12));
    EXPECT_EQ(reed_map.at("long_name"), reed_long.substr(0, 64));
}

TEST_F(MapMessages, OrgandumpPrintsTheReportsOwnMessagesOnly) {
    // One section: the PEDAL keeps the keyboard's name, so that the report
    // before its stops reads as without a map.
    const run_result without = testkit::run_tool({model, "1", "1"});
    ASSERT_EQ(without.status, 0);
    const run_result r = testkit::run_tool({model, "1", "1", timbres, map});
    EXPECT_EQ(r.out, "---------------- Illegal stop editor_idx in stop 0.0!\n"
                     "Warning! unable to read " +
                         timbres +
                         "/Short.bin timbre header.\n"
                         "---------------- Illegal non-borrowed stop following borrowed stop!\n" +
                         before_stops(without.out) +
                         "\n----- DUMPING PEDAL STOPS -----\n"
                         "01- \"Subbass\" has 1 alternative voices\n"
                         "02- \"Bourdon\" is a BORROWED voice\n"
                         "03- \"" +
                         reed.substr(0, 12) + "\" has 1 alternative voices\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

} // namespace
} // namespace organdump
