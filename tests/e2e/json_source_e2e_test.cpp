// The export's source rule, checked through its own layout document: for
// random and hostile models the source members of the export alone, placed
// where organdump-json --layout says they lie, rebuild the model's 56616
// bytes; every member of the layout holds in the export the bytes at its
// offset. Then many models in one run (--lines, --select) and a file longer
// than a model.
#include "kit/map_text.hpp"
#include "kit/testkit.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace organdump {
namespace {

using nlohmann::json;
using testkit::model_builder;
using testkit::run_json_tool;
using testkit::temp_dir;
namespace L = layout;

json parse(const testkit::run_result& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
}

const json& layout_document() {
    static const json doc = parse(run_json_tool({"--layout"}));
    return doc;
}

// The text form back to its bytes: \xHH an escaped byte, \\ a backslash.
std::vector<std::uint8_t> text_bytes(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out.push_back('\\');
            ++i;
        } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(static_cast<std::uint8_t>(text[i]));
        }
    }
    return out;
}

// Little-endian bytes of an element of `size` bytes.
void put(std::vector<std::uint8_t>& image, std::size_t at, std::size_t size, std::int64_t v) {
    for (std::size_t b = 0; b < size; ++b) {
        image.at(at + b) = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * b));
    }
}

// The stored number of an element: a labelled value's "value".
std::int64_t number_of(const json& element) {
    return element.is_object() ? element.at("value").get<std::int64_t>()
                               : element.get<std::int64_t>();
}

// Visits every element of a member: its absolute offset and its value.
template <typename Visit>
void each_element(const json& member, const json& value, const Visit& visit) {
    const json& shape = member.at("shape");
    const json& strides = member.at("strides");
    const std::size_t offset = member.at("offset");
    if (shape.empty()) {
        visit(offset, value);
    } else if (shape.size() == 1) {
        ASSERT_EQ(value.size(), shape[0].get<std::size_t>()) << member.at("pointer");
        for (std::size_t i = 0; i < value.size(); ++i) {
            visit(offset + i * strides[0].get<std::size_t>(), value[i]);
        }
    } else {
        ASSERT_EQ(value.size(), shape[0].get<std::size_t>()) << member.at("pointer");
        for (std::size_t i = 0; i < value.size(); ++i) {
            ASSERT_EQ(value[i].size(), shape[1].get<std::size_t>()) << member.at("pointer");
            for (std::size_t j = 0; j < value[i].size(); ++j) {
                visit(offset + i * strides[0].get<std::size_t>() +
                          j * strides[1].get<std::size_t>(),
                      value[i][j]);
            }
        }
    }
}

// Whether a layout member is shown by the export: a voice member of the
// stop's own view (or common to both).
bool shown(const json& doc, const json& member) {
    if (member.at("view").is_null() || member.at("view") == "common") {
        return true;
    }
    const std::string pointer = member.at("pointer");
    const std::string stop = pointer.substr(0, pointer.find("/voice/"));
    return doc.at(json::json_pointer(stop + "/view")) == member.at("view");
}

// The model as the source members of the document rebuild it, every byte
// and bit placed by the layout.
std::vector<std::uint8_t> rebuild(const json& doc) {
    std::vector<std::uint8_t> image(layout_document().at("model_size").get<std::size_t>(), 0);
    for (const json& m : layout_document().at("members")) {
        if (!shown(doc, m)) {
            continue;
        }
        const json& value = doc.at(json::json_pointer(m.at("pointer").get<std::string>()));
        const std::string type = m.at("type");
        const std::size_t offset = m.at("offset");
        if (type == "bit") {
            if (value.get<bool>()) {
                image.at(offset) |= static_cast<std::uint8_t>(1u << m.at("bit").get<int>());
            }
        } else if (type == "text") {
            std::vector<std::uint8_t> bytes = text_bytes(value.at("text"));
            if (!value.at("after_zero").is_null()) {
                bytes.push_back(0);
                for (const json& b : value.at("after_zero")) {
                    bytes.push_back(b.get<std::uint8_t>());
                }
            }
            EXPECT_LE(bytes.size(), m.at("size").get<std::size_t>()) << m.at("pointer");
            for (std::size_t i = 0; i < bytes.size() && i < m.at("size"); ++i) {
                image.at(offset + i) = bytes[i];
            }
        } else {
            const std::size_t size = m.at("element_size");
            each_element(m, value, [&](std::size_t at, const json& element) {
                // scope_unnamed_bits holds only the bits that carry no
                // flag: the flags, placed before it, keep theirs.
                const bool bits = m.at("pointer") == "/header/scope_unnamed_bits";
                put(image, at, size, bits ? number_of(element) | image.at(at) : number_of(element));
            });
        }
    }
    return image;
}

