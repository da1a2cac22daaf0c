// organdump-html end to end: the command line, its exit statuses and
// messages, and the escaping of hostile names in the page.
#include "html/page.hpp"
#include "kit/map_text.hpp"
#include "kit/page_check.hpp"
#include "kit/report_text.hpp"
#include "kit/testkit.hpp"

#include "project_version.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::html_tool_path;
using testkit::model_builder;
using testkit::run_html_tool;
using testkit::stop_line;
using testkit::temp_dir;
namespace V = layout::voice;

// Both lines end in a newline, so the string can be joined to a message and also be found as the
// exact start of the help.
const std::string usage = "Usage: organdump-html [--compare <old model>] <raw organ model file>\n"
                          "                      [<timbres bin directory> <timbre map file>]\n";
// The last line of each refused command line. It follows the usage, so
// WrongCommandLinesExitWith2AndTheUsage can compare the whole of standard error.
const std::string try_help = "Try 'organdump-html --help' for more information.\n";

// Gives each test a new directory with one small model in it. The directory is declared first
// because writing the model needs it.
class HtmlTool : public testing::Test {
protected:
    temp_dir dir;
    std::string model =
        dir.write_model("organ.bin", model_builder{}.set_text(layout::model_name, "Demo").image);
};

// Checks the refusals that belong to this program's options and operands. Each case must leave
// standard output empty, so that no half page is taken for a result.
TEST_F(HtmlTool, WrongCommandLinesExitWith2AndTheUsage) {
    struct failure {
        std::vector<std::string> args;
        std::string message;
    };
    // "dir", "map" and "extra" are never created here. The answer is still the usage error with
    // status 2 and not a file error with status 1, so the operands are counted before any of them
    // is opened. "--comp" is refused because options may not be shortened.
    const failure cases[] = {
        {{}, "organdump-html: a model file is needed\n"},
        {{model, "dir"},
         "organdump-html: a timbre map needs both the timbres directory and the map file\n"},
        {{model, "dir", "map", "extra"}, "organdump-html: too many arguments\n"},
        {{"--compare"}, "organdump-html: option --compare needs an argument\n"},
        {{model, "--compare"}, "organdump-html: option --compare needs an argument\n"},
        {{"--compare", model, "--compare", model, model},
         "organdump-html: --compare given twice\n"},
        {{"-x", model}, "organdump-html: unknown option -x\n"},
        {{"--comp", model}, "organdump-html: unknown option --comp\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_html_tool(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message + usage + try_help);
    }
}

TEST_F(HtmlTool, HelpAndVersionGoToStandardOutput) {
    const auto help = run_html_tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // A search backwards from position 0 can match only there, so this asks whether the output
    // starts with the usage, without scanning the rest. The version check below works in the same
    // way.
    EXPECT_EQ(help.out.rfind(usage, 0), 0U);
    EXPECT_NE(help.out.find("  --compare <old model>  list the changes from the old model to"),
              std::string::npos);
    // --help wins wherever it stands, even after a wrong argument.
    EXPECT_EQ(run_html_tool({model, "x", "--help"}).out, help.out);

    const auto version = run_html_tool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(
        version.out.rfind(std::string("organdump-html (organdump) ") + project_version + "\n", 0),
        0U);
}

// Status 1 stands for inputs that fail, against 2 for a wrong command line. Each message has to
// name the file at fault, which matters when model, old model and map are all given.
TEST_F(HtmlTool, UnreadableModelsAndMapsExitWith1AndWriteNoPage) {
    const std::string missing = dir.file("missing.bin");
    // One byte less than the 56616 of a model, the nearest length that must be refused.
    const std::string short_model = dir.write("short.bin", std::vector<std::uint8_t>(56615, 0));
    // Serves as the timbres directory and, in one case, as the model. A directory can be opened
    // for reading and fails only at the read, which is why that message says "cannot read" and not
    // "cannot open".
    const std::string folder = dir.make_dir("timbres");
    // The section announces two stops but only one STOP line follows, so the map ends where the
    // second is expected.
    const std::string cut_map =
        dir.write("cut.txt", "TIMBRE_MAP_VERSION 1\nSECTION_INFO A 2\n" + stop_line("One", 1, 0));
    struct failure {
        std::vector<std::string> args;
        std::string message;
    };
    const failure cases[] = {
        {{missing}, "organdump-html: cannot open " + missing + ": No such file or directory\n"},
        {{short_model},
         "organdump-html: cannot read " + short_model + ": not a whole model (56616 bytes)\n"},
        {{folder}, "organdump-html: cannot read " + folder + ": Is a directory\n"},
        {{"--compare", missing, model},
         "organdump-html: cannot open " + missing + ": No such file or directory\n"},
        {{model, folder, missing},
         "organdump-html: cannot open " + missing + ": No such file or directory\n"},
        {{model, folder, cut_map}, "organdump-html: " + cut_map + ": Error reading STOP line\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_html_tool(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        // The page is held back until all inputs are read: even with a good model, a missing map
        // or old model leaves standard output empty.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
    }
}

// A run whose output is lost must not report success, or a script would keep an empty page.
TEST_F(HtmlTool, UnwritableOutputExitsWith1) {
    testkit::run_options to_full;
    // Writes to /dev/full fail with "No space left on device". Since output may be buffered, the
    // failure may show only when the last of it is flushed, so the program has to look at the
    // result there too.
    to_full.stdout_path = "/dev/full";
    const auto r = run_html_tool({model}, to_full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "organdump-html: cannot write the page: No space left on device\n");
}

// The map is read for the sections it holds; its warnings go to standard
// error and the page is written all the same.
TEST_F(HtmlTool, MapNamesTheStopsAndItsWarningsGoToStandardError) {
    model_builder empty;
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            // A voice number of -1 makes a stop empty. With all 8 x 32 set so, the stops show that
            // names come from the map even where the model has no voice.
            empty.set_voice(k, s, V::id_num, -1);
        }
    }
    const std::string empty_model = dir.write_model("empty.bin", empty.image);
    const std::string folder = dir.make_dir("timbres");
    // Bourdon has editor index 0, which draws the warning; Flute has 4 and no timbre lines, and so
    // appears as borrowed. Positiv announces no stops at all and must still give its column a
    // name.
    const std::string map = dir.write(
        "map.txt", "TIMBRE_MAP_VERSION 1\nSECTION_INFO Hauptwerk 2\n" + stop_line("Bourdon", 0, 0) +
                       stop_line("Flute", 4, 0) + "SECTION_INFO Positiv 0\n");
    const auto r = run_html_tool({empty_model, folder, map});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "organdump-html: " + map +
                         ":3: ---------------- Illegal stop editor_idx in stop 0.0!\n");
    // The map names two sections, so the third column keeps its built-in name SWELL and is marked
    // as unused.
    EXPECT_NE(r.out.find("<th scope=\"col\">Hauptwerk</th><th scope=\"col\">Positiv</th><th "
                         "scope=\"col\" class=\"unused\">SWELL</th>"),
              std::string::npos);
    // Stop 2 is named and borrowed; stop 1 (editor index 0) is not named.
    EXPECT_NE(r.out.find("data-stop=\"2\" data-class=\"empty\" "
                         "data-pointer=\"/sections/0/stops/1\"><span class=\"k\">empty</span>"
                         "<span class=\"n\">Flute <span class=\"bor\">(borrowed)</span></span>"),
              std::string::npos);
    EXPECT_TRUE(html::page_well_formed(r.out));
}

