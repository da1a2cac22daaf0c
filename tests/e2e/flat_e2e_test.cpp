// The flat form (organdump-json --flat) and its reader (organdump-edit -f):
// the lines hold the export's source members in the export's order, with
// its values in the assignment's forms and the report's meanings behind a
// tab; the form read back onto any model gives the flat model's bytes, for
// damaged, random and hostile models alike; the reader's own rules (blank
// and comment lines, comments behind a tab, line ends, standard input) and
// its refusals, named by file and line, with nothing written.
#include "kit/testkit.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace organdump {
namespace {

using ordered = nlohmann::ordered_json;
using testkit::model_builder;
using testkit::run_edit_tool;
using testkit::run_json_tool;
using testkit::temp_dir;
namespace L = layout;
namespace V = layout::voice;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// A label as an assignment takes it back: not one that reads as a number
// (a sign, then decimal digits or 0x and hexadecimal digits).
bool label_reads_back(std::string label) {
    if (!label.empty() && (label[0] == '+' || label[0] == '-')) {
        label.erase(0, 1);
    }
    const bool hex = label.size() > 2 && label[0] == '0' && (label[1] == 'x' || label[1] == 'X');
    const std::string digits = hex ? label.substr(2) : label;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    return digits.empty() || digits.find_first_not_of(allowed) != std::string::npos;
}

// Whether a line is POINTER=VALUE, a tab, "# " and a meaning after it
// where there is one: the pointer of lower-case letters, digits, _ and /,
// no tab or line end in the value, and no tab in the meaning.
bool flat_line_form(const std::string& l) {
    const std::size_t equals = l.find('=');
    if (l.empty() || l[0] != '/' || equals == std::string::npos ||
        l.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_/") != equals) {
        return false;
    }
    const std::size_t tab = l.find('\t');
    return l.find('\n') == std::string::npos &&
           (tab == std::string::npos || (l.compare(tab, 3, "\t# ") == 0 && tab + 3 < l.size() &&
                                         l.find('\t', tab + 1) == std::string::npos));
}

// The value of an element of the export as the flat form writes it.
std::string value_form(const ordered& v) {
    if (v.is_object()) {
        const ordered& label = v.at("label");
        if (label.is_string() && label_reads_back(label.get<std::string>())) {
            return label.get<std::string>();
        }
        return std::to_string(v.at("value").get<std::int64_t>());
    }
    if (v.is_boolean()) {
        return v.get<bool>() ? "true" : "false";
    }
    return std::to_string(v.get<std::int64_t>());
}

// Every element of an array or grid member, or the member itself.
void elements(const std::string& pointer, const ordered& v, std::vector<std::string>& out) {
    if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            elements(pointer + "/" + std::to_string(i), v[i], out);
        }
        return;
    }
    out.push_back(pointer + "=" + value_form(v));
}

// A member of the header or the globals: a text, or its elements.
void source_member(const std::string& pointer, const ordered& v, std::vector<std::string>& out) {
    if (v.is_object() && v.contains("text")) {
        out.push_back(pointer + "=" + v.at("text").get<std::string>());
        out.push_back(pointer + "/after_zero=" + v.at("after_zero").dump());
        return;
    }
    elements(pointer, v, out);
}

