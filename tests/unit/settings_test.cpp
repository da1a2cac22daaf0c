// The settings layer: each stored value's meaning, and the report and the
// page showing the same meaning, from one table of cases.
#include "html/page.hpp"
#include "kit/report_text.hpp"
#include "kit/settings_cases.hpp"
#include "kit/settings_cases_page.hpp"
#include "model/settings.hpp"
#include "report/report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace organdump {
namespace {

using testkit::setting_case;
using testkit::setting_cases;

std::string page_of(const model_image& m) {
    html::page_out page;
    html::write_page(page, {m, keyboard_names, nullptr, 0, "", nullptr});
    return page.text;
}

TEST(Settings, EachValueMeansItsCase) {
    for (const setting_case& c : setting_cases) {
        EXPECT_STREQ(meaning_of(c.entry, c.value, keyboard_names).c_str(), c.meaning)
            << c.entry.name << " " << c.value;
    }
}

TEST(Settings, TheReportShowsEachMeaning) {
    for (const setting_case& c : setting_cases) {
        const std::string out = testkit::settings_report_of(testkit::setting_case_model(c));
        EXPECT_TRUE(testkit::has_line(out, c.report_line))
            << c.entry.name << " " << c.value << ": no line \"" << c.report_line << "\"";
    }
}

// A global field's row of every setting (the stored number first), or a
// voice field's line in the panel of PEDAL 01 (the meaning first), shows
// the value with its meaning.
TEST(Settings, ThePageShowsEachMeaning) {
    for (const setting_case& c : setting_cases) {
        const std::string page = page_of(testkit::setting_case_model(c));
        const std::string wanted =
            c.entry.region == entry_region::voice
                ? "\n" + std::string(c.entry.name) + " " + testkit::page_meaning_first(c) + "\n"
                : "<tr><th>" + std::string(c.entry.name) + "</th><td class=\"vals\">" +
                      testkit::page_stored_first(c);
        EXPECT_NE(page.find(wanted), std::string::npos) << wanted;
    }
}

// The rules that several fields make together.
TEST(Settings, PanningBassAndCustomTemperaments) {
    EXPECT_EQ(ext_panning_of(7, 1, 2).kind, ext_pan_kind::poly);
    EXPECT_EQ(ext_panning_of(7, 1, 2).speakers, 5);
    EXPECT_EQ(ext_panning_of(7, 1, 2).first_speaker, 2);
    EXPECT_EQ(ext_panning_of(9, 1, 2).kind, ext_pan_kind::off);
    EXPECT_EQ(ext_panning_of(8, 1, 2).kind, ext_pan_kind::named);
    const struct { int idx, custom; } customs[] = {{18, 0}, {19, 1}, {22, 4}, {23, 0}, {-1, 0}};
    for (const auto& c : customs) {
        EXPECT_EQ(custom_temperament_of(c.idx), c.custom) << c.idx;
    }
    EXPECT_EQ(bass_of(-3).kind, bass_kind::section);
    EXPECT_EQ(bass_of(-3).section, -2);
    // A keyboard number that names no section means nothing.
    EXPECT_TRUE(meaning_of(layout::entry_of<layout::organ_solo_to>(), 8, keyboard_names).empty());
    EXPECT_TRUE(meaning_of(layout::entry_of<layout::master_volume>(), 8, keyboard_names).empty());
}

// The fields that hold keyboard numbers, as their rows declare them.
TEST(Settings, KeyboardNumberFieldsAreDeclaredInTheirRows) {
    std::string names;
    for (const auto* list : {&layout::global_entries}) {
        for (const catalogue_entry& e : *list) {
            if (holds_keyboard(e.props)) {
                names += std::string(e.name) + " ";
            }
        }
    }
    for (const catalogue_entry& e : layout::voice_entries) {
        if (holds_keyboard(e.props)) {
            names += std::string(e.name) + " ";
        }
    }
    EXPECT_EQ(names, "keyb_inv_target ap_mode organ_solo_from organ_solo_to swl_keyb ");
}

} // namespace
} // namespace organdump