model_image random_model(std::uint32_t seed) {
    std::mt19937 random(seed);
    model_image image{};
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(random());
    }
    return image;
}

// Every byte value in every region (offset + shift), texts full or with
// bytes after the zero.
std::vector<model_image> hostile_models() {
    std::vector<model_image> models;
    for (const unsigned shift : {0u, 1u, 128u, 255u}) {
        model_image image{};
        for (std::size_t i = 0; i < image.size(); ++i) {
            image[i] = static_cast<std::uint8_t>((i + shift) % 256);
        }
        models.push_back(image);
    }
    model_builder m;
    const std::uint8_t name[13] = {'\\', 'x', '4', '1', 0, 0, 0, 0, 0, 0, 0, 0, 9};
    for (std::size_t i = 0; i < sizeof name; ++i) {
        m.set_byte(L::model_name.offset + i, name[i]);
    }
    m.set_text(L::model_subname, "\xE2\x80\xAE"
                                 "abcd"); // the whole width, no zero
    models.push_back(m.image);
    model_image ones{};
    ones.fill(0xFF);
    models.push_back(ones);
    return models;
}

TEST(JsonSource, SourceMembersAloneRebuildTheModel) {
    temp_dir dir;
    std::vector<model_image> models = hostile_models();
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        models.push_back(random_model(seed));
    }
    for (std::size_t n = 0; n < models.size(); ++n) {
        const json doc = parse(run_json_tool({dir.write_model("m.bin", models[n])}));
        const std::vector<std::uint8_t> rebuilt = rebuild(doc);
        ASSERT_EQ(rebuilt.size(), models[n].size());
        std::size_t first_difference = rebuilt.size();
        for (std::size_t i = 0; i < rebuilt.size() && first_difference == rebuilt.size(); ++i) {
            if (rebuilt[i] != models[n][i]) {
                first_difference = i;
            }
        }
        EXPECT_EQ(first_difference, rebuilt.size()) << "model " << n;
    }
}

// Every member of the layout, in every view: the member's value in the
// export of the stop whose view it is equals the bytes at its offset.
TEST(JsonSource, EveryLayoutMemberHoldsTheBytesAtItsOffset) {
    temp_dir dir;
    const model_image image = random_model(99);
    const json doc = parse(run_json_tool({dir.write_model("m.bin", image)}));
    std::size_t checked = 0;
    for (const json& m : layout_document().at("members")) {
        if (!shown(doc, m)) {
            continue;
        }
        const json& value = doc.at(json::json_pointer(m.at("pointer").get<std::string>()));
        const std::string type = m.at("type");
        const std::size_t offset = m.at("offset");
        ++checked;
        if (type == "bit") {
            EXPECT_EQ(value.get<bool>(), (image[offset] >> m.at("bit").get<int>() & 1) != 0)
                << m.at("pointer");
        } else if (type == "text") {
            const json& bytes = value.at("bytes");
            ASSERT_EQ(bytes.size(), m.at("size").get<std::size_t>());
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                EXPECT_EQ(bytes[i], image[offset + i]) << m.at("pointer");
            }
        } else {
            const std::size_t size = m.at("element_size");
            const bool is_signed = type[0] == 'i';
            const bool masked = m.at("pointer") == "/header/scope_unnamed_bits";
            std::size_t element = 0;
            each_element(m, value, [&](std::size_t at, const json& e) {
                std::uint64_t u = 0;
                for (std::size_t b = 0; b < size; ++b) {
                    u |= std::uint64_t{image[at + b]} << (8 * b);
                }
                std::int64_t expected = static_cast<std::int64_t>(u);
                if (is_signed && (u >> (8 * size - 1) & 1) != 0) {
                    expected -= std::int64_t{1} << (8 * size);
                }
                if (masked) {
                    expected &= m.at("mask")[element++].get<std::int64_t>();
                }
                EXPECT_EQ(number_of(e), expected) << m.at("pointer") << " at " << at;
            });
        }
    }
    // Header, globals, and for 256 stops their own view and panning.
    EXPECT_GT(checked, 256U * 20U);
}

// The names of "EXT OUT #01" to "EXT OUT #28", after `first` where given.
json output_names(const char* first = nullptr) {
    json names = json::array();
    if (first != nullptr) {
        names.push_back(first);
    }
    for (int n = 1; n <= 28; ++n) {
        names.push_back(std::string("EXT OUT #") + (n < 10 ? "0" : "") + std::to_string(n));
    }
    return names;
}

