// The page's settings sections against the report: one table of stored
// values (kit/settings_cases_page.hpp) whose meaning the report prints in
// its line and the page shows, meaning first, in its fragment; and the
// page's order, folds and problem groups, checked against the model with
// exact fragments.
#include "html/page.hpp"
#include "kit/page_check.hpp"
#include "kit/report_text.hpp"
#include "kit/settings_cases_page.hpp"
#include "model/problems.hpp"
#include "report/report.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::page_setting_case;
using testkit::page_setting_cases;
namespace V = layout::voice;

// Writes the page of m with fixed file names and a fixed time, so that the tests below can compare
// exact fragments of it. With a null c the page has no section of differences. A caller that gives
// c makes it with m as the new model, because the page shows the values of m beside the changes of
// c.
std::string page_of(const model_image& m, const compare::comparison* c = nullptr) {
    html::page_out page;
    html::write_page(
        page, {m, keyboard_names, nullptr, 0, "old.bin", c, "organ.bin", "2026-12-21 09:30 UTC"});
    return page.text;
}

// Each case holds one stored value with the line it gives in the report and the fragment it gives
// in the page. Both are made from the same model, so a wording changed on one side alone fails
// here. The checks are EXPECTs, so the loop goes on to the other cases after a failure.
TEST(PageSettings, TheReportAndThePageShowEachCaseAlike) {
    for (const page_setting_case& c : page_setting_cases) {
        const model_image m = testkit::page_setting_case_model(c);
        EXPECT_TRUE(testkit::has_line(testkit::settings_report_of(m), c.report_line))
            << c.entry.name << " " << c.value << ": no report line \"" << c.report_line << "\" in\n"
            << testkit::settings_report_of(m);
        const std::string page = page_of(m);
        EXPECT_NE(page.find(c.page_fragment), std::string::npos)
            << c.entry.name << " " << c.value << ": no page fragment \"" << c.page_fragment << "\"";
        EXPECT_TRUE(html::page_well_formed(page)) << c.entry.name;
    }
}

// The model first, its problems, then the stops, the settings, every
// setting, and the scope flags last.
TEST(PageSettings, SectionsComeInTheTechniciansOrder) {
    const std::string page = page_of(model_builder{}.set_text(layout::model_name, "Order").image);
    // The fragments in the order they must have in the page. The first is from the print style:
    // \\B7 reaches the page as the CSS escape \B7, and of the two spaces after it CSS takes the
    // first as the end of the escape. In the second, \xC2\xB7 is the middle dot in UTF-8; the
    // space after it also ends the hex escape, which would otherwise take in digits that follow.
    const char* order[] = {
        "@media print{@page{@bottom-left{content:\"organ.bin \\B7  Order\";",
        "<p id=\"model-facts\">version 0 \xC2\xB7 file <span id=\"model-file\">organ.bin</span> "
        "\xC2\xB7 56616 bytes \xC2\xB7 page of organdump-html ",
        "<section id=\"problems\">",
        "<section id=\"stops\" class=\"fold\">",
        "<section id=\"temperaments\">",
        "<section id=\"tremulants\">",
        "<section id=\"wind\">",
        "<section id=\"keyboards\">",
        "<section id=\"sections\">",
        "<section id=\"midi\">",
        "<section id=\"volumes\">",
        "<section id=\"reverb\">",
        "<section id=\"outputs\">",
        "<section id=\"console\">",
        "<section id=\"settings\">",
        "<section id=\"scope\">",
    };
    // Each search starts where the fragment before was found, so a section that is in the page but
    // too early counts as missing. No fragment is the beginning of another, so two of them cannot
    // match at the same place.
    std::size_t at = 0;
    for (const char* fragment : order) {
        const std::size_t found = page.find(fragment, at);
        // An ASSERT, since going on from npos would make each later fragment fail too and hide
        // which one was out of place.
        ASSERT_NE(found, std::string::npos) << "not after the one before: " << fragment;
        at = found;
    }
    EXPECT_EQ(page.find("id=\"differences\""), std::string::npos);

    // Beside an old model, its changes come after the problems and before
    // the stops, named in words, the old model first.
    const model_image old_model = model_builder{}.set(layout::master_volume, 12).image;
    // The two models differ in master_volume alone, 12 against 90, which is why the heading below
    // counts one difference and the list has one line.
    const model_image new_model = model_builder{}.set(layout::master_volume, 90).image;
    const compare::comparison c =
        compare::compare_models(old_model, new_model, compare::plain_names(), {});
    const std::string compared = page_of(new_model, &c);
    const std::size_t problems = compared.find("<section id=\"problems\">");
    const std::size_t changes = compared.find(
        "<section id=\"differences\">\n<h2>Differences (1)</h2>\n<p>Changes from <b>old.bin</b> "
        "(old) to this model (new), as <code>organdump-diff old.bin organ.bin</code> lists them, "
        "grouped by stop: old -&gt; new.</p>\n<ul class=\"vals\" id=\"difference-lines\">\n<li "
        "data-pointer=\"/globals/master_volume\">master_volume: 12 -&gt; 90\n</ul>\n");
    const std::size_t grid = compared.find("<section id=\"stops\"");
    // A fragment that is not found gives npos, the largest size_t. If problems or changes were
    // missing, one of these two comparisons would fail, as npos is less than nothing. A missing
    // grid would pass them both, so it has a check of its own.
    EXPECT_LT(problems, changes);
    EXPECT_LT(changes, grid);
    EXPECT_NE(grid, std::string::npos);
    // In the settings the changed value carries a mark of its own and shows the new model's 90,
    // not the old 12.
    EXPECT_NE(compared.find("<tr><th>MASTER VOLUME</th><td data-diff=\"value\" "
                            "data-pointer=\"/globals/master_volume\">90</td></tr>"),
              std::string::npos);
}

