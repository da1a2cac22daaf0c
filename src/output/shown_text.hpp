// Texts that come from the files (the model's name and subname, the map's
// section and stop names, timbre file names) as a terminal shows them: the
// text policy's terminal form (output/text_policy.hpp), so that no byte of
// a file can drive the terminal. Written to a file or a pipe, the report
// keeps them byte for byte.
#pragma once

#include "output/text_policy.hpp"

#include <cstddef>
#include <string_view>

namespace organdump {

// Room for the shown form of a text of n bytes, its terminating zero
// included: every byte may become four.
constexpr std::size_t shown_capacity(std::size_t n) {
    return out::text_capacity(n, out::text_context::terminal) + 1;
}

// Writes into out, which holds shown_capacity(text.size()) bytes, the
// text's terminal form: each escaped byte as a backslash and three octal
// digits (ESC as \033), each backslash doubled; the result is
// zero-terminated and its length returned.
inline std::size_t write_shown(std::string_view text, char* out) {
    char* end = out::write_text(out, text, out::text_context::terminal);
    *end = '\0';
    return static_cast<std::size_t>(end - out);
}

} // namespace organdump