// The flat lines without their meanings, from the export's document as it
// orders its members: its source members (the bytes after the model first),
// each stop's voice_kind first.
std::vector<std::string> expected_lines(const ordered& doc) {
    std::vector<std::string> out = {"/model/after_model=" +
                                    doc.at("model").at("after_model").dump()};
    for (const auto& [key, v] : doc.at("header").items()) {
        if (key == "version" || key == "scope_bits") {
            continue; // derived
        }
        if (key == "scope") {
            for (const auto& [flag, on] : v.items()) {
                out.push_back("/header/scope/" + flag + "=" + (on.get<bool>() ? "true" : "false"));
            }
            continue;
        }
        source_member("/header/" + key, v, out);
    }
    for (const auto& [key, v] : doc.at("globals").items()) {
        source_member("/globals/" + key, v, out);
    }
    for (std::size_t k = 0; k < doc.at("sections").size(); ++k) {
        const ordered& stops = doc.at("sections")[k].at("stops");
        for (std::size_t s = 0; s < stops.size(); ++s) {
            const std::string stop =
                "/sections/" + std::to_string(k) + "/stops/" + std::to_string(s);
            const ordered& voice = stops[s].at("voice");
            const std::uint8_t kind =
                voice.contains("voice_kind")
                    ? voice.at("voice_kind").get<std::uint8_t>()
                    : static_cast<std::uint8_t>(voice.at("signature").get<std::int32_t>() >> 16);
            out.push_back(stop + "/voice/voice_kind=" + std::to_string(kind));
            for (const auto& [key, member] : voice.items()) {
                if (key != "voice_kind") {
                    elements(stop + "/voice/" + key, member, out);
                }
            }
            for (const auto& [key, member] : stops[s].at("panning").items()) {
                elements(stop + "/panning/" + key, member, out);
            }
        }
    }
    return out;
}

model_image random_model(std::mt19937& random, unsigned density) {
    model_image m{};
    for (auto& b : m) {
        b = random() % 100 < density ? static_cast<std::uint8_t>(random()) : 0;
    }
    return m;
}

// A model whose texts hold control bytes, backslashes, a character that
// reorders a line, invalid UTF-8, a tab and bytes behind the zero, with
// every byte value in the voice records and damaged fields around them.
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
    const std::uint8_t name[13] = {'\\', 'x', '4', '1', '\t', '#', 0, 0, 0, 0, 0, 0, 9};
    for (std::size_t i = 0; i < sizeof name; ++i) {
        m.set_byte(L::model_name.offset + i, name[i]);
    }
    m.set_text(L::model_subname, "\xE2\x80\xAE"
                                 "a\x1b\n\xff\r"); // the whole width, no zero
    m.set(L::temperament_idx, 99)
        .set(L::organ_solo_from, 12)
        .set_byte(L::scope_bits.offset + 5, 0xFF);
    models.push_back(m.image);
    model_image ones{};
    ones.fill(0xFF);
    models.push_back(ones);
    return models;
}

// A PM stop at GREAT 03 (section 1, stop 2), an empty voice at GREAT 04,
// a single orchestra voice at SWELL 05 (section 2, stop 4), and values of
// each form around them.
model_image meaning_model() {
    model_builder m;
    m.set(L::version_word, (298u << 8) | 5u)
        .set(L::pitch, 20)
        .set(L::temperament_idx, 5)
        .set(L::organ_solo_to, 1)
        .set(L::organ_solo_note, 67)
        .set(L::ext_out_general_insert, 0, 3)
        .set(L::ext_out_general_insert, 1, 7)
        .set_text(L::model_name, "Orgel K\xC3\xB6ln");
    m.set_voice(1, 2, V::signature, 0x0100ABCD) // its byte 2, voice_kind, 0: a PM voice
        .set_voice(1, 2, V::airp_type, 5)
        .set_voice(1, 2, V::swl_range_from, 6)
        .set_voice(1, 3, V::id_num, -1)
        .set_voice(2, 4, V::voice_kind, 1)
        .set_voice(2, 4, V::pg_0, 0x80 | 20);
    return m.image;
}

// What a run of organdump-json --flat writes, and its status.
std::string flat_of(const std::string& model, const std::string& err = "") {
    const auto r = run_json_tool({"--flat", model});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, err);
    return r.out;
}

TEST(FlatForm, TheExportsSourceMembersInItsOrder) {
    temp_dir dir;
    std::vector<std::string> models = {dir.write_model("meaning.bin", meaning_model()),
                                       dir.write_model("zero.bin", model_image{})};
    for (const model_image& m : hostile_models()) {
        models.push_back(dir.write_model("hostile" + std::to_string(models.size()) + ".bin", m));
    }
    for (const std::string& model : models) {
        const ordered doc = ordered::parse(run_json_tool({model}).out);
        std::vector<std::string> got = lines_of(flat_of(model));
        // The meanings are the report's; what stands before them is the
        // export's.
        for (std::string& l : got) {
            EXPECT_TRUE(flat_line_form(l)) << l;
            l = l.substr(0, l.find('\t'));
        }
        const std::vector<std::string> expected = expected_lines(doc);
        ASSERT_EQ(got.size(), expected.size()) << model;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], expected[i]) << model << " line " << i + 1;
        }
    }
}

