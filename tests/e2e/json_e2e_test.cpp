// organdump-json end to end: the built program on fixtures written into a
// temporary folder, its document parsed by nlohmann-json and read back by
// path; the problems list; and every failure with its status and an empty
// standard output.
#include "kit/map_text.hpp"
#include "kit/testkit.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace organdump {
namespace {

using nlohmann::json;
using testkit::model_builder;
using testkit::run_json_tool;
using testkit::stop_line;
using testkit::temp_dir;
using testkit::timbre_line;
namespace L = layout;
namespace V = layout::voice;

// The status is recorded with the tool's standard error before the parse, so when a failed run
// leaves an empty output and json::parse throws, the reason is already in the log. The checks are
// EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function that
// returns json.
json parse(const testkit::run_result& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    json doc = json::parse(r.out); // throws, and fails the test, on a malformed document
    EXPECT_TRUE(doc.is_object());
    return doc;
}

// The model of the field table: a value in each kind of place.
model_builder hand_set_model() {
    // HandSetFieldsReadBackByPath expects an empty problems list for this model, so a value added
    // here must lie in its field's table.
    model_builder m;
    m.set(L::enc_map, 3, 2);                               // CHOIR
    m.set(L::temperament_custom, 2, 5, -123);              // a 2-D 16-bit element
    m.set(L::trem_ampli, 6, 3, 77);                        // an interleaved element
    // 298 is 0x12A, the word without its low byte 0x05. The export is expected to show both the
    // whole word and this number.
    m.set(L::version_word, 0x00012A05U);                   // version 298
    // The byte index comes first, then the byte: 0x40 sets one flag, so its neighbours must read
    // false and the six unnamed-bit bytes must stay zero.
    m.set(L::scope_bits, 4, 0x40);                         // windmodel_bit
    m.set(L::reverb_er, 127, -9);                          // the last element of an array
    m.set_byte(L::unused_52641_56615.offset + 3974, 0xA5); // the last byte of the image
    // A PM stop.
    m.set_voice(1, 4, V::cel_type, 2);
    // The template argument is the element within the field: this value is read back at
    // voice/volumes/1.
    m.set_voice<1>(1, 4, V::volumes, -5);
    // The stored number differs from the decoded one: 6 here is expected as 36 under
    // decoded/note_range_from.
    m.set_voice(1, 4, V::note_range_from, 6);
    m.set_voice(1, 4, V::cp_pol, 1);
    // The panning arrays are indexed by panning first and by a stop number running over the
    // sections second. The export turns this round and shows the value under the stop, at
    // panning/ext_pan/1.
    m.set(L::ext_pan, 1, stop_index(1, 4), 7);
    m.set(L::ext_pan_from, 0, stop_index(1, 4), 12);
    // Orchestra stops: single, layer, split, and an empty stop.
    m.set_voice(2, 0, V::voice_kind, 1);
    // The top bit is not part of the program number: 0x85 stays 133 in voice/pg_0, while
    // decoded/program/0 is 0x85 less 0x80, which is 5. Below, 0x7F has no top bit and decodes to
    // 127 unchanged.
    m.set_voice(2, 0, V::pg_0, 0x85);
    m.set_voice(2, 0, V::vol_0, 100);
    m.set_voice(2, 1, V::voice_kind, 3);
    m.set_voice(2, 1, V::pg_1, 0x7F);
    m.set_voice(2, 1, V::bri_1, -40);
    m.set_voice(2, 2, V::voice_kind, 2);
    m.set_voice(2, 2, V::split_note, 60);
    m.set_voice(2, 3, V::voice_kind, 1);
    // The voice kind is 1, as for the single stop 2/0, yet the class expected is "empty": the id
    // of -1 decides it. The same -1 is what puts 0xFF at record_bytes/4.
    m.set_voice(2, 3, V::id_num, -1);
    m.set_voice(2, 3, V::rev_type, 3);
    // Byte 40 of the record is element 13 of orch_unused_27_191, since 27 + 13 = 40. The test
    // looks for it there and again in record_bytes.
    m.set_byte(L::voice_record_offset(2, 3) + 40, 0x33); // in the orchestra view's unused bytes
    return m;
}

// The expected side is a json value, so one table can hold numbers, texts, booleans, nulls, arrays
// and objects. A braced list of pairs that each begin with a text, such as value and label,
// becomes an object.
struct path_case {
    const char* pointer;
    json expected;
};

TEST(JsonExport, HandSetFieldsReadBackByPath) {
    temp_dir dir;
    model_builder m = hand_set_model();
    // Seven values are given and the other six are zero. The text ends at the first zero, after
    // five bytes: 0x1F and 0xFF turn into \x escapes, the backslash is doubled and the quote
    // stays. The remaining seven bytes, Z (90) and six zeros, are after_zero, so 5 + 1 + 7 makes
    // the 13 of the field.
    const std::uint8_t name[13] = {'A', 0x1F, 0x22, 0x5C, 0xFF, 0x00, 'Z'};
    for (std::size_t i = 0; i < sizeof name; ++i) {
        m.set_byte(L::model_name.offset + i, name[i]);
    }
    const json doc = parse(run_json_tool({dir.write_model("organ.bin", m.image)}));

    // Some stored values are expected in two places, such as enc_map/3 under the globals and again
    // under section 3's keyboard, so both readings must agree. An after_zero of null, as for the
    // untouched model_subname, means that nothing but zeros follows the text, and a stop's number
    // is its index plus 1.
    const path_case cases[] = {
        {"/organdump_json", 3},
        {"/program", "organdump-json"},
        {"/model/size", 56616},
        {"/model/bytes_after_model", 0},
        {"/header/version_word", 0x00012A05},
        {"/header/version", 298},
        {"/header/scope/windmodel_bit", true},
        {"/header/scope/reverb_bit", false},
        {"/header/scope_unnamed_bits", json::array({0, 0, 0, 0, 0, 0})},
        {"/globals/model_name/text", "A\\x1F\"\\\\\\xFF"},
        {"/globals/model_name/after_zero", json::array({90, 0, 0, 0, 0, 0, 0})},
        {"/globals/model_name/bytes", json::array({65, 31, 34, 92, 255, 0, 90, 0, 0, 0, 0, 0, 0})},
        {"/globals/model_subname/after_zero", nullptr},
        {"/globals/enc_map/3", {{"value", 2}, {"label", "CHOIR"}}},
        {"/globals/enc_map/2", {{"value", 0}, {"label", "GT/PD"}}},
        {"/globals/temperament_custom/2/5", -123},
        {"/globals/trem_ampli/6/3", 77},
        {"/globals/reverb_er/127", -9},
        {"/globals/unused_52641_56615/3974", 0xA5},
        {"/sections/3/name", "CHOIR"},
        {"/sections/3/keyboard/enc_map", {{"value", 2}, {"label", "CHOIR"}}},
        {"/sections/6/keyboard/trem_ampli/3", 77},
        {"/sections/6/physical_keyboard", nullptr},
        {"/sections/3/number", 4},
        {"/sections/1/stops/4/index", 4},
        {"/sections/1/stops/4/number", 5},
        {"/sections/1/stops/4/map", nullptr},
        {"/sections/1/stops/4/voice_class", "pm"},
        {"/sections/1/stops/4/view", "pm"},
        {"/sections/1/stops/4/voice/cel_type", {{"value", 2}, {"label", "+A"}}},
        {"/sections/1/stops/4/voice/volumes/1", -5},
        {"/sections/1/stops/4/voice/cp_pol", {{"value", 1}, {"label", "INTRA"}}},
        {"/sections/1/stops/4/decoded/note_range_from", 36},
        {"/sections/1/stops/4/panning/ext_pan/1", {{"value", 7}, {"label", "ALLSPK"}}},
        {"/sections/1/stops/4/panning/ext_pan_from", json::array({12, 0})},
        {"/sections/1/stops/4/panning/int_pan", {{"value", 0}, {"label", "CC"}}},
        {"/sections/2/stops/0/voice_class", "single"},
        {"/sections/2/stops/0/view", "orchestra"},
        {"/sections/2/stops/0/voice/pg_0", 0x85},
        {"/sections/2/stops/0/decoded/program/0", 5},
        {"/sections/2/stops/0/voice/vol_0", 100},
        {"/sections/2/stops/1/voice_class", "layer"},
        {"/sections/2/stops/1/decoded/program/1", 127},
        {"/sections/2/stops/1/voice/bri_1", -40},
        {"/sections/2/stops/2/voice_class", "split"},
        {"/sections/2/stops/2/voice/split_note", 60},
        {"/sections/2/stops/3/voice_class", "empty"},
        {"/sections/2/stops/3/voice/id_num", -1},
        {"/sections/2/stops/3/voice/rev_type", {{"value", 3}, {"label", "TYPE 3"}}},
        {"/sections/2/stops/3/voice/orch_unused_27_191/13", 0x33},
        {"/sections/2/stops/3/record_bytes/40", 0x33},
        {"/sections/2/stops/3/record_bytes/4", 0xFF},
        {"/map", nullptr},
        {"/files/timbres_dir", nullptr},
    };
    for (const path_case& c : cases) {
        const json::json_pointer pointer(c.pointer);
        // Presence is checked first because at() throws on a missing path. It also tells a member
        // that is present and null, such as /map without a map file, from one that was never
        // written.
        ASSERT_TRUE(doc.contains(pointer)) << c.pointer;
        EXPECT_EQ(doc.at(pointer), c.expected) << c.pointer;
    }
    // A PM stop shows the PM reading only, an orchestra stop the other.
    EXPECT_FALSE(doc.at("/sections/1/stops/4/voice"_json_pointer).contains("pg_0"));
    EXPECT_FALSE(doc.at("/sections/2/stops/0/voice"_json_pointer).contains("signature"));
    EXPECT_EQ(doc.at("/problems"_json_pointer), json::array());
    // The shape does not depend on the content: a model with a handful of stops set still gives 8
    // sections of 32 stops each.
    EXPECT_EQ(doc["sections"].size(), 8U);
    for (const auto& section : doc["sections"]) {
        EXPECT_EQ(section["stops"].size(), 32U);
    }
}

// A value outside its table: its number, a null label, and a problem with
// the value's path; main_page_plus_minus shows other values as numbers and
// is no problem. A keyboard number that names no section (ap_mode holds the
// section minus 1) is a problem too, its value a plain number.
TEST(JsonExport, OutOfTableValuesAreProblems) {
    temp_dir dir;
    model_builder m;
    // The numbers lie just beyond an end of their tables: 23 after 22, -3 before -2, 12 after 11.
    // An error of one in a table's bounds would therefore show.
    m.set(L::temperament_idx, 23);
    m.set(L::enc_map, 7, -3);
    m.set(L::main_page_plus_minus, 9);
    // This and organ_solo_to both name keyboard 8, but ap_mode stores it as 7. The problem must
    // report the stored 7 as its value and 8 in its reason.
    m.set(L::ap_mode, 7);
    m.set(L::organ_solo_to, 8);
    m.set_voice(0, 2, V::cp_pol, 5);
    m.set_voice(1, 4, V::swl_keyb, -1);
    m.set(L::int_pan, stop_index(3, 31), 12);
    m.set(L::ext_pan, 1, stop_index(7, 0), -1);
    const json doc = parse(run_json_tool({dir.write_model("organ.bin", m.image)}));
    // A reason names the value and what its table holds: its first and
    // last values, with their labels.
    const auto problem = [](const char* path, int value, const std::string& reason) {
        return json{{"path", path}, {"value", value}, {"reason", reason}};
    };
    // Whole arrays are compared, so the order counts, globals first and then the sections by
    // number, and so does the absence of an entry for main_page_plus_minus. A new problem kind
    // that fires on this model has to be added at its place.
    const json expected = json::array({
        problem("/globals/temperament_idx", 23,
                "not in the table, which holds 0 (EQUAL) to 22 (CUSTOM 4)"),
        problem("/globals/enc_map/7", -3, "not in the table, which holds -2 (CDE) to 6 (EXTRA2)"),
        // ap_mode holds the section minus 1: 7 stands for keyboard number 8.
        problem("/globals/ap_mode", 7, "keyboard number 8 names no section (0 to 7)"),
        problem("/globals/organ_solo_to", 8, "keyboard number 8 names no section (0 to 7)"),
        problem("/sections/0/stops/2/voice/cp_pol", 5,
                "not in the table, which holds 0 (ALL) to 2 (NONE)"),
        problem("/sections/1/stops/4/voice/swl_keyb", -1,
                "keyboard number -1 names no section (0 to 7)"),
        problem("/sections/3/stops/31/panning/int_pan", 12,
                "not in the table, which holds 0 (CC) to 11 (OFF)"),
        problem("/sections/7/stops/0/panning/ext_pan/1", -1,
                "not in the table, which holds 0 (CC) to 9 (OFF)"),
    });
    EXPECT_EQ(doc["problems"], expected);
    EXPECT_EQ(doc.at("/globals/temperament_idx"_json_pointer),
              json({{"value", 23}, {"label", nullptr}}));
    EXPECT_EQ(doc.at("/globals/main_page_plus_minus"_json_pointer),
              json({{"value", 9}, {"label", nullptr}}));
    // This is the same element as /globals/enc_map/7, shown a second time under its section. Its
    // label is null here too, but the problem is listed once, under the globals path.
    EXPECT_EQ(doc.at("/sections/7/keyboard/enc_map"_json_pointer),
              json({{"value", -3}, {"label", nullptr}}));
}

// On a model whose every byte is drawn at random from values that are
// outside most tables, every problem's path names the value it reports, in
// every part of the model: a plain number, or a labelled value with a null
// label (outside its table) or with its label (a keyboard number).
TEST(JsonExport, EveryProblemPathNamesItsValue) {
    temp_dir dir;
    model_builder m;
    // A fixed start gives the same model on each run, so a failure can be repeated. The arithmetic
    // is unsigned and wraps at 32 bits.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < m.image.size(); ++i) {
        state = state * 1103515245U + 12345U;
        constexpr std::uint8_t values[] = {0x80, 0xFF, 0x7F, 0x09, 0x00, 0x01, 0x1F};
        // The upper half of the state picks the value, because the low bits of such a generator
        // repeat after short periods. From 12345 the first state is 3554416254, its upper 16 bits
        // are 54236, and 54236 % 7 is 0, so the first byte is 0x80.
        m.image[i] = values[(state >> 16) % std::size(values)];
    }
    const json doc = parse(run_json_tool({dir.write_model("organ.bin", m.image)}));
    const json& problems = doc.at("problems");
    // Without a floor the loop below would pass on an empty or nearly empty list and prove
    // nothing.
    ASSERT_GT(problems.size(), 1000U);
    std::size_t in_sections = 0;
    for (const json& p : problems) {
        const std::string path = p.at("path");
        const json::json_pointer pointer(path);
        ASSERT_TRUE(doc.contains(pointer)) << path;
        const json& at = doc.at(pointer);
        // A path leads to the member, not to its number: for a labelled value the number is one
        // level down, while a plain number is compared as it stands.
        const json& value = at.is_object() ? at.at("value") : at;
        EXPECT_EQ(value, p.at("value")) << path;
        // The null label is required for out-of-table reasons alone. A keyboard number that names
        // no section may be a plain number or carry a label, so those problems skip this check.
        if (p.at("reason").get<std::string>().find("not in the table, which holds ") !=
            std::string::npos) {
            EXPECT_TRUE(at.is_object() && at.at("label").is_null()) << path;
        }
        // rfind with a start of 0 can match at the beginning only, so this is a prefix test. The
        // count must end strictly between none and all of the problems.
        in_sections += path.rfind("/sections/", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(in_sections, 0U);
    EXPECT_LT(in_sections, problems.size()) << "the global settings hold problems too";
}

// A timbre file of 256 bytes with the fields the tool takes from it set.
std::vector<std::uint8_t> timbre_header() {
    // The offsets follow from the array starts: timbre_info begins at byte 4, so its element 11 is
    // byte 15, and type2_data begins at 105, so its element 71 is byte 176. Setting the first and
    // last elements catches a copy that is shifted or cut short.
    std::vector<std::uint8_t> h(256, 0);
    h[4] = 2;     // timbre_type 2: type2_data is taken
    h[5] = 0x11;  // timbre_info[1]
    h[15] = 0xEE; // timbre_info[11], the last
    // The word at 20 is 0x012C, or 300. The expected param_20 is 0x2C, so the high byte set on the
    // next line must not reach the export.
    h[20] = 0x2C; // param_20: low byte of the word at 20
    h[21] = 0x01;
    h[28] = 5;     // param_28 5: class 2
    h[105] = 0xAB; // type2_data[0]
    h[176] = 0xCD; // type2_data[71], the last
    return h;
}

TEST(JsonExport, TimbreMapSectionsStopsAlternativesAndMessages) {
    temp_dir dir;
    model_builder m;
    const std::string model = dir.write_model("organ.bin", m.image);
    dir.write("timbres/Voice.bin", timbre_header());
    // Ten bytes are too few for a timbre header. The alternative is then marked "short" and a
    // warning is given, but the run still succeeds.
    dir.write("timbres/Short.bin", std::vector<std::uint8_t>(10, 1));
    // The number after a section name is its count of stops, and the third argument of stop_line
    // is the count of timbre lines that follow it. Both must match the lines given. The id 0x10000
    // makes Strings an orchestra alternative, for which no file is written or read: its file_state
    // is null and it takes slot 16, leaving 17 as the next.
    const std::string map =
        dir.write("map.txt", "# map\nTIMBRE_MAP_VERSION 1\nSECTION_INFO Pedaal 2\n" +
                                 stop_line("Bourdon", 3, 2, "0x0A 0x0B 12 13 0x1F") +
                                 timbre_line("Voice", 7) + timbre_line("Strings", 0x10000) +
                                 stop_line("Borrowed", 5, 0) + "SECTION_INFO Hoofdwerk 1\n" +
                                 stop_line("Prestant", 1, 1) + timbre_line("Short", 0));
    const auto r = run_json_tool({model, dir.file("timbres"), map});
    const json doc = parse(r);
    const std::string warning =
        "Warning! unable to read " + dir.file("timbres") + "/Short.bin timbre header.";
    // Named by the map's line that drew it, the tenth (the comment counts).
    EXPECT_EQ(r.err, "organdump-json: " + map + ":10: " + warning + "\n");

    // The map renames the sections it covers, and section 2, beyond them, keeps its built-in name.
    // A stop with no timbre lines has an empty alternatives array, while a stop that the map does
    // not mention has a null map.
    const path_case cases[] = {
        {"/map/sections_read", 2},
        {"/map/section_names", json::array({"Pedaal", "Hoofdwerk"})},
        {"/map/stop_counts", json::array({2, 1})},
        {"/map/next_orch_slot", 17},
        {"/sections/0/name", "Pedaal"},
        {"/sections/2/name", "SWELL"},
        {"/sections/0/stops/0/map/short_name", "Bourdon"},
        {"/sections/0/stops/0/map/long_name", "Bourdon long"},
        {"/sections/0/stops/0/map/tag_char", "P"},
        {"/sections/0/stops/0/map/editor_idx", 3},
        {"/sections/0/stops/0/map/hex_b", 0x0B},
        {"/sections/0/stops/0/map/num_a", 12},
        {"/sections/0/stops/0/map/hex_word", 0x1F},
        {"/sections/0/stops/0/map/alt_count", 2},
        {"/sections/0/stops/0/map/file_alt_count", 1},
        {"/sections/0/stops/0/map/orch_alt_count", 1},
        {"/sections/0/stops/0/map/orch_slot", 16},
        {"/sections/0/stops/0/map/alternatives/0/file_name", "Voice"},
        {"/sections/0/stops/0/map/alternatives/0/timbre_id", 7},
        {"/sections/0/stops/0/map/alternatives/0/file_state", "read"},
        {"/sections/0/stops/0/map/alternatives/1/file_state", nullptr},
        {"/sections/0/stops/0/map/alternatives/0/timbre_type", 2},
        {"/sections/0/stops/0/map/alternatives/0/timbre_info/1", 0x11},
        {"/sections/0/stops/0/map/alternatives/0/timbre_info/11", 0xEE},
        {"/sections/0/stops/0/map/alternatives/0/param_20", 0x2C},
        {"/sections/0/stops/0/map/alternatives/0/param_28_class", 2},
        {"/sections/0/stops/0/map/alternatives/0/type2_data/0", 0xAB},
        {"/sections/0/stops/0/map/alternatives/0/type2_data/71", 0xCD},
        {"/sections/0/stops/0/map/alternatives/1/timbre_class", 1},
        {"/sections/0/stops/0/map/alternatives/1/timbre_type", 5},
        {"/sections/0/stops/1/map/short_name", "Borrowed"},
        {"/sections/0/stops/1/map/alternatives", json::array()},
        {"/sections/0/stops/2/map", nullptr},
        {"/sections/1/stops/0/map/alternatives/0/file_state", "short"},
        {"/sections/2/stops/0/map", nullptr},
        {"/map/messages", json::array({{{"line", 10}, {"error", false}, {"text", warning}}})},
        {"/problems", json::array()},
    };
    for (const path_case& c : cases) {
        const json::json_pointer pointer(c.pointer);
        ASSERT_TRUE(doc.contains(pointer)) << c.pointer;
        EXPECT_EQ(doc.at(pointer), c.expected) << c.pointer;
    }
}

TEST(JsonExport, PrettyIsTheSameDocumentIndented) {
    temp_dir dir;
    const std::string model = dir.write_model("organ.bin", hand_set_model().image);
    const auto compact = run_json_tool({model});
    const auto pretty = run_json_tool({"--pretty", model});
    EXPECT_EQ(parse(compact), parse(pretty));
    // The first newline is also the last character, which proves both that there is one line and
    // that it is ended.
    EXPECT_EQ(compact.out.find('\n'), compact.out.size() - 1) << "compact: one line";
    // The 23 characters compared run up to the 3 and fix the two-space indent and the space after
    // the colon, which the comparison of the parsed documents cannot see.
    EXPECT_EQ(pretty.out.substr(0, 23), "{\n  \"organdump_json\": 3");
}

// Status 1 stands for a file that cannot be used and 2 for a command line that is refused.
// err_start is matched as a prefix, as the rest of a message may hold a temporary path.
struct failure_case {
    const char* what;
    std::vector<std::string> args; // "@model", "@short", "@dir", "@early", "@missing" are fixtures
    int status;
    const char* err_start;
};

TEST(JsonExport, FailuresWriteNothingOnStandardOutput) {
    temp_dir dir;
    model_builder m;
    const std::string model = dir.write_model("organ.bin", m.image);
    // One byte less than a whole model, the nearest length that must be refused.
    const std::string short_model =
        dir.write("short.bin", std::vector<std::uint8_t>(m.image.begin(), m.image.end() - 1));
    // The section announces two stops and gives one, so the reader meets the end of the file where
    // the second STOP line is due.
    const std::string early =
        dir.write("early.txt", "TIMBRE_MAP_VERSION 1\nSECTION_INFO Ped 2\n" + stop_line("a", 1, 0));
    const std::string missing = dir.file("missing.bin");
    const std::string timbres = dir.make_dir("timbres");
    // The paths exist only once the temporary folder does, so the table names fixtures by
    // placeholder and this puts the paths in. An argument that is no placeholder, such as
    // --compact, passes unchanged.
    auto fill = [&](const std::vector<std::string>& args) {
        std::vector<std::string> out;
        for (const auto& a : args) {
            out.push_back(a == "@model"     ? model
                          : a == "@short"   ? short_model
                          : a == "@early"   ? early
                          : a == "@missing" ? missing
                          : a == "@dir"     ? timbres
                                            : a);
        }
        return out;
    };
    const failure_case cases[] = {
        {"missing model", {"@missing"}, 1, "organdump-json: cannot open "},
        {"short model", {"@short"}, 1, "organdump-json: cannot read "},
        {"model is a folder", {"@dir"}, 1, "organdump-json: cannot read "},
        {"map ending early", {"@model", "@dir", "@early"}, 1, "organdump-json: "},
        {"missing map", {"@model", "@dir", "@missing"}, 1, "organdump-json: cannot open "},
        {"no arguments", {}, 2, "organdump-json: a model file is needed\nUsage: organdump-json"},
        {"two files",
         {"@model", "@dir"},
         2,
         "organdump-json: a timbre map needs both the timbres directory and the map file\n"},
        {"four files",
         {"@model", "@dir", "@early", "@model"},
         2,
         "organdump-json: too many arguments\nUsage: organdump-json"},
        {"unknown option", {"--compact", "@model"}, 2, "organdump-json: unknown option --compact"},
    };
    for (const failure_case& c : cases) {
        const auto r = run_json_tool(fill(c.args));
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(r.err.rfind(c.err_start, 0), 0U) << c.what << ": " << r.err;
    }
    // The table pins only the start of this message. Here it is compared whole: it names the map
    // file but no line number, unlike the warning for a short timbre file.
    const auto early_run = run_json_tool(fill({"@model", "@dir", "@early"}));
    EXPECT_EQ(early_run.err, "organdump-json: " + early + ": Error reading STOP line\n");
}

TEST(JsonExport, HelpAndVersion) {
    const auto help = run_json_tool({"--help"});
    EXPECT_EQ(help.status, 0);
    // Help that was asked for goes to standard output with status 0, whereas the usage text after
    // a refused command line goes to standard error with status 2. Only the beginning is compared,
    // so text after the usage lines can change freely.
    EXPECT_EQ(help.out.rfind("Usage: organdump-json [--pretty] [--select POINTER]... <raw organ "
                             "model file>\n"
                             "                      [<timbres bin directory> <timbre map file>]\n"
                             "  or:  organdump-json --lines [--select POINTER]... [--timbres DIR "
                             "--map FILE]\n"
                             "                      MODEL...\n"
                             "  or:  organdump-json --layout | --schema [--pretty]\n",
                             0),
              0U);
    EXPECT_EQ(help.err, "");
    const auto version = run_json_tool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("organdump-json ", 0), 0U);
    EXPECT_EQ(version.out.back(), '\n');
    EXPECT_EQ(version.err, "");
}

} // namespace
} // namespace organdump