// The scope's summary names the flags that are not set.
TEST(PageSettings, ScopeFoldsToASummaryOfTheFlagsNotSet) {
    model_builder b;
    // The flags to leave out are the second and the last of the table. They are held by reference
    // and the loop compares addresses, so the loop variable must stay a reference too: a copy
    // would have another address, and no flag would be left out.
    const scope_flag& pipe = scope_flags[1];
    const scope_flag& crescendo = scope_flags[std::size(scope_flags) - 1];
    for (const scope_flag& flag : scope_flags) {
        if (&flag != &pipe && &flag != &crescendo) {
            const std::size_t at = layout::scope_bits.offset + flag.byte;
            // Several flags can share a byte, so the bit is added to what the image holds by now.
            // With bit 0 set before, adding bit 2 gives 0x05; writing 1U << 2 alone would clear
            // bit 0 again.
            b.set_byte(at, static_cast<std::uint8_t>(b.image[at] | (1U << flag.bit)));
        }
    }
    const std::string page = page_of(b.image);
    // Two of the 43 flags stay clear, hence 41. The list starts with the first two flags of the
    // table and so shows both forms, a set flag with *** and a clear one with the middle dot.
    EXPECT_NE(page.find("<details>\n<summary>41 of 43 set; not set: pipe_bit, "
                        "crescendo_bit</summary>\n<ul class=\"scope\">\n<li class=\"on\" "
                        "data-pointer=\"/header/scope/localon_bit\">*** localon_bit</li>\n"
                        "<li class=\"off\" data-pointer=\"/header/scope/pipe_bit\">\xC2\xB7 "
                        "pipe_bit</li>\n"),
              std::string::npos);
}