TEST(FlatForm, ValuesAndMeaningsAsTheReportShowsThem) {
    temp_dir dir;
    const std::vector<std::string> lines =
        lines_of(flat_of(dir.write_model("m.bin", meaning_model())));
    const char* const expected[] = {
        "/header/version_word=76293\t# version 298",
        "/globals/pitch=20\t# 440.51 Hz",
        "/globals/temperament_idx=VALLOTTI",
        "/globals/model_name=Orgel K\xC3\xB6ln",
        "/globals/model_name/after_zero=null",
        "/globals/organ_solo_to=1\t# GREAT",
        "/globals/organ_solo_note=67\t# G_4",
        // A label that begins with blanks is written as the table holds it;
        // a value outside the table is its number, with no meaning.
        "/globals/ext_out_general_insert/0=  BOTH",
        "/globals/ext_out_general_insert/1=7",
        "/sections/1/stops/2/voice/voice_kind=0\t# PM voice",
        "/sections/1/stops/2/voice/signature=16821197\t# 0x0100ABCD",
        "/sections/1/stops/2/voice/swl_range_from=6\t# C_2",
        // "+1" would be read as the number 1: the number, with the label as
        // its meaning.
        "/sections/1/stops/2/voice/airp_type=5\t# +1",
        "/sections/1/stops/3/voice/voice_kind=0\t# empty voice",
        "/sections/2/stops/4/voice/voice_kind=1\t# single voice",
        "/sections/2/stops/4/voice/pg_0=148\t# PG 14",
        "/sections/2/stops/4/voice/pg_1=0\t# PG 00",
        "/sections/2/stops/4/voice/unused_3/0=0",
    };
    std::size_t at = 0;
    for (const char* e : expected) {
        const auto found =
            std::find(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), std::string(e));
        ASSERT_NE(found, lines.end()) << "not found in order: " << e;
        at = static_cast<std::size_t>(found - lines.begin());
    }
}

// The bytes of a text that need it are escaped as the message form
// escapes them (so no tab stands in a value, and no line end): the
// backslash doubled, control bytes, a character that reorders the line and
// bytes of no character as \xHH; valid UTF-8 stays as it is.
TEST(FlatForm, TextsInTheMessageForm) {
    temp_dir dir;
    const std::vector<std::string> lines =
        lines_of(flat_of(dir.write_model("m.bin", hostile_models()[4])));
    const char* const expected[] = {
        "/globals/model_name=\\\\x41\\x09#",
        "/globals/model_name/after_zero=[0,0,0,0,0,9]",
        "/globals/model_subname=\\xE2\\x80\\xAEa\\x1B\\x0A\\xFF",
        "/globals/model_subname/after_zero=null",
        "/globals/temperament_idx=99",
        "/globals/organ_solo_from=12",
        "/header/scope_unnamed_bits/5=248",
    };
    for (const char* e : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(e)), lines.end()) << e;
    }
}

