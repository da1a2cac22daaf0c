// One text policy for every program: how a text that comes from the files
// (a name from the model or the map, a file name, an argument) is written
// in each place it can appear, so that no byte of a file can drive a
// terminal, break a JSON string, forge a line or open an HTML tag.
//
// The rule, the same in every context but for the form of an escape:
//   - valid UTF-8 is written as it is;
//   - a control byte (C0 0x00 to 0x1F, DEL 0x7F, the bytes 0x80 to 0x9F),
//     a byte that is part of no valid UTF-8 character, and every byte of a
//     character that is a control (U+0080 to U+009F) or that can reorder or
//     break the line the text stands in (U+200E, U+200F, U+202A to U+202E,
//     U+2066 to U+2069, U+2028, U+2029) is escaped, byte by byte;
//   - a backslash is doubled, so that every escape reads one way.
// The forms of each context:
//   terminal   organdump's report on a terminal, ls -b's octal form: an
//              escaped byte as \NNN (ESC as \033), the backslash as \\.
//   message    a companion's message on standard error: \xHH (two
//              upper-case hexadecimal digits), the backslash as \\.
//   diff_line  a difference line: as message, and the double quote, which
//              delimits the names and texts of a line, as \".
//   json       the contents of a JSON string: the text of the message form,
//              as JSON writes it: \xHH as \\xHH, the backslash as \\\\,
//              the double quote as \".
//   html       HTML text and attribute values: as message, and & < > " '
//              as &amp; &lt; &gt; &quot; &#39;.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace organdump::out {

// The places an untrusted text is written to.
enum class text_context : std::uint8_t {
    terminal,  // organdump's report on a terminal: the ls -b form
    message,   // a companion's message on standard error
    json,      // the contents of a JSON string
    diff_line, // a difference line of organdump-diff
    html,      // HTML text and attribute values
};

// The most bytes one byte of a text can become in a context.
constexpr std::size_t text_growth(text_context context) {
    switch (context) {
    case text_context::json:
        return 5; // \\xHH
    case text_context::html:
        return 6; // &quot;
    case text_context::terminal:
    case text_context::message:
    case text_context::diff_line:
        break;
    }
    return 4; // \NNN, \xHH
}

// Room for the form of a text of n bytes in a context.
constexpr std::size_t text_capacity(std::size_t n, text_context context) {
    return n * text_growth(context);
}

// Writes the text at out, which has text_capacity(text.size(), context)
// bytes, as its context shows it; returns the end. Runs of bytes that need
// no escape are copied in one go.
char* write_text(char* out, std::string_view text, text_context context);

// Appends the text as its context shows it.
void append_text(std::string& out, std::string_view text, text_context context);

// The text as its context shows it.
std::string shown_text_of(std::string_view text, text_context context);

} // namespace organdump::out
