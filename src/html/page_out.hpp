// The page being written: one growing text, filled through printf-style
// literals at the call sites and through the one escaping function that
// every text from the model or the timbre map goes through.
#pragma once

#include <string>
#include <string_view>

namespace organdump::html {

struct page_out {
    std::string text;
};

// Appends the text a printf format gives. The format is a literal of the
// page; the arguments are numbers, constant names of the tool, or texts
// already escaped.
[[gnu::format(printf, 2, 3)]] void emit(page_out& page, const char* format, ...);

// Appends a signed decimal number, as "%lld" prints it. The page shows some
// twelve thousand numbers of a full model, so they are written without a
// formatted print.
void emit_number(page_out& page, long long v);

// Appends bytes of the model or the map as HTML text, safe inside an
// element and inside a double- or single-quoted attribute value:
//   & < > " '      as the character references &amp; &lt; &gt; &quot; &#39;
//   \              as \\ (so that the escapes below stay unambiguous)
//   a byte that is not part of a valid UTF-8 sequence, a control character
//   (0x00 to 0x1F, 0x7F) and the bytes of a C1 control (U+0080 to U+009F)
//                  as \xNN, two upper-case hexadecimal digits per byte.
// Every other valid UTF-8 sequence is copied as it is.
void emit_text(page_out& page, std::string_view bytes);

// The length of the valid UTF-8 sequence at the start of s (1 to 4), or 0
// when s does not start with one: a stray continuation byte, a lead byte
// without its continuation bytes, an overlong form, a surrogate or a code
// point above U+10FFFF.
int utf8_sequence_length(std::string_view s);

} // namespace organdump::html