// Rows past the last stop with a voice and sections with none fold; their
// cells stay, each with its hooks.
TEST(PageSettings, EmptyRowsAndSectionsFoldAndKeepTheirCells) {
    // An id_num of -1 makes a stop hold no voice. All 256 stops are emptied first, so the two set
    // afterwards alone decide what folds.
    model_builder b;
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            b.set_voice(k, s, V::id_num, -1);
        }
    }
    // Sections and stops count from 0 here, while the page counts stops from 1. The last stop with
    // a voice is index 4, shown as 05, so rows 06 to 32 fold. Sections 0 and 2 hold a voice, and
    // the other six are named as folded.
    b.set_voice(0, 0, V::id_num, 1).set_voice(2, 4, V::id_num, 2);
    const std::string page = page_of(b.image);
    EXPECT_NE(page.find("<p class=\"folds\"><label><input type=\"checkbox\" class=\"unfold-rows\"> "
                        "show stops 06 to 32, empty in every section</label> <label><input "
                        "type=\"checkbox\" class=\"unfold-sections\"> show GREAT, CHOIR, SOLO, "
                        "ECHO, EXTRA1, EXTRA2, which hold no voice</label></p>\n"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><th scope=\"row\">05</th>"), std::string::npos);
    // The id and data-stop count the stop from 1, the pointer from 0: stop 6 of the page is
    // /stops/5 of the model. This cell is in a folded row of a section that has a voice, so it
    // lacks the class unused that the cell of section 7 below has.
    EXPECT_NE(page.find("<tr class=\"rest\"><th scope=\"row\">06</th><td id=\"s0-6\" class=\"c "
                        "empty\" data-section=\"0\" data-stop=\"6\" data-class=\"empty\" "
                        "data-pointer=\"/sections/0/stops/5\">"),
              std::string::npos);
    EXPECT_NE(page.find("<td id=\"s7-32\" class=\"c empty unused\" data-section=\"7\" "
                        "data-stop=\"32\" data-class=\"empty\" "
                        "data-pointer=\"/sections/7/stops/31\">"),
              std::string::npos);
    // Counts the cells by an attribute of each. The search goes on from at + 1, as starting at the
    // match itself would find it again without end. Folded or not, the cells come to 8 sections of
    // 32 stops, 256.
    std::size_t cells = 0;
    for (std::size_t at = page.find(" data-section=\""); at != std::string::npos;
         at = page.find(" data-section=\"", at + 1)) {
        ++cells;
    }
    EXPECT_EQ(cells, 256U);
    EXPECT_NE(page.find("<tr class=\"folded\"><td colspan=\"6\">GREAT, CHOIR, SOLO, ECHO, EXTRA1, "
                        "EXTRA2: no voice (folded; shown with the stop grid&#39;s sections)"
                        "</td></tr>"),
              std::string::npos);
    // The outputs left alone fold after the last one set.
    EXPECT_NE(page.find("<p><label><input type=\"checkbox\" class=\"unfold-rows\"> show outputs 1 "
                        "to 28: MAIN, no general insert, reverb inserts 0, flat EQ</label></p>\n"),
              std::string::npos);
    EXPECT_TRUE(html::page_well_formed(page));
}

// The problems of the stops come grouped by field and element: the reason
// once, then each value with a link to the cell of each stop that holds
// it. A per-stop field that a stop has once (int_pan) shows no element; one
// that it has on each output (ext_pan) shows the output.
TEST(PageSettings, ProblemsOfTheStopsAreGroupedByFieldWithALinkToEachStop) {
    // The stops are emptied so that the problems counted below are those set here and no others.
    model_builder b;
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            b.set_voice(k, s, V::id_num, -1);
        }
    }
    b.set(layout::temperament_idx, 40);
    // Section and stop count from 0. A swl_keyb of 9 or 10 is past the last section, 7, and a
    // cp_pol of 7 or 9 past the table's 2; the zeros are good values and must not be listed. The
    // value 9 comes twice for swl_keyb, to show two stops gathered under one value.
    const struct {
        int section, stop, swl_keyb, cp_pol;
    } stops[] = {{0, 2, 9, 0}, {1, 1, 10, 7}, {3, 0, 9, 0}, {4, 4, 0, 9}};
    for (const auto& s : stops) {
        b.set_voice(s.section, s.stop, V::id_num, 1)
            .set_voice(s.section, s.stop, V::swl_keyb, s.swl_keyb)
            .set_voice(s.section, s.stop, V::cp_pol, s.cp_pol)
            .set(layout::int_pan, stop_index(s.section, s.stop), 14);
    }
    // The indexes are the output, 1, and then the stop. The value 10 is just past this table's
    // last, 9, though it would be in range for int_pan, whose table ends at 11.
    b.set(layout::ext_pan, 1, stop_index(3, 0), 10);
    const std::string page = page_of(b.image);
    // The heading counts single problems, not groups: 1 for temperament_idx, 3 for swl_keyb, 4 for
    // int_pan, 2 for cp_pol and 1 for ext_pan make 11. Within a group the values rise and the
    // stops of a value come in section order. Section 0, stop 2 is linked as #s0-3 and named PEDAL
    // 03.
    EXPECT_NE(page.find("<h2>Problems (11)</h2>\n<ol>\n"
                        "<li data-pointer=\"/globals/temperament_idx\">temperament_idx = 40: not "
                        "in the table, which holds 0 (EQUAL) to 22 (CUSTOM 4)\n"
                        "<li>swl_keyb, 2 values: keyboard numbers that name no section (0 to 7); "
                        "in 3 stops: 9 in <a href=\"#s0-3\">PEDAL 03</a> <a href=\"#s3-1\">CHOIR "
                        "01</a>; 10 in <a href=\"#s1-2\">GREAT 02</a>\n"
                        "<li>int_pan = 14: not in the table, which holds 0 (CC) to 11 (OFF); in 4 "
                        "stops: <a href=\"#s0-3\">PEDAL 03</a> <a href=\"#s1-2\">GREAT 02</a> <a "
                        "href=\"#s3-1\">CHOIR 01</a> <a href=\"#s4-5\">SOLO 05</a>\n"
                        "<li>cp_pol, 2 values: not in the table, which holds 0 (ALL) to 2 (NONE); "
                        "in 2 stops: 7 in <a href=\"#s1-2\">GREAT 02</a>; 9 in <a "
                        "href=\"#s4-5\">SOLO 05</a>\n"
                        "<li>ext_pan[1] = 10: not in the table, which holds 0 (CC) to 9 (OFF); in "
                        "1 stop: <a href=\"#s3-1\">CHOIR 01</a>\n</ol>\n"),
              std::string::npos)
        << testkit::between(page, "<section id=\"problems\">", "</section>");
    EXPECT_NE(page.find("\nswl_keyb <mark>[?9]</mark>\n"), std::string::npos);
    EXPECT_TRUE(html::page_well_formed(page));
}