// The page names its model, its file as given, its size, the tool's
// version and the time SOURCE_DATE_EPOCH gives (the test kit sets it), at
// its head and at the foot of each printed sheet.
TEST_F(HtmlTool, ThePageNamesItsFileSizeVersionAndDate) {
    // The model sets only its name, so the facts show version 0. The time is fixed for the run, so
    // the whole line can be compared, date included.
    const auto r = run_html_tool({model});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The model's path holds no sign that CSS escapes.
    EXPECT_NE(r.out.find("@media print{@page{@bottom-left{content:\"" + model +
                         " \\B7  Demo\";font:8px sans-serif}@bottom-right{content:\"page written " +
                         testkit::page_written_text +
                         " \\B7  \" counter(page) \" of \" counter(pages);font:8px "
                         "sans-serif}}}\n</style>"),
              std::string::npos);
    // C2 B7 is the middle dot in UTF-8, written directly here because this is HTML text. The style
    // sheet above needs the same sign as the CSS escape \B7.
    EXPECT_NE(r.out.find(std::string("<p id=\"model-facts\">version 0 \xC2\xB7 file <span "
                                     "id=\"model-file\">") +
                         model + "</span> \xC2\xB7 56616 bytes \xC2\xB7 page of organdump-html " +
                         project_version + ", written " + testkit::page_written_text + "</p>\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("<meta name=\"color-scheme\" content=\"light dark\">\n"),
              std::string::npos);
    EXPECT_TRUE(html::page_well_formed(r.out));
}

