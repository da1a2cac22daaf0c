// The page being written: one growing text, filled through printf-style
// literals at the call sites and through the one escaping function that
// every text from the model or the timbre map goes through.
#pragma once

#include "output/print.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace organdump::html {

struct page_out {
    std::string text;
};

namespace detail {

// Appends conversion C of value v. A text goes straight into the page; any
// other value (at most 320 bytes, a floating one) is written by the
// report's conversion into scratch storage first, so that it comes out as
// std::snprintf writes it.
template <out::conversion C, typename T> void emit_value(page_out& page, const T& v) {
    if constexpr (C.k == out::kind::text && C.width == 0) {
        static_assert(out::detail::is_text<T>, "html::emit: %s takes a C string");
        if constexpr (std::is_array_v<T>) {
            page.text += v;
        } else {
            page.text += v != nullptr ? v : out::detail::null_text;
        }
    } else {
        static_assert(C.k != out::kind::text && C.k != out::kind::text_precision,
                      "html::emit: no padded or cut texts on the page");
        char bytes[512];
        out::buffer scratch{bytes, sizeof bytes, 0, -1, out::flushing::held, false, nullptr};
        out::detail::put_value<C>(scratch, v);
        page.text.append(bytes, scratch.used);
    }
}

template <out::format_literal F, std::size_t I> void emit_piece(page_out& page) {
    constexpr auto& piece = out::detail::piece<F, I>;
    if constexpr (piece.size() > 0) {
        page.text.append(piece.data(), piece.size());
    }
}

template <out::format_literal F, std::size_t I> void emit_from(page_out& page) {
    emit_piece<F, I>(page);
}

template <out::format_literal F, std::size_t I, typename T, typename... R>
void emit_from(page_out& page, const T& v, const R&... rest) {
    emit_piece<F, I>(page);
    emit_value<out::detail::parsed<F>.conv[I]>(page, v);
    emit_from<F, I + 1>(page, rest...);
}

} // namespace detail

// Appends the text printf format F gives with the arguments. The format is
// a literal of the page, taken apart when the tool is compiled as the
// report's formats are (output/print.hpp); the arguments are numbers,
// constant names of the tool, or texts already escaped.
template <out::format_literal F, typename... A> void emit(page_out& page, const A&... args) {
    constexpr auto& p = out::detail::parsed<F>;
    static_assert(p.error == out::detail::format_error::none,
                  "html::emit: the format uses a conversion out::print does not know");
    static_assert(p.arguments == sizeof...(A),
                  "html::emit: the number of arguments differs from what the format takes");
    detail::emit_from<F, 0>(page, args...);
}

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