// The heat scale of the equalisers names the band values of each colour,
// as the cells are coloured: a step that no value falls in is left out, a
// step that several fall in names them from the lowest to the highest.
TEST(PageSettings, HeatScaleNamesTheValuesOfEachColourAsTheCellsHaveThem) {
    // The expected colours follow the size of a value times 4 over the largest size, rounded. With
    // 3 as the largest, 1 gives 1.33, step 1, and 2 gives 2.67, step 3, so step 2 is left out.
    // With 10, the values 4 to 6 give 1.6 to 2.4 and share step 2. The scale runs to both signs of
    // the largest size, whether or not a band has that value: -10 alone brings in +9 to +10. With
    // all bands 0, the zero step is the one left.
    const struct {
        std::array<int, 5> bands;
        const char* scale;
        const char* cells;
    } cases[] = {
        {{-3, -2, -1, 1, 3},
         "EQ heat scale, of the largest band value 3: <span class=\"qn4\">-3</span><span "
         "class=\"qn3\">-2</span><span class=\"qn1\">-1</span><span class=\"q0\">0</span><span "
         "class=\"qp1\">+1</span><span class=\"qp3\">+2</span><span class=\"qp4\">+3</span></p>",
         "<th>band value</th><td class=\"qn4\">-3</td><td class=\"qn3\">-2</td><td "
         "class=\"qn1\">-1</td><td class=\"qp1\">1</td><td class=\"qp4\">3</td></tr>"},
        {{-10, -1, 0, 2, 7},
         "EQ heat scale, of the largest band value 10: <span class=\"qn4\">-10 to -9</span><span "
         "class=\"qn3\">-8 to -7</span><span class=\"qn2\">-6 to -4</span><span class=\"qn1\">-3 "
         "to -2</span><span class=\"q0\">-1 to +1</span><span class=\"qp1\">+2 to +3</span><span "
         "class=\"qp2\">+4 to +6</span><span class=\"qp3\">+7 to +8</span><span class=\"qp4\">+9 "
         "to +10</span></p>",
         "<th>band value</th><td class=\"qn4\">-10</td><td class=\"q0\">-1</td><td "
         "class=\"q0\">0</td><td class=\"qp1\">2</td><td class=\"qp3\">7</td></tr>"},
        {{0, 0, 0, 0, 0},
         "EQ heat scale, of the largest band value 0: <span class=\"q0\">0</span></p>",
         "<th>band value</th><td class=\"q0\">0</td><td class=\"q0\">0</td><td "
         "class=\"q0\">0</td><td class=\"q0\">0</td><td class=\"q0\">0</td></tr>"},
    };
    for (const auto& c : cases) {
        model_builder b;
        for (std::size_t i = 0; i < c.bands.size(); ++i) {
            // The bands go into the first five elements of int_equalizer, whose cells the expected
            // row shows. The cells write 1 where the scale writes +1, so the two fragments are
            // compared apart.
            b.set(layout::int_equalizer, i, c.bands[i]);
        }
        const std::string page = page_of(b.image);
        EXPECT_NE(page.find(c.scale), std::string::npos)
            << testkit::between(page, "<p class=\"scale\">", "</p>");
        EXPECT_NE(page.find(c.cells), std::string::npos) << c.cells;
    }
}

} // namespace
} // namespace organdump