// Sends markup through each source of names: the model's name and subname, the map's section, stop
// and long names, and a value name from the program's own tables. Each one must come out as text
// in each place where the page shows it.
TEST_F(HtmlTool, HostileNamesAreEscapedEverywhere) {
    // The subname gathers the signs that need different treatment: quotes and an ampersand for
    // HTML, a byte that is not UTF-8, a control character and a backslash.
    auto builder = model_builder{}
                       .set_text(layout::model_name, "<script>x()")
                       .set_text(layout::model_subname, "\"'&\xFF\x01\\");
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            builder.set_voice(k, s, V::id_num, -1);
        }
    }
    // The stop that the map names gets a voice again, and the setting's value name contains an
    // ampersand, so that text from a table has to pass through the same escaping as text from a
    // file.
    builder.set_voice(0, 0, V::id_num, 3).set(layout::pipes_conf, 3); // "PIPES & DIGITAL ON"
    const std::string hostile = dir.write_model("hostile.bin", builder.image);
    const std::string folder = dir.make_dir("timbres");
    // Written out by hand instead of with stop_line, because the long name has to be hostile as
    // well. Its first two signs, an apostrophe and a closing bracket, would end an attribute and
    // its tag if they reached the page as they are.
    const std::string map = dir.write(
        "map.txt", "TIMBRE_MAP_VERSION 1\nSECTION_INFO <b>S</b> 1\n"
                   "STOP \"<img src=x>\" \"'><svg onload=alert(1)>\" P 1 0x00 0x00 0 0 0x0 0\n");
    const auto r = run_html_tool({hostile, folder, map});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string& page = r.out;
    EXPECT_NE(page.find("<title>&lt;script&gt;x() \xE2\x80\x94 organ model</title>"),
              std::string::npos);
    // Two steps show here. The byte FF and the control 01 become the visible text \xFF and \x01,
    // and a real backslash is doubled so that it cannot be mistaken for the start of such a text;
    // quotes and ampersand become HTML references.
    EXPECT_NE(page.find("<h1 id=\"model-name\">&lt;script&gt;x()<span class=\"sub\" "
                        "id=\"model-subname\">&quot;&#39;&amp;\\xFF\\x01\\\\</span></h1>\n"),
              std::string::npos);
    EXPECT_NE(page.find("<th scope=\"col\">&lt;b&gt;S&lt;/b&gt;</th>"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"n\">&lt;img src=x&gt; <span class=\"bor\">"),
              std::string::npos);
    EXPECT_NE(page.find("long name &#39;&gt;&lt;svg onload=alert(1)&gt;\n"), std::string::npos);
    // The same setting stands on the page twice, once as number and name and once as name and
    // number, and each place must escape the ampersand for itself.
    EXPECT_NE(page.find("<tr><th>pipes_conf</th><td class=\"vals\">3 (PIPES &amp; DIGITAL "
                        "ON)</td></tr>"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><th>PIPES CONF</th><td>PIPES &amp; DIGITAL ON (3)</td></tr>"),
              std::string::npos);
    // In the print margins as a CSS string, every sign but a few escaped.
    EXPECT_NE(page.find(" \\B7  \\3C script\\3E x()\";font:8px sans-serif}"), std::string::npos);
    // The checks above show that the escaped forms are there; this one shows that no unescaped
    // copy stands anywhere else. "<script>x" is searched with its x because the page has a script
    // element of its own.
    for (const char* raw : {"<script>x", "<img", "<svg onload", "<b>S</b>", "\xFF", "\x01"}) {
        EXPECT_EQ(page.find(raw), std::string::npos) << raw;
    }
    EXPECT_EQ(page.find("<script>"), page.rfind("<script>")); // the page's own script only
    EXPECT_TRUE(html::page_well_formed(page));
}

