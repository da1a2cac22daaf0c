// One text policy for every program: how a text that comes from the files
// (a name from the model or the map, a file name, an argument) is written
// in each place it can appear, so that no byte of a file can drive a
// terminal, break a JSON string, forge a line or open an HTML tag.
#pragma once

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

// Appends the text as its context shows it.
void append_text(std::string& out, std::string_view text, text_context context);

// The text as its context shows it.
std::string shown_text_of(std::string_view text, text_context context);

} // namespace organdump::out