// The identity: the flat form of M read back onto any model gives M's
// bytes, whatever M and the other model hold.
TEST(FlatForm, ReadBackOntoAnyModelGivesTheModel) {
    temp_dir dir;
    ASSERT_EQ(testkit::run_built_program(ORGANDUMP_DEMO_WRITER_PATH, {dir.path()}).status, 0);
    std::vector<std::string> models = {dir.file("demo_organ.bin"),
                                       dir.write_model("meaning.bin", meaning_model()),
                                       dir.write_model("zero.bin", model_image{})};
    for (const model_image& m : hostile_models()) {
        models.push_back(dir.write_model("hostile" + std::to_string(models.size()) + ".bin", m));
    }
    std::mt19937 random(20270102);
    for (unsigned density : {3u, 50u, 100u}) {
        models.push_back(dir.write_model("random" + std::to_string(models.size()) + ".bin",
                                         random_model(random, density)));
    }
    // Each model onto four others; behind a checker or an emulator, whose
    // runs take seconds each, onto one (random, so that no byte is given).
    // Files longer than a model: the bytes after it are a member too.
    const model_image meaning = meaning_model();
    const std::string meaning_bytes(meaning.begin(), meaning.end());
    models.push_back(
        dir.write("tail.bin", meaning_bytes + std::string("\x00\xff\n\x1b after", 10)));
    const std::string longer = dir.write("longer.bin", std::string(model_size, '\x55') + "xyz");
    std::vector<std::string> targets = {models[0], models[2], models[3], models.back(), longer};
    if (!testkit::tool_runs_directly()) {
        // Behind a checker each run of a whole flat form takes half a
        // minute: the demo, the first hostile model, the last random one and
        // the longer file stand for the rest, which run directly.
        targets = {longer};
        models = {models[0], models[3], models[models.size() - 2], models.back()};
    }
    for (const std::string& model : models) {
        // The bytes after a model are told, as the export tells them.
        const std::string told =
            model == models[models.size() - 1]
                ? "organdump-json: " + model +
                      ": 10 bytes after the model's 56616 are not interpreted; "
                      "/model/after_model holds them\n"
                : "";
        const std::string flat = dir.write("m.txt", flat_of(model, told));
        for (const std::string& target : targets) {
            const std::string out = dir.file("back.bin");
            const auto r = run_edit_tool({"--force", "-q", "-f", flat, "-o", out, target});
            EXPECT_EQ(r.status, 0) << model << " onto " << target << ": " << r.err;
            EXPECT_EQ(r.err, "") << model << " onto " << target;
            EXPECT_TRUE(testkit::read_file(out) == testkit::read_file(model))
                << model << " onto " << target;
            ::unlink(out.c_str());
        }
    }
}

TEST(FlatForm, WrongCommandLines) {
    temp_dir dir;
    const std::string model = dir.write_model("m.bin", model_image{});
    const std::string usage =
        "Usage: organdump-json [--pretty] [--select POINTER]... <raw organ model file>\n"
        "                      [<timbres bin directory> <timbre map file>]\n"
        "  or:  organdump-json --lines [--select POINTER]... [--timbres DIR --map FILE]\n"
        "                      MODEL...\n"
        "  or:  organdump-json --layout | --schema [--pretty]\n"
        "  or:  organdump-json --flat <raw organ model file>\n"
        "Try 'organdump-json --help' for more information.\n";
    const std::string no_other = "--flat writes every source member of one model: no other option";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--flat"}, "a model file is needed"},
        {{"--flat", model, model}, "--flat takes one model file and no more"},
        {{"--flat", "--pretty", model}, no_other},
        {{"--flat", "--lines", model}, no_other},
        {{"--flat", "--select", "/globals/pitch", model}, no_other},
        {{"--flat", "--map", model, "--timbres", dir.path(), model}, no_other},
    };
    for (const auto& [args, problem] : cases) {
        const auto r = run_json_tool(args);
        EXPECT_EQ(r.status, 2) << problem;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "organdump-json: " + problem + "\n" + usage);
    }
    const auto missing = run_json_tool({"--flat", dir.file("none.bin")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "organdump-json: cannot open " + dir.file("none.bin") +
                               ": No such file or directory\n");
}

// ---- organdump-edit -f ------------------------------------------------------

std::string summary(int fields, int sections, int unnamed, int bytes) {
    return "Summary: fields " + std::to_string(fields) + ", sections " + std::to_string(sections) +
           ", unnamed bytes " + std::to_string(unnamed) + ", differing bytes " +
           std::to_string(bytes) + "\n";
}