// Each dimension of a layout member names its indices, or is null where
// they are counted: by the naming its field's row declares.
TEST(JsonSource, LayoutNamesTheIndicesOfEachDimension) {
    // json::array throughout: a list of two texts in braces would be read as
    // an object's member.
    using A = std::vector<json>;
    const json sections =
        json::array({"PEDAL", "GREAT", "SWELL", "CHOIR", "SOLO", "ECHO", "EXTRA1", "EXTRA2"});
    const json keyboards = json::array({"PEDAL", "GREAT", "SWELL", "CHOIR", "SOLO", "ECHO"});
    const struct {
        const char* pointer;
        A names;
    } cases[] = {
        {"/globals/trem_speed", {sections, nullptr}},
        {"/globals/trem_shape", {sections, nullptr}},
        {"/globals/enc_map", {sections}},
        {"/globals/keyb_windmodel", {sections}},
        {"/globals/dyn_curve", {keyboards}},
        {"/globals/sostenuto", {keyboards}},
        {"/globals/temperament_custom",
         {json::array({"CUSTOM 1", "CUSTOM 2", "CUSTOM 3", "CUSTOM 4"}), nullptr}},
        {"/globals/midi_tx_filter", {json::array({"CC", "PG", "SX", "RT"})}},
        {"/globals/reversible_mode", {json::array({"FLUTE 32", "REED 32", "TYPE 3", "TYPE 4"})}},
        {"/globals/ext_equalizer", {output_names(), nullptr}},
        {"/globals/ext_out_anti", {output_names()}},
        {"/globals/ext_out_l_rev_ins", {output_names("LSUB")}},
        {"/sections/3/stops/7/panning/ext_pan", {json::array({"EXT_PAN_1", "EXT_PAN_2"})}},
        {"/sections/3/stops/7/panning/ext_pan_to", {json::array({"EXT_PAN_1", "EXT_PAN_2"})}},
        // Counted: a single value has no dimension, an array's indices are
        // its elements' numbers.
        {"/globals/pitch", {}},
        {"/globals/reverb_amount", {nullptr}},
        {"/globals/ext_outs_vol", {nullptr}},
        {"/globals/ext_subwoofer_freq", {nullptr}},
        {"/globals/model_name", {nullptr}},
        {"/globals/unused_52641_56615", {nullptr}},
        {"/header/scope_unnamed_bits", {nullptr}},
        {"/header/scope/pitch_bit", {}},
        {"/sections/3/stops/7/voice/volumes", {nullptr}},
        {"/sections/3/stops/7/voice/cp_pol", {}},
        {"/sections/3/stops/7/panning/int_pan", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        std::size_t found = 0;
        for (const json& m : layout_document().at("members")) {
            if (m.at("pointer") == c.pointer) {
                ++found;
                EXPECT_EQ(m.at("index_names"), json(c.names));
            }
        }
        EXPECT_EQ(found, 1U);
    }
    // Every member names each dimension of its shape, or leaves it null.
    for (const json& m : layout_document().at("members")) {
        const json& names = m.at("index_names");
        ASSERT_EQ(names.size(), m.at("shape").size()) << m.at("pointer");
        for (std::size_t d = 0; d < names.size(); ++d) {
            if (!names[d].is_null()) {
                EXPECT_EQ(names[d].size(), m.at("shape")[d]) << m.at("pointer");
            }
        }
    }
}

TEST(JsonSource, LinesWriteOneDocumentAModelAndSelectKeepsTheMembersAsked) {
    temp_dir dir;
    const std::string a =
        dir.write_model("a.bin", model_builder{}.set(L::temperament_idx, 5).image);
    const std::string b =
        dir.write_model("b.bin", model_builder{}.set(L::temperament_idx, 0).image);
    const std::string missing = dir.file("missing.bin");
    const auto r = run_json_tool({"--lines", "--select", "/globals/temperament_idx", "--select",
                                  "/sections/1/stops/2/number", a, missing, b});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("organdump-json: cannot open ", 0), 0U) << r.err;
    std::vector<json> lines;
    std::size_t at = 0;
    while (at < r.out.size()) {
        const std::size_t end = r.out.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(json::parse(r.out.substr(at, end - at)));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 2U);
    // Arrays keep their length, the elements left out as null, so that a
    // pointer names the same member as in the whole document.
    json stops = json::array();
    for (int k = 0; k < 32; ++k) {
        stops.push_back(k == 2 ? json{{"number", 3}} : json(nullptr));
    }
    json sections = json::array();
    for (int k = 0; k < 8; ++k) {
        sections.push_back(k == 1 ? json{{"stops", stops}} : json(nullptr));
    }
    const struct {
        const std::string& path;
        int value;
        const char* label;
    } expected[] = {{a, 5, "VALLOTTI"}, {b, 0, "EQUAL"}};
    for (std::size_t i = 0; i < 2; ++i) {
        json doc = lines[i];
        EXPECT_EQ(doc.at("model").at("file"), expected[i].path);
        EXPECT_EQ(doc.at("model").at("sha256").get<std::string>().size(), 64U);
        doc.at("model").erase("sha256");
        const json want = {
            {"organdump_json", 3},
            {"program", "organdump-json"},
            {"version", doc.at("version")},
            {"model",
             {{"file", expected[i].path},
              {"size", 56616},
              {"bytes_after_model", 0},
              {"after_model", json::array()}}},
            {"selected", {"/globals/temperament_idx", "/sections/1/stops/2/number"}},
            {"globals",
             {{"temperament_idx", {{"value", expected[i].value}, {"label", expected[i].label}}}}},
            {"sections", sections}};
        EXPECT_EQ(doc, want);
    }
    // The whole document, selected or not, in one line per model, and the
    // single document unchanged by --lines.
    const auto whole = run_json_tool({a});
    const auto line = run_json_tool({"--lines", a});
    EXPECT_EQ(whole.out, line.out);
    const auto pretty = run_json_tool({"--lines", "--pretty", a});
    EXPECT_EQ(pretty.status, 2);
    EXPECT_EQ(pretty.out, "");
}