namespace organdump {
namespace {

TEST(JsonExport, TextsOfTheFilesAreUtf8WithTheirEscapesAsText) {
    // A German name stays text; a control byte and a character that turns
    // the line round are escapes, written as text inside the JSON string.
    temp_dir dir;
    // The literals are split after a \x escape because the escape takes in every hex digit that
    // follows: the c of "cilia" and the a of the second name would otherwise become part of it.
    // The first name fills 12 of its 13 bytes, leaving room for one zero.
    const model_image image = model_builder{}
                                  .set_text(L::model_name, "St. C\xC3\xA4"
                                                           "cilia")
                                  .set_text(L::model_subname, "\xE2\x80\xAE"
                                                              "a\x1B")
                                  .image;
    const auto r = run_json_tool({dir.write_model("organ.bin", image)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The raw output is searched, not the parsed document, because parsing would hide the order of
    // the members and the way the characters are written.
    const std::string name = "\"model_name\":{\"text\":\"St. C\xC3\xA4"
                             "cilia\",\"after_zero\":null,\"bytes\":"
                             "[83,116,46,32,67,195,164,99,105,108,105,97,0]}";
    // Four backslashes in this source are two in the JSON output, and those parse to the single
    // one expected in the last check. The five bytes of the text and two zeros fill the field's
    // width of 7.
    const std::string subname = "\"model_subname\":{\"text\":\"\\\\xE2\\\\x80\\\\xAEa\\\\x1B\","
                                "\"after_zero\":null,\"bytes\":[226,128,174,97,27,0,0]}";
    EXPECT_NE(r.out.find(name + ",\"model_subname\""), std::string::npos);
    EXPECT_NE(r.out.find(subname), std::string::npos);
    const json doc = json::parse(r.out);
    EXPECT_FALSE(doc.at("/header"_json_pointer).contains("model_name"));
    EXPECT_EQ(doc.at("/globals/model_name/text"_json_pointer), "St. C\xC3\xA4"
                                                               "cilia");
    EXPECT_EQ(doc.at("/globals/model_subname/text"_json_pointer), "\\xE2\\x80\\xAEa\\x1B");
}

} // namespace
} // namespace organdump
