// Texts that come from the files (the model's name and subname, the map's
// section and stop names, timbre file names) as a terminal shows them: their
// control bytes in a visible form, so that no byte of a file can drive the
// terminal. Written to a file or a pipe, the report keeps them byte for byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace organdump {

// Room for the shown form of a text of n bytes, its terminating zero
// included: every byte may become four.
constexpr std::size_t shown_capacity(std::size_t n) {
    return 4 * n + 1;
}

// Writes into out, which holds shown_capacity(text.size()) bytes, the text
// with each control byte written as a backslash and three octal digits
// (ESC as \033) and each backslash doubled; the result is zero-terminated
// and its length returned. Control bytes are C0 (0x00 to 0x1F), DEL (0x7F)
// and C1: the code points U+0080 to U+009F in UTF-8 and the bytes 0x80 to
// 0x9F themselves. Bytes of 0x80 and above that do not form a valid UTF-8
// character are written in the same form, so that none reaches the terminal
// raw; valid UTF-8 characters outside C1 stay as they are.
std::size_t write_shown(std::string_view text, char* out);

} // namespace organdump