// A stop kept on the way to a selected member holds a map entry, with an
// alternative, that the selection leaves out: every selected member after
// it is kept all the same, in this section and the next.
TEST(JsonSource, SelectKeepsTheMembersAfterAMapStopLeftOut) {
    temp_dir dir;
    const std::string model = dir.write_model("organ.bin", model_builder{}.image);
    const std::string map = dir.write("map.txt", "TIMBRE_MAP_VERSION 1\nSECTION_INFO Ped 2\n" +
                                                     testkit::stop_line("Bourdon", 3, 1) +
                                                     testkit::timbre_line("Strings", 0x10000) +
                                                     testkit::stop_line("Borrowed", 5, 0));
    const auto r = run_json_tool({"--select", "/sections/0/stops/0/number", "--select",
                                  "/sections/0/stops/1/view", "--select",
                                  "/sections/1/stops/2/number", model, dir.file("timbres"), map});
    EXPECT_EQ(r.err, "");
    json doc = parse(r);
    doc.at("model").erase("sha256");
    const auto stops = [](int at, const json& member) {
        json list = json::array();
        for (int s = 0; s < 32; ++s) {
            list.push_back(s == at ? member : json(nullptr));
        }
        return list;
    };
    json first = stops(0, {{"number", 1}});
    first[1] = {{"view", "pm"}};
    json sections = json::array();
    for (int k = 0; k < 8; ++k) {
        sections.push_back(k == 0   ? json{{"stops", first}}
                           : k == 1 ? json{{"stops", stops(2, {{"number", 3}})}}
                                    : json(nullptr));
    }
    const json want = {
        {"organdump_json", 3},
        {"program", "organdump-json"},
        {"version", doc.at("version")},
        {"model",
         {{"file", model},
          {"size", 56616},
          {"bytes_after_model", 0},
          {"after_model", json::array()}}},
        {"selected",
         {"/sections/0/stops/0/number", "/sections/0/stops/1/view", "/sections/1/stops/2/number"}},
        {"sections", sections}};
    EXPECT_EQ(doc, want);
}