TEST(EditFile, BlankLinesCommentsAndLineEnds) {
    temp_dir dir;
    const std::string model = dir.write_model("m.bin", model_image{});
    const std::string file =
        dir.write("a.txt", std::string("# a comment line\n"
                                       "\n"
                                       "   \t \n"
                                       "  # an indented comment\n"
                                       "/globals/pitch=20\t# 440.51 Hz, a meaning as the flat form "
                                       "writes it\n"
                                       "/globals/temperament_idx=VALLOTTI\r\n"
                                       "/globals/model_name=a\tb\n"
                                       "/globals/dyn_val/1=7")); // no line end at the end
    const std::string out = dir.file("out.bin");
    const auto r = run_edit_tool({"-f", file, "-e", "/globals/dyn_val/1=9", "-o", out, model});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "organdump-edit: " + model +
                         ": written: fields 4, sections 1, unnamed bytes 0, differing bytes 6\n");
    model_builder expected;
    expected.set(L::pitch, 20).set(L::temperament_idx, 5).set_text(L::model_name, "a\tb");
    expected.set(L::dyn_val, 1, 9); // -e's assignments come after the file's
    EXPECT_TRUE(testkit::read_file(out) ==
                std::string(expected.image.begin(), expected.image.end()));
    EXPECT_EQ(r.out, "pitch: 0 (440.00 Hz) -> 20 (440.51 Hz)\n"
                     "temperament_idx: 0 (EQUAL) -> 5 (VALLOTTI)\n"
                     "model_name: \"\" -> \"a\\x09b\"\n"
                     "dyn_val[GREAT]: 0 -> 9\n" + // a per-keyboard array, by its keyboard
                         summary(4, 1, 0, 6));
}

TEST(EditFile, StandardInputAndAnEmptyFile) {
    temp_dir dir;
    const std::string model = dir.write_model("m.bin", model_image{});
    const std::string out = dir.file("out.bin");
    testkit::run_options in;
    in.stdin_pieces = {"/globals/pitch=", "-5\n"};
    const auto r = run_edit_tool({"-q", "-f", "-", "-o", out, model}, in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    model_builder expected;
    expected.set(L::pitch, -5);
    EXPECT_TRUE(testkit::read_file(out) ==
                std::string(expected.image.begin(), expected.image.end()));
    const auto empty = run_edit_tool({"-f", dir.write("empty.txt", ""), "-o", out, model});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "");
    EXPECT_TRUE(testkit::read_file(out) == testkit::read_file(model));
}

TEST(EditFile, RefusedLinesNamedByFileAndLineAndNothingWritten) {
    temp_dir dir;
    const std::string model = dir.write_model("m.bin", model_image{});
    const std::string file =
        dir.write("bad.txt", "# first\n"
                             "/globals/pitch=1\n"
                             "\n"
                             "/globals/temperament=1\n"
                             "/globals/enc_map/3=300\t# a comment\n"
                             "/globals/p\x1b[2Jitch=1\n"
                             "/globals/dyn_val/1=\x1b]0;x\x07\n"
                             "no assignment\n"
                             "/globals/dyn_val=[\"\xE2\x80\xAE\",0,0,0,0,0]\n");
    const std::string out = dir.file("out.bin");
    // The paths are checked once, before any model is read: each line that
    // names no field is refused, and no model is opened.
    const auto r = run_edit_tool({"-f", file, "-o", out, dir.file("none.bin")});
    const std::string p = "organdump-edit: " + file + ":";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              p + "4: no field /globals/temperament; did you mean /globals/temperament_idx?\n" + p +
                  "6: no field /globals/p\\x1B[2Jitch; did you mean /globals/pitch?\n" + p +
                  "8: \"no assignment\" is no assignment: write PATH=VALUE\n" +
                  "organdump-edit: nothing written\n");
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
    // The values are checked on each model, every refused line named after
    // the model.
    const std::string values =
        dir.write("values.txt", "/globals/pitch=1\n"
                                "/globals/enc_map/3=300\t# a comment\n"
                                "/globals/dyn_val/1=\x1b]0;x\x07\n"
                                "/globals/dyn_val=[\"\xE2\x80\xAE\",0,0,0,0,0]\n");
    const auto v = run_edit_tool({"-f", values, "-o", out, model});
    const std::string q = "organdump-edit: " + model + ": " + values + ":";
    EXPECT_EQ(v.status, 1);
    EXPECT_EQ(v.out, "");
    EXPECT_EQ(v.err, q + "2: /globals/enc_map/3: 300 is outside a signed byte (-128 to 127)\n" + q +
                         "3: /globals/dyn_val/1: \"\\x1B]0;x\\x07\" is not a number (decimal, or "
                         "hexadecimal after 0x, with an optional sign)\n" +
                         q + "4: /globals/dyn_val/0: expected a number, not \"\\xE2\\x80\\xAE\"\n" +
                         "organdump-edit: " + model + ": nothing written\n");
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
    // Standard input is named as the messages name it.
    testkit::run_options in;
    in.stdin_pieces = {"/globals/enc_map/3=300\n"};
    const auto stdin_run = run_edit_tool({"-f", "-", "-o", out, model}, in);
    EXPECT_EQ(stdin_run.status, 1);
    EXPECT_EQ(stdin_run.err, "organdump-edit: " + model +
                                 ": standard input:1: /globals/enc_map/3: 300 is outside a signed "
                                 "byte (-128 to 127)\norgandump-edit: " +
                                 model + ": nothing written\n");
}

