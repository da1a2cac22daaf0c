// The page being written: one growing text, filled through printf-style
// literals at the call sites and through the one escaping function that
// every text from the model or the timbre map goes through.
#pragma once

#include "output/print.hpp"
#include "output/text_policy.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace organdump::html {

struct page_out {
    std::string text;
};

// Appends the text printf format F gives with the arguments, through the
// printf engine's sink entry (output/print.hpp): the format is a literal of
// the page, taken apart when the tool is compiled as the report's formats
// are; the arguments are numbers, constant names of the tool, or texts
// already escaped.
template <out::format_literal F, typename... A> void emit(page_out& page, const A&... args) {
    out::write_into<F>(page.text, args...);
}

// Appends a signed decimal number, as "%lld" prints it. The page shows some
// twelve thousand numbers of a full model, so they are written without a
// formatted print.
void emit_number(page_out& page, long long v);

// Appends a blank and the number, in one append.
void emit_spaced_number(page_out& page, long long v);

// Appends bytes of the model or the map as HTML text, safe inside an
// element and inside a double- or single-quoted attribute value: the text
// policy's html form (output/text_policy.hpp). & < > " ' as &amp; &lt;
// &gt; &quot; &#39;, the backslash as \\, and a control byte, a byte of no
// valid UTF-8 character and every byte of a C1 control or a character that
// reorders or breaks the line as \xHH; other valid UTF-8 as it is.
inline void emit_text(page_out& page, std::string_view bytes) {
    out::append_text(page.text, bytes, out::text_context::html);
}

} // namespace organdump::html