TEST(JsonSource, LongerFileIsExportedWithAWarningAndAProblem) {
    temp_dir dir;
    std::vector<std::uint8_t> bytes(56616 + 70000, 0);
    bytes[56616] = 1;
    bytes.back() = 0xff;
    const std::string path = dir.write("long.bin", bytes);
    const auto r = run_json_tool({path});
    const json doc = parse(r);
    EXPECT_EQ(r.err, "organdump-json: " + path +
                         ": 70000 bytes after the model's 56616 are not interpreted; "
                         "/model/after_model holds them\n");
    EXPECT_EQ(doc.at("model").at("size"), 126616);
    EXPECT_EQ(doc.at("model").at("bytes_after_model"), 70000);
    // The bytes after the model, carried as they are.
    EXPECT_EQ(doc.at("model").at("after_model"),
              json(std::vector<std::uint8_t>(bytes.begin() + 56616, bytes.end())));
    // More than are carried (1 MiB after the model), and a device read no
    // further than the model: counted, not carried.
    const std::string huge = dir.write("huge.bin", std::string(56616 + (1u << 20) + 1, 'x'));
    const auto h = run_json_tool({huge});
    EXPECT_EQ(h.err, "organdump-json: " + huge +
                         ": 1048577 bytes after the model's 56616 are ignored (more than the "
                         "1048576 that /model/after_model carries)\n");
    EXPECT_EQ(parse(h).at("model").at("bytes_after_model"), 1048577);
    EXPECT_EQ(parse(h).at("model").at("after_model"), nullptr);
    const auto z = run_json_tool({"/dev/zero"});
    EXPECT_EQ(z.err, "organdump-json: /dev/zero: the bytes after the model's 56616 are ignored\n");
    EXPECT_EQ(parse(z).at("model").at("after_model"), nullptr);
    EXPECT_EQ(doc.at("problems").at(0),
              json({{"path", ""},
                    {"value", nullptr},
                    {"reason", "the file holds 70000 bytes after the model's 56616"}}));
    // The SHA-256 is of the whole file: the same as the digest of the bytes.
    testkit::run_options from_stdin;
    from_stdin.stdin_pieces = {std::string(bytes.begin(), bytes.end())};
    const auto same = run_json_tool({"-"}, from_stdin);
    EXPECT_EQ(parse(same).at("model").at("sha256"), doc.at("model").at("sha256"));
}

} // namespace
} // namespace organdump

namespace organdump {
namespace {

// A pointer of --select that names no member of the document, and an option
// that takes one argument given twice, are refused before anything is
// written: with the whole message, status 2 and nothing on standard output.
TEST(JsonSource, ASelectionThatNamesNothingAndAnOptionGivenTwiceAreRefused) {
    temp_dir dir;
    const std::string a = dir.write_model("a.bin", model_image{});
    const std::string b = dir.write_model("b.bin", model_image{});
    const std::string p = "organdump-json: ";
    const std::string usage =
        "Usage: organdump-json [--pretty] [--select POINTER]... <raw organ model file>\n"
        "                      [<timbres bin directory> <timbre map file>]\n"
        "  or:  organdump-json --lines [--select POINTER]... [--timbres DIR --map FILE]\n"
        "                      MODEL...\n"
        "  or:  organdump-json --layout | --schema [--pretty]\n"
        "  or:  organdump-json --flat <raw organ model file>\n"
        "Try 'organdump-json --help' for more information.\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--select", "/globals/temperament", a},
         p + "--select: no field /globals/temperament; did you mean /globals/temperament_idx?\n"},
        {{"--select", "/globals/pitch", "--select", "/map/messages", a},
         p + "--select: no member /map/messages in the document\n"},
        {{"--select", "/sections/0/stops/32", a},
         p + "--select: no stop /sections/0/stops/32: a section has stops 0 to 31\n"},
        {{"--select", "/problems/0", a}, p + "--select: no member /problems/0 in the document\n"},
        {{"--select", "/globals/\x1b]0;x\x07", a},
         p + "--select: no field /globals/\\x1B]0;x\\x07\n"},
        // In --lines, against the first document, before it is written.
        {{"--lines", "--select", "/globals/pitch", "--select", "/globals/pitchh", a, b},
         p + "--select: no field /globals/pitchh; did you mean /globals/pitch?\n"},
        // A pointer's escapes, as organdump-edit reads them: ~0 is a ~ and
        // ~1 a / of the name; a ~ before anything else, or last, is no
        // pointer, and the words say why.
        {{"--select", "/globals/pi~0tch", a},
         p + "--select: no field /globals/pi~0tch; did you mean /globals/pitch?\n"},
        {{"--select", "/globals/pitch~1value", a},
         p + "--select: no field /globals/pitch~1value\n"},
        {{"--select", "/globals/pitch~2", a},
         p +
             "--select: no field /globals/pitch~2: a ~ in a pointer is followed by 0 (for ~) or 1 "
             "(for /)\n" +
             usage},
        {{"--select", "/globals/pitch~", a},
         p +
             "--select: no field /globals/pitch~: a ~ in a pointer is followed by 0 (for ~) or 1 "
             "(for /)\n" +
             usage},
        {{"--select", "globals/pitch", a},
         p + "--select takes a JSON pointer such as /globals/pitch (at most 64): globals/pitch\n" +
             usage},
        {{"--timbres", dir.path(), "--timbres", dir.path(), "--map", a, a},
         p + "option --timbres is given more than once\n" + usage},
        {{"--timbres", dir.path(), "--map", a, "--map", b, a},
         p + "option --map is given more than once\n" + usage},
    };
    for (const auto& c : cases) {
        const auto r = run_json_tool(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, c.err);
    }
}

} // namespace
} // namespace organdump