TEST(EditFile, EveryOperandAModelEachWrittenOnItsOwn) {
    temp_dir dir;
    const std::string a = dir.write_model("a.bin", model_image{});
    const std::string c = dir.write_model("c.bin", model_image{});
    const std::string shorter = dir.write("short.bin", std::string(100, '\0'));
    const std::string missing = dir.file("none.bin");
    // Read once from standard input, the file's lines reach every model.
    testkit::run_options in;
    in.stdin_pieces = {"/globals/pitch=20\t# 440.51 Hz\n/globals/temperament_idx=VALLOTTI\n"};
    const auto r = run_edit_tool({"-f", "-", "--in-place", a, shorter, missing, c}, in);
    const std::string p = "organdump-edit: ";
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, p + a + ": written: " + summary(2, 1, 0, 2).substr(9) + p + "cannot edit " +
                         shorter +
                         ": it holds 100 bytes, fewer than a model's 56616; --force takes the "
                         "missing bytes as zero\n" +
                         p + "cannot open " + missing + ": No such file or directory\n" + p + c +
                         ": written: " + summary(2, 1, 0, 2).substr(9));
    model_builder expected;
    expected.set(L::pitch, 20).set(L::temperament_idx, 5);
    const std::string edited(expected.image.begin(), expected.image.end());
    EXPECT_TRUE(testkit::read_file(a) == edited);
    EXPECT_TRUE(testkit::read_file(c) == edited);
    EXPECT_EQ(testkit::read_file(shorter), std::string(100, '\0'));
    // A refusal alone is status 1; with -q the written models say nothing.
    const std::string file = dir.write("pitch.txt", "/globals/pitch=-3\n");
    const auto refused = run_edit_tool({"-q", "-f", file, "--in-place", a, shorter, c});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, p + "cannot edit " + shorter +
                               ": it holds 100 bytes, fewer than a model's 56616; --force takes "
                               "the missing bytes as zero\n");
    expected.set(L::pitch, -3);
    EXPECT_TRUE(testkit::read_file(a) == std::string(expected.image.begin(), expected.image.end()));
    EXPECT_TRUE(testkit::read_file(c) == std::string(expected.image.begin(), expected.image.end()));
}

