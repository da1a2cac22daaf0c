// The page's escaping, its well-formedness check and the problems found
// from the catalogue.
#include "html/page.hpp"
#include "html/page_out.hpp"
#include "kit/page_check.hpp"
#include "kit/testkit.hpp"
#include "model/problems.hpp"

#include <gtest/gtest.h>

#include <string>

namespace organdump {
namespace {

using testkit::model_builder;
namespace V = layout::voice;

std::string escaped(std::string_view bytes) {
    html::page_out page;
    html::emit_text(page, bytes);
    return page.text;
}

TEST(HtmlEscape, MarkupControlBytesAndInvalidUtf8) {
    const struct {
        std::string_view in;
        std::string out;
    } cases[] = {
        {"Principal 8'", "Principal 8&#39;"},
        {"<script>\"&", "&lt;script&gt;&quot;&amp;"},
        {"a\\b", "a\\\\b"},
        {std::string_view("\x00\x1F\x7F", 3), "\\x00\\x1F\\x7F"},
        {"Fl\xC3\xBBte \xE2\x82\xAC \xF0\x9F\x8E\xB9",
         "Fl\xC3\xBBte \xE2\x82\xAC \xF0\x9F\x8E\xB9"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"\xC3(", "\\xC3("},                          // lead byte without continuation
        {"\xE2\x82", "\\xE2\\x82"},                   // sequence cut by the field's end
        {"\xC0\xAF", "\\xC0\\xAF"},                   // overlong '/'
        {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},          // overlong, three bytes
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // above U+10FFFF
        {"\xC2\x85", "\\xC2\\x85"},                   // a C1 control
        {"\xC2\xA0", "\xC2\xA0"},                     // U+00A0 is text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escaped(c.in), c.out) << c.out;
    }
}

TEST(HtmlWellFormed, AcceptsTheToolsMarkupAndRejectsStrayMarkup) {
    EXPECT_TRUE(html::page_well_formed("<!DOCTYPE html>\n<html lang=\"en\"><head><meta "
                                       "charset=\"utf-8\"><style>a<b{}</style></head><body><p "
                                       "class=\"x\">a &lt; b<br><svg><line x1=\"0\"/></svg></p>"
                                       "<ol><li>a<li>b</li><li>c</ol>"
                                       "<script>if(a<b){}</script></body></html>"));
    const char* faults[] = {
        "<p>a < b</p>",               // text with a raw '<'
        "<p><b>x</p></b>",            // crossed elements
        "<p>unclosed",                // an element left open
        "<p class=\"a\"b\">x</p>",    // a quote that ends the value early
        "<p class=x>y</p>",           // an unquoted value
        "<td title=\"<img>\">x</td>", // markup inside a value
        "<style>never closed",        // a raw text element left open
        "</p>",                       // a close tag with nothing open
        "<ol><li><b>x</ol>",          // an element left open in a list item
    };
    for (const char* page : faults) {
        EXPECT_FALSE(html::page_well_formed(page)) << page;
    }
}

TEST(ModelProblems, ValuesOutsideTablesAndKeyboardNumbersNamingNoSection) {
    model_builder b;
    for (int k = 0; k < 8; ++k) {
        for (int s = 0; s < 32; ++s) {
            b.set_voice(k, s, V::id_num, -1);
        }
    }
    b.set(layout::temperament_idx, 23)        // one past CUSTOM 4
        .set(layout::windmodel, 4)            // GENTLY FLEXIBLE: in the table
        .set(layout::keyb_inv_target, 5, 8)   // no section 8
        .set(layout::ap_mode, -2)             // P.A.P.: no keyboard by design
        .set(layout::organ_solo_from, 7)      // EXTRA2
        .set(layout::main_page_plus_minus, 0) // shown as a number by design
        .set(layout::ext_pan, 1, stop_index(2, 3), 10);
    b.set_voice(2, 3, V::id_num, 1).set_voice(2, 3, V::cp_pol, -1).set_voice(2, 3, V::swl_keyb, -1);
    // An empty stop is looked into like the export shows it; an orchestra
    // voice's unread PM fields are not.
    b.set_voice(4, 0, V::cp_pol, 9).set_voice(4, 0, V::swl_keyb, 12);
    b.set_voice(5, 0, V::id_num, 2).set_voice(5, 0, V::voice_kind, 1).set_voice(5, 0, V::cp_pol, 9);

    const auto found = find_problems(b.image);
    struct expected {
        const char* name;
        int section, stop;
        std::size_t element;
        std::int64_t value;
        problem_kind kind;
    };
    const expected want[] = {
        {"temperament_idx", -1, -1, 0, 23, problem_kind::outside_table},
        {"keyb_inv_target", -1, -1, 5, 8, problem_kind::no_such_section},
        {"swl_keyb", 2, 3, 0, -1, problem_kind::no_such_section},
        {"cp_pol", 2, 3, 0, -1, problem_kind::outside_table},
        {"ext_pan", 2, 3, 1, 10, problem_kind::outside_table},
        {"swl_keyb", 4, 0, 0, 12, problem_kind::no_such_section},
        {"cp_pol", 4, 0, 0, 9, problem_kind::outside_table},
    };
    ASSERT_EQ(found.size(), std::size(want));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_STREQ(found[i].entry->name, want[i].name) << i;
        EXPECT_EQ(found[i].section, want[i].section) << i;
        EXPECT_EQ(found[i].stop, want[i].stop) << i;
        EXPECT_EQ(found[i].element, want[i].element) << i;
        EXPECT_EQ(found[i].value, want[i].value) << i;
        EXPECT_EQ(found[i].kind, want[i].kind) << i;
    }
}

} // namespace
} // namespace organdump
