// The text policy: one table of texts through every context, each form
// written from the rule (output/text_policy.hpp).
#include "output/text_policy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace organdump {
namespace {

using out::text_context;

// The tests compare literal results rather than recomputing them. The terminal form writes an
// unprintable byte as three octal digits, the others as \x and two hex digits. In JSON that
// backslash is itself doubled, so ESC becomes \\x1B and a JSON parser gives back \x1B. For the
// same reason one backslash becomes two in the other contexts and four in JSON.
TEST(TextPolicy, EveryTextInEveryContext) {
    // Several literals below are split because a hex escape takes as many hex digits as follow it:
    // the c of cilia would otherwise become part of \xA4. The text is a std::string so that the
    // zero byte can sit inside it, with its length given explicitly.
    const struct {
        const char* what;
        std::string text;
        std::string terminal, message, json, diff_line, html;
    } cases[] = {
        {"ASCII", "Principal 8'", "Principal 8'", "Principal 8'", "Principal 8'", "Principal 8'",
         "Principal 8&#39;"},
        {"a two-byte character",
         "St. C\xC3\xA4"
         "cilia",
         "St. C\xC3\xA4"
         "cilia",
         "St. C\xC3\xA4"
         "cilia",
         "St. C\xC3\xA4"
         "cilia",
         "St. C\xC3\xA4"
         "cilia",
         "St. C\xC3\xA4"
         "cilia"},
        {"a cut sequence", "Fl\xC3", R"(Fl\303)", R"(Fl\xC3)", R"(Fl\\xC3)", R"(Fl\xC3)",
         R"(Fl\xC3)"},
        {"ESC", "\x1B[2J", R"(\033[2J)", R"(\x1B[2J)", R"(\\x1B[2J)", R"(\x1B[2J)", R"(\x1B[2J)"},
        {"an OSC sequence with BEL", "\x1B]0;title\x07", R"(\033]0;title\007)",
         R"(\x1B]0;title\x07)", R"(\\x1B]0;title\\x07)", R"(\x1B]0;title\x07)",
         R"(\x1B]0;title\x07)"},
        {"DEL", "a\x7F", R"(a\177)", R"(a\x7F)", R"(a\\x7F)", R"(a\x7F)", R"(a\x7F)"},
        {"C1 as a byte",
         "\x9B"
         "1m",
         R"(\2331m)", R"(\x9B1m)", R"(\\x9B1m)", R"(\x9B1m)", R"(\x9B1m)"},
        {"C1 as a character",
         "\xC2\x9B"
         "1m",
         R"(\302\2331m)", R"(\xC2\x9B1m)", R"(\\xC2\\x9B1m)", R"(\xC2\x9B1m)", R"(\xC2\x9B1m)"},
        {"U+202E",
         "a\xE2\x80\xAE"
         "b",
         R"(a\342\200\256b)", R"(a\xE2\x80\xAEb)", R"(a\\xE2\\x80\\xAEb)", R"(a\xE2\x80\xAEb)",
         R"(a\xE2\x80\xAEb)"},
        {"U+2028",
         "a\xE2\x80\xA8"
         "b",
         R"(a\342\200\250b)", R"(a\xE2\x80\xA8b)", R"(a\\xE2\\x80\\xA8b)", R"(a\xE2\x80\xA8b)",
         R"(a\xE2\x80\xA8b)"},
        {"U+2066, a character beside it", "\xE2\x81\xA6\xE2\x82\xAC",
         R"(\342\201\246)"
         "\xE2\x82\xAC",
         R"(\xE2\x81\xA6)"
         "\xE2\x82\xAC",
         R"(\\xE2\\x81\\xA6)"
         "\xE2\x82\xAC",
         R"(\xE2\x81\xA6)"
         "\xE2\x82\xAC",
         R"(\xE2\x81\xA6)"
         "\xE2\x82\xAC"},
        {"backslash", R"(a\b)", R"(a\\b)", R"(a\\b)", R"(a\\\\b)", R"(a\\b)", R"(a\\b)"},
        {"double quote", R"(say "hi")", R"(say "hi")", R"(say "hi")", R"(say \"hi\")",
         R"(say \"hi\")", "say &quot;hi&quot;"},
        {"markup", "<&>", "<&>", "<&>", "<&>", "<&>", "&lt;&amp;&gt;"},
        {"a zero byte", std::string("a\0b", 3), R"(a\000b)", R"(a\x00b)", R"(a\\x00b)", R"(a\x00b)",
         R"(a\x00b)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(out::shown_text_of(c.text, text_context::terminal), c.terminal);
        EXPECT_EQ(out::shown_text_of(c.text, text_context::message), c.message);
        EXPECT_EQ(out::shown_text_of(c.text, text_context::json), c.json);
        EXPECT_EQ(out::shown_text_of(c.text, text_context::diff_line), c.diff_line);
        EXPECT_EQ(out::shown_text_of(c.text, text_context::html), c.html);
    }
}

TEST(TextPolicy, EveryByteFitsTheCapacityAndLeavesNoControlByte) {
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    // The text is now 256 + 256 + 7 = 519 bytes. The tail adds a complete U+202E, and quotes and
    // ampersands, which grow in some contexts: a quote takes six characters in HTML.
    all += all + "\xE2\x80\xAE\"\"&&";
    for (const text_context context :
         {text_context::terminal, text_context::message, text_context::json,
          text_context::diff_line, text_context::html}) {
        // The buffer has exactly the promised capacity, and write_text returns the end of what it
        // wrote, so the unused rest is not examined.
        std::string buffer(out::text_capacity(all.size(), context), '\0');
        const char* end = out::write_text(buffer.data(), all, context);
        // This must be fatal, since the loop below reads up to end and would otherwise run past
        // the buffer.
        ASSERT_LE(end, buffer.data() + buffer.size());
        for (const char* p = buffer.data(); p != end; ++p) {
            const auto u = static_cast<unsigned char>(*p);
            // No high byte may remain either: in ascending order the bytes from 0x80 up never form
            // a valid UTF-8 character, and the one valid character in the tail is U+202E, which is
            // escaped. The cast makes a failure print the byte as a number.
            EXPECT_FALSE(u < 0x20 || u == 0x7F || u >= 0x80) << static_cast<int>(u);
        }
    }
}

} // namespace
} // namespace organdump