TEST(EditFile, WrongCommandLinesAndUnreadableFiles) {
    temp_dir dir;
    const std::string model = dir.write_model("m.bin", model_image{});
    const std::string out = dir.file("out.bin");
    const std::string usage =
        "Usage: organdump-edit [options] (-o <OUT> | --in-place[=<SUFFIX>]) <MODEL>\n"
        "                      <PATH=VALUE>...\n"
        "   or: organdump-edit [options] ([-f <FILE>] [-e <PATH=VALUE>]...\n"
        "                      | --patch <FILE>)\n"
        "                      (-o <OUT> <MODEL> | --in-place[=<SUFFIX>] <MODEL>...)\n"
        "   or: organdump-edit [options] -o <OUT> --import <DOCUMENT>\n"
        "Try 'organdump-edit --help' for more information.\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-f", "-", "-o", out, "-"}, "-f - and the model - cannot both be standard input"},
        {{"-f", model, "-o", out, "--import", model}, "--import takes no -e, no -f and no --patch"},
        {{"-f", model, "-o", out}, "a model file is needed"},
        {{"-f", model, "-o", out, model, model}, "-o writes one model; --in-place edits several"},
        {{"-f", model, "--patch", model, "--in-place", model}, "-f and --patch exclude each other"},
        {{"-f", model, "-f", model, "--in-place", model}, "option --file is given more than once"},
    };
    for (const auto& [args, problem] : cases) {
        const auto r = run_edit_tool(args);
        EXPECT_EQ(r.status, 2) << problem;
        EXPECT_EQ(r.err, "organdump-edit: " + problem + "\n" + usage);
    }
    const auto missing = run_edit_tool({"-f", dir.file("none.txt"), "-o", out, model});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "organdump-edit: cannot open " + dir.file("none.txt") +
                               ": No such file or directory\n");
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
}

} // namespace
} // namespace organdump

namespace organdump {
namespace {

// /model/after_model sets the bytes after the model: an array, [] for none,
// null to keep them; anything else is refused with the element at fault.
TEST(EditFile, TheBytesAfterTheModel) {
    temp_dir dir;
    const std::string zero(model_size, '\0');
    const std::string longer = dir.write("longer.bin", zero + "tail");
    const std::string out = dir.file("out.bin");
    const std::pair<std::string, std::string> taken[] = {
        {"/model/after_model=[1, 2,255]\n", zero + "\x01\x02\xff"},
        {"/model/after_model=[]\n", zero},
        {"/model/after_model= null\n", zero + "tail"},
    };
    for (const auto& [line, bytes] : taken) {
        const auto r = run_edit_tool({"-q", "-f", dir.write("t.txt", line), "-o", out, longer});
        EXPECT_EQ(r.status, 0) << line << r.err;
        EXPECT_EQ(r.err, "") << line;
        EXPECT_TRUE(testkit::read_file(out) == bytes) << line;
        ::unlink(out.c_str());
    }
    // Without -q the run tells what became of them: kept, or how many they
    // are now; a model whose fields are the same is not called unchanged
    // when its bytes after it changed.
    struct told {
        std::string line, err;
    };
    const std::string m = "organdump-edit: " + longer + ": ";
    const told tells[] = {
        {"/model/after_model=[1, 2,255]\n",
         m + "the 4 bytes after the model's 56616 become 3\n" + m +
             "written, the model unchanged\n"},
        {"/model/after_model=[116, 97, 105, 108]\n",
         m + "the 4 bytes after the model's 56616 are kept as they are\n" + m +
             "written, unchanged\n"},
        {"/model/after_model=null\n",
         m + "the 4 bytes after the model's 56616 are kept as they are\n" + m +
             "written, unchanged\n"},
    };
    for (const told& t : tells) {
        const auto r = run_edit_tool({"-f", dir.write("t.txt", t.line), "-o", out, longer});
        EXPECT_EQ(r.status, 0) << t.line;
        EXPECT_EQ(r.out, "") << t.line;
        EXPECT_EQ(r.err, t.err) << t.line;
        ::unlink(out.c_str());
    }
    const std::string file = dir.write("bad.txt", "/model/after_model=[256]\n"
                                                  "/model/after_model=[1,]\n"
                                                  "/model/after_model=x\n");
    const auto r = run_edit_tool({"-q", "-f", file, "-o", out, longer});
    // The values are checked on the model, each refusal named after it.
    const std::string p = "organdump-edit: " + longer + ": " + file + ":";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, p + "1: /model/after_model/0: expected a byte (0 to 255)\n" + p +
                         "2: /model/after_model/1: expected a byte (0 to 255)\n" + p +
                         "3: /model/after_model: expected null or a JSON array of bytes (0 to "
                         "255)\norgandump-edit: " +
                         longer + ": nothing written\n");
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
}

} // namespace
} // namespace organdump