// Valid UTF-8 letters must stay readable, while a character that changes the direction of the text
// must not act on the page.
TEST_F(HtmlTool, Utf8NamesAreTextAndLineTurningCharactersEscapes) {
    // The literal is split after \xA4 because a hex escape takes all hex digits that follow, and
    // the c of "cilia" is one. The subname begins with U+202E, the right-to-left override.
    const std::string path =
        dir.write_model("organ.bin", model_builder{}
                                         .set_text(layout::model_name, "St. C\xC3\xA4"
                                                                       "cilia")
                                         .set_text(layout::model_subname, "\xE2\x80\xAE"
                                                                          "<b>")
                                         .image);
    const auto r = run_html_tool({path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("<title>St. C\xC3\xA4"
                         "cilia \xE2\x80\x94 organ model</title>"),
              std::string::npos);
    // The letter stays as it is, but the override is shown as its three bytes \xE2\x80\xAE, so a
    // reader sees that it is there and the text after it keeps its direction.
    EXPECT_NE(r.out.find("<h1 id=\"model-name\">St. C\xC3\xA4"
                         "cilia<span class=\"sub\" "
                         "id=\"model-subname\">\\xE2\\x80\\xAE&lt;b&gt;</span></h1>\n"),
              std::string::npos);
    EXPECT_EQ(r.out.find("\xE2\x80\xAE"), std::string::npos);
    // In CSS the space after \E4 ends the escape and is not shown. Without it the c of "cilia"
    // would be read as another hex digit and give a different character.
    EXPECT_NE(r.out.find(" \\B7  St. C\\E4 cilia\";"), std::string::npos);
    EXPECT_TRUE(html::page_well_formed(r.out));
}

// Compares two models with a few known differences and checks that each appears in the list, in
// the stop grid or in the settings, and nowhere else in the grid.
TEST_F(HtmlTool, PageOfAModelBesideAnotherMarksTheChangedStop) {
    model_builder a;
    for (int s = 0; s < 32; ++s) {
        a.set_voice(1, s, V::id_num, -1);
    }
    // Copied after the GREAT stops were emptied, so the four values set below are the only
    // differences between the files.
    model_builder b = a;
    // Four fields give five lines: the voice number from 7 to -1 also changes the voice class,
    // which has a line of its own but is not counted in "fields 4". The two sections of the
    // summary are GREAT and the global settings, and the four differing bytes are one for each
    // field.
    b.set_voice(1, 4, V::id_num, 7)
        .set(layout::master_volume, 12)
        .set(layout::temperament_idx, 3)
        .set(layout::int_pan, stop_index(1, 4), 9);
    const std::string path_a = dir.write_model("a.bin", a.image);
    const std::string path_b = dir.write_model("b.bin", b.image);
    // b is the old model and a is the one shown, so the lines read from b's value to a's, as in
    // "12 -> 0" for the volume.
    const auto r = run_html_tool({"--compare", path_b, path_a});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The page counts stops from 1 and the pointer counts them from 0: the stop set at index 4 is
    // data-stop 5 and /stops/4.
    EXPECT_NE(r.out.find("data-section=\"1\" data-stop=\"5\" data-class=\"empty\" "
                         "data-diff=\"stop\" data-pointer=\"/sections/1/stops/4\">"),
              std::string::npos);
    std::size_t marked = 0;
    // Counts the marks by searching on from one character past the last hit; without the + 1 the
    // search would find the same mark for ever.
    for (std::size_t at = r.out.find("data-diff=\"stop\""); at != std::string::npos;
         at = r.out.find("data-diff=\"stop\"", at + 1)) {
        ++marked;
    }
    // One changed stop gives one mark, though both its voice and its panning differ. The changed
    // global settings are marked as values and do not add to this count.
    EXPECT_EQ(marked, 1U);
    EXPECT_NE(r.out.find("<p id=\"compare-note\">Changes from <span id=\"model-b\">" + path_b +
                         "</span> to this model are listed under Differences"),
              std::string::npos);
    // The comparison's lines as organdump-diff OLD THIS lists them, the
    // old model first: a stop's lines under its heading, its panning after
    // its record (temperament_idx lies before int_pan in the file), the
    // global settings after the stops.
    EXPECT_NE(r.out.find("<h2>Differences (5)</h2>\n<p>Changes from <b>" + path_b +
                         "</b> (old) to this model (new), as <code>organdump-diff " + path_b + " " +
                         path_a +
                         "</code> lists them, grouped by stop: old -&gt; new.</p>\n"
                         "<ul class=\"vals\" id=\"difference-lines\">\n"
                         "<li data-pointer=\"/sections/1/stops/4\"><a href=\"#s1-5\">GREAT "
                         "05</a>:\n<ul>\n"
                         "<li data-pointer=\"/sections/1/stops/4/voice\">voice class PM -&gt; "
                         "empty\n"
                         "<li data-pointer=\"/sections/1/stops/4/voice/id_num\">id_num: 7 -&gt; "
                         "-1\n"
                         "<li data-pointer=\"/sections/1/stops/4/panning/int_pan\">int_pan: 9 "
                         "(CENTER) -&gt; 0 (CC)\n"
                         "</ul>\n"
                         "<li data-pointer=\"/globals/temperament_idx\">temperament_idx: 3 "
                         "(PYTHAGOREAN) -&gt; 0 (EQUAL)\n"
                         "<li data-pointer=\"/globals/master_volume\">master_volume: 12 -&gt; "
                         "0\n"
                         "</ul>\n<p id=\"difference-summary\">Summary: fields 4, sections 2, "
                         "unnamed bytes 0, differing bytes 4</p>\n"),
              std::string::npos)
        << testkit::between(r.out, "<section id=\"differences\">", "</section>");
    // The mark holds 0, the value of the model shown. The old value 12 appears in the list of
    // differences.
    EXPECT_NE(r.out.find("<tr><th>master_volume</th><td class=\"vals\"><mark "
                         "data-diff=\"value\" data-pointer=\"/globals/master_volume\">0</mark>"
                         "</td></tr>"),
              std::string::npos);
    // The volumes table marks the same value by the same pointer; the
    // scope flags and the temperament bars are named by theirs.
    EXPECT_NE(r.out.find("<tr><th>MASTER VOLUME</th><td data-diff=\"value\" "
                         "data-pointer=\"/globals/master_volume\">0</td></tr>"),
              std::string::npos);
    EXPECT_NE(r.out.find("<li class=\"off\" data-pointer=\"/header/scope/pitch_bit\">"),
              std::string::npos);
    EXPECT_NE(r.out.find("data-pointer=\"/globals/temperament_custom/3/11\""), std::string::npos);
}

// The names in a difference line are as organdump-diff writes them (the
// text policy's diff_line form); the page only turns the signs of markup
// into references, and doubles no backslash again.
TEST_F(HtmlTool, DifferenceLinesShowTheNamesAsOrgandumpDiffWritesThem) {
    model_builder a;
    model_builder b = a;
    // The other model keeps the voice number 0. Going from 4 to 0 changes the number but not the
    // voice class, so the list below has the id_num line alone.
    b.set_voice(0, 0, V::id_num, 4);
    const std::string path_a = dir.write_model("a.bin", a.image);
    const std::string path_b = dir.write_model("b.bin", b.image);
    const std::string folder = dir.make_dir("timbres");
    // The section's name is <P\> and the stop's is a\b<c, once the C++ escapes are resolved.
    // organdump-diff writes them with doubled backslashes, and the page then changes only the
    // brackets and quotes, giving &lt;P\\&gt;. Escaping the names a second time would show four
    // backslashes.
    const std::string map = dir.write("map.txt", "TIMBRE_MAP_VERSION 1\nSECTION_INFO <P\\> 1\n" +
                                                     stop_line("a\\b<c", 1, 0));
    const auto r = run_html_tool({"--compare", path_b, path_a, folder, map});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // organdump-diff: <P\\> 01 "a\\b<c":
    EXPECT_NE(r.out.find("<li data-pointer=\"/sections/0/stops/0\"><a href=\"#s0-1\">&lt;P\\\\&gt; "
                         "01 &quot;a\\\\b&lt;c&quot;</a>:\n<ul>\n<li "
                         "data-pointer=\"/sections/0/stops/0/voice/id_num\">id_num: 4 -&gt; 0\n"
                         "</ul>\n"),
              std::string::npos)
        << testkit::between(r.out, "<section id=\"differences\">", "</section>");
    EXPECT_TRUE(html::page_well_formed(r.out));
}

// A file longer than a model: the bytes after it are told on standard
// error as organdump-json and organdump-diff tell them, and on the page, in
// the file's length and among the problems, as organdump-json lists them;
// beside an old model, the comparison's summary counts them, as
// organdump-diff's does.
TEST_F(HtmlTool, BytesAfterTheModelAreToldOnStandardErrorAndOnThePage) {
    model_builder plain;
    const std::vector<std::uint8_t> bytes(plain.image.begin(), plain.image.end());
    std::vector<std::uint8_t> longer = bytes;
    // 56616 + 12 makes the 56628 bytes that the page must give as the file's length. The old file
    // below gets 3 more, another number, so that a mix-up of the two files would show.
    longer.insert(longer.end(), 12, 0x55);
    std::vector<std::uint8_t> old_longer = bytes;
    // These bytes are zeros, and they are reported all the same: what counts is that they lie
    // after the model, not what they hold.
    old_longer.insert(old_longer.end(), 3, 0);
    const std::string path = dir.write("longer.bin", longer);
    const std::string old_path = dir.write("old.bin", old_longer);
    const std::string whole = dir.write("whole.bin", bytes);
    // The common start of the Problems section in the cases with one problem. The empty pointer is
    // the JSON Pointer for the whole document, as bytes after the model belong to no field.
    const std::string tail = "<h2>Problems (1)</h2>\n<ol>\n<li data-pointer=\"\">the file holds ";
    // One row for each way of meeting extra bytes. /dev/zero never ends, so no number can be
    // given, and the texts say "more than 56616 bytes" and "read no further". With --compare the
    // old file is A and the page's own model is B. In the last row only the old file is too long,
    // and the page lists no problem, since that section speaks of the model shown.
    const struct {
        std::vector<std::string> args;
        std::string err;
        std::string length; // as the model's facts give it
        std::string problem;
        // Left empty in the runs without --compare, which have no summary line to look for.
        std::string summary;
    } cases[] = {
        {{path},
         "organdump-html: " + path + ": 12 bytes after the model's 56616 are ignored\n",
         "56628 bytes",
         tail + "12 bytes after the model&#39;s 56616\n</ol>\n",
         ""},
        {{"/dev/zero"},
         "organdump-html: /dev/zero: the bytes after the model's 56616 are ignored\n",
         "more than 56616 bytes",
         tail + "bytes after the model&#39;s 56616, read no further\n</ol>\n",
         ""},
        {{"--compare", old_path, path},
         "organdump-html: " + path +
             ": 12 bytes after the model's 56616 are ignored\n"
             "organdump-html: " +
             old_path + ": 3 bytes after the model's 56616 are not compared\n",
         "56628 bytes",
         tail + "12 bytes after the model&#39;s 56616\n</ol>\n",
         "<p id=\"difference-summary\">Summary: fields 0, sections 0, unnamed bytes 0, "
         "differing bytes 0, bytes after the model not compared: A 3, B 12</p>\n"},
        {{"--compare", old_path, whole},
         "organdump-html: " + old_path + ": 3 bytes after the model's 56616 are not compared\n",
         "56616 bytes",
         "<h2>Problems (0)</h2>\n<p>None: every coded value is in its table",
         "<p id=\"difference-summary\">Summary: fields 0, sections 0, unnamed bytes 0, "
         "differing bytes 0, bytes after the model not compared: A 3, B 0</p>\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_html_tool(c.args);
        // Extra bytes draw a warning but do not make the run fail.
        EXPECT_EQ(r.status, 0) << c.err;
        EXPECT_EQ(r.err, c.err);
        // The text on both sides ties the length to the line of the model's facts; the number
        // alone could also be found among the problems.
        EXPECT_NE(r.out.find("</span> \xC2\xB7 " + c.length + " \xC2\xB7 page of organdump-html "),
                  std::string::npos)
            << c.length;
        EXPECT_NE(r.out.find(c.problem), std::string::npos)
            << testkit::between(r.out, "<section id=\"problems\">", "</section>");
        // Searching for an empty string succeeds at once in any text, so the check is made only
        // where there is something to find.
        if (!c.summary.empty()) {
            EXPECT_NE(r.out.find(c.summary), std::string::npos)
                << testkit::between(r.out, "<section id=\"differences\">", "</section>");
        }
        EXPECT_TRUE(html::page_well_formed(r.out));
    }
}

} // namespace
} // namespace organdump
