// Formatted output of the whole tool. Every format is a printf literal at
// its call site, out::print<"%s DIVISIONAL VOL: %d\n">(name, volume); the
// literal is taken apart when the tool is compiled into its literal pieces
// and its conversions, which append to one output buffer. The buffer goes
// out in large writes (see buffer below).
//
// The conversions the tool prints with are listed in supported_conversions,
// each exactly as it stands in a format; a format with any other conversion,
// or an argument whose type does not fit its conversion, does not compile.
// Every listed conversion produces the bytes std::snprintf produces.
#pragma once

#include "output/digits.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace organdump::out {

// The conversions in use, each written as in a format. %s and %Ns take a C
// string or a counted_text and pad with spaces by bytes; %.*s takes an int
// precision before a C string; %d with a
// width pads with spaces, %02d with zeros; %u, %c, %X and %02X as printf;
// the two floating conversions hand their value to std::snprintf.
inline constexpr const char* supported_conversions[] = {
    "%s",   "%2s",  "%6s", "%8s", "%9s", "%10s", "%11s",    "%15s",  "%.*s",
    "%d",   "%2d",  "%3d", "%4d", "%5d", "%6d",  "%7d",     "%8d",   "%9d",
    "%11d", "%02d", "%u",  "%c",  "%X",  "%02X", "%+05.1f", "%.02f",
};
inline constexpr std::size_t supported_count = std::size(supported_conversions);

// ---------------------------------------------------------------------------
// The output buffer.

// How a buffer's bytes go out after each print: at once (outside a run, as
// when a test calls a report section itself), when the buffer is full or
// the run ends (a run into a file or a pipe), or also at each line end (a
// run on a terminal).
enum class flushing : std::uint8_t { each_print, held, line_ends };

// A caller's memory taking a run's output in place of a descriptor (the fuzz
// harness reads its reports from one): the bytes that do not fit in its
// capacity are dropped, as by a full disk.
struct memory_sink {
    char* data;
    std::size_t capacity;
    std::size_t used;
};

struct buffer {
    char* data;
    std::size_t capacity; // at least 4 KiB
    std::size_t used;
    int fd;
    flushing when;
    bool failed;                   // a write failed: the bytes since are dropped
    memory_sink* memory = nullptr; // when set, the bytes go there instead of to fd
};

// Standard output: 64 KiB on descriptor 1, in zero-initialised storage.
extern buffer standard_output;

// Writes every byte held to the buffer's descriptor (retrying interrupted
// and partial writes) and empties it; on a write error the bytes are
// dropped and failed is set.
void drain(buffer& b);

// Appends n bytes, of any count: through the buffer in blocks when they do
// not fit in it.
void append_long(buffer& b, const char* s, std::size_t n);
void append_spaces(buffer& b, std::size_t n);

// The flushing rule of standard_output after one print.
void after_print(buffer& b);

// A run's output: held from begin_run (flushed at line ends when the run
// is on a terminal, as its caller has found once for the whole run) to
// end_run, which writes out the rest and returns false when any of it could
// not be written. With memory set, the run's output goes there instead of
// to standard output, until end_run. Outside a run every print goes out at
// once.
void begin_run(bool terminal, memory_sink* memory = nullptr);
bool end_run();

// A text whose length is known, for %s and %Ns: its size bytes at data,
// copied whole and never measured (the bytes need not end in a zero byte).
// Label texts come this way, their lengths counted when the tool is
// compiled. Where a text is wanted as a std::string_view it converts to one.
struct counted_text {
    const char* data;
    std::size_t size;

    constexpr operator std::string_view() const { return {data, size}; }
};

// ---------------------------------------------------------------------------
// Compile-time formats.

// A format as a template argument: the characters of a string literal.
template <std::size_t N> struct format_literal {
    char text[N]{};
    consteval format_literal() = default;
    consteval format_literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = s[i];
        }
    }
};

// The format given by a constant C string, in a literal of capacity N (the
// text stops at its first zero byte).
template <std::size_t N> constexpr format_literal<N> literal_of(const char* s) {
    format_literal<N> f;
    for (std::size_t i = 0; s[i] != '\0'; ++i) {
        if (i + 1 == N) {
            throw "out::literal_of: the format is longer than the literal's capacity";
        }
        f.text[i] = s[i];
    }
    return f;
}

enum class kind : std::uint8_t {
    text,           // %s, %Ns
    text_precision, // %.*s
    signed_decimal, // %d, %Nd, %0Nd
    unsigned_decimal,
    character,
    hex, // %X, %0NX
    floating,
};

struct conversion {
    kind k = kind::text;
    bool zero = false;
    std::uint8_t width = 0;
    std::uint8_t index = 0; // in supported_conversions
};

namespace detail {

consteval bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// One entry of supported_conversions taken apart.
consteval conversion describe(std::size_t index) {
    const char* s = supported_conversions[index];
    conversion c;
    c.index = static_cast<std::uint8_t>(index);
    std::size_t i = 1;
    for (; s[i] == '0' || s[i] == '+' || s[i] == '-' || s[i] == ' ' || s[i] == '#'; ++i) {
        c.zero = c.zero || s[i] == '0';
    }
    unsigned width = 0;
    for (; is_digit(s[i]); ++i) {
        width = 10 * width + static_cast<unsigned>(s[i] - '0');
    }
    c.width = static_cast<std::uint8_t>(width);
    bool star_precision = false;
    if (s[i] == '.') {
        star_precision = s[i + 1] == '*';
        for (++i; s[i] == '*' || is_digit(s[i]); ++i) {
        }
    }
    switch (s[i]) {
    case 's':
        c.k = star_precision ? kind::text_precision : kind::text;
        break;
    case 'd':
        c.k = kind::signed_decimal;
        break;
    case 'u':
        c.k = kind::unsigned_decimal;
        break;
    case 'c':
        c.k = kind::character;
        break;
    case 'X':
        c.k = kind::hex;
        break;
    default:
        c.k = kind::floating;
        break;
    }
    return c;
}

enum class format_error : std::uint8_t { none, unsupported_conversion, incomplete_conversion };

// A format taken apart: literal piece i (with %% as %) lies at
// literal[piece_begin[i]] to literal[piece_end[i]], before conversion i;
// the last piece follows the last conversion.
template <std::size_t N> struct parsed_format {
    char literal[N]{};
    std::size_t piece_begin[N + 1]{};
    std::size_t piece_end[N + 1]{};
    conversion conv[N]{};
    std::size_t conversions = 0;
    std::size_t arguments = 0;
    bool has_newline = false;
    format_error error = format_error::none;
};

consteval bool is_flag(char c) {
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}

consteval bool is_length(char c) {
    return c == 'h' || c == 'l' || c == 'L' || c == 'q' || c == 'j' || c == 'z' || c == 't';
}

consteval bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <std::size_t N> consteval parsed_format<N> parse(const format_literal<N>& f) {
    parsed_format<N> p;
    std::size_t length = 0;
    while (length + 1 < N && f.text[length] != '\0') {
        ++length;
    }
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < length) {
        const char c = f.text[i];
        if (c != '%') {
            p.has_newline = p.has_newline || c == '\n';
            p.literal[out++] = c;
            ++i;
            continue;
        }
        if (i + 1 < length && f.text[i + 1] == '%') {
            p.literal[out++] = '%';
            i += 2;
            continue;
        }
        // The extent of the conversion, as printf reads it.
        std::size_t j = i + 1;
        while (j < length && is_flag(f.text[j])) {
            ++j;
        }
        while (j < length && (is_digit(f.text[j]) || f.text[j] == '*')) {
            ++j;
        }
        if (j < length && f.text[j] == '.') {
            ++j;
            while (j < length && (is_digit(f.text[j]) || f.text[j] == '*')) {
                ++j;
            }
        }
        while (j < length && is_length(f.text[j])) {
            ++j;
        }
        if (j >= length || !is_letter(f.text[j])) {
            p.error = format_error::incomplete_conversion;
            return p;
        }
        ++j;
        std::size_t found = supported_count;
        for (std::size_t k = 0; k < supported_count && found == supported_count; ++k) {
            const char* s = supported_conversions[k];
            std::size_t m = 0;
            while (i + m < j && s[m] == f.text[i + m]) {
                ++m;
            }
            if (i + m == j && s[m] == '\0') {
                found = k;
            }
        }
        if (found == supported_count) {
            p.error = format_error::unsupported_conversion;
            return p;
        }
        p.piece_end[p.conversions] = out;
        p.conv[p.conversions] = describe(found);
        p.arguments += p.conv[p.conversions].k == kind::text_precision ? 2 : 1;
        ++p.conversions;
        p.piece_begin[p.conversions] = out;
        i = j;
    }
    p.piece_end[p.conversions] = out;
    return p;
}

template <format_literal F> inline constexpr auto parsed = parse(F);

// Literal piece I of format F, exactly as long as it is.
template <format_literal F, std::size_t I> consteval auto make_piece() {
    constexpr std::size_t n = parsed<F>.piece_end[I] - parsed<F>.piece_begin[I];
    std::array<char, n> piece{};
    for (std::size_t k = 0; k < n; ++k) {
        piece[k] = parsed<F>.literal[parsed<F>.piece_begin[I] + k];
    }
    return piece;
}

template <format_literal F, std::size_t I> inline constexpr auto piece = make_piece<F, I>();

// Argument types each conversion takes: the types printf's default
// promotions turn into the type it reads (bool and long types excluded).
template <typename T>
inline constexpr bool is_plain_integer =
    std::is_integral_v<T> && !std::is_same_v<std::remove_cv_t<T>, bool>;

// Whether T is a plain integer that promotes to P; false, not an error, for
// a type without a unary + (a record such as counted_text).
template <typename T, typename P> consteval bool promotes_to() {
    if constexpr (is_plain_integer<T>) {
        return std::is_same_v<decltype(+std::declval<T>()), P>;
    } else {
        return false;
    }
}

template <typename T> inline constexpr bool promotes_to_int = promotes_to<T, int>();

template <typename T> inline constexpr bool promotes_to_unsigned = promotes_to<T, unsigned>();

template <typename T>
inline constexpr bool is_text = std::is_pointer_v<std::decay_t<T>>&&
    std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<T>>>, char>;

template <typename T>
inline constexpr bool is_counted = std::is_same_v<std::remove_cv_t<T>, counted_text>;

template <typename T>
inline constexpr bool is_floating =
    std::is_same_v<std::remove_cv_t<T>, double> || std::is_same_v<std::remove_cv_t<T>, float>;

// Room for n bytes at the end of the buffer (n at most its capacity).
inline char* room_for(buffer& b, std::size_t n) {
    if (b.capacity - b.used < n) [[unlikely]] {
        drain(b);
    }
    return b.data + b.used;
}

inline unsigned decimal_digits(std::uint32_t v) {
    unsigned n = 1;
    for (;;) {
        if (v < 10) {
            return n;
        }
        if (v < 100) {
            return n + 1;
        }
        if (v < 1000) {
            return n + 2;
        }
        if (v < 10000) {
            return n + 3;
        }
        v /= 10000;
        n += 4;
    }
}

// The n decimal digits of v, ending at end.
inline void put_digits(char* end, std::uint32_t v) {
    while (v >= 100) {
        const std::uint32_t r = v % 100;
        v /= 100;
        end -= 2;
        std::memcpy(end, digit_pairs + 2 * r, 2);
    }
    if (v >= 10) {
        std::memcpy(end - 2, digit_pairs + 2 * v, 2);
    } else {
        end[-1] = static_cast<char>('0' + v);
    }
}

// The field is first filled with the pad byte over its minimum width; the
// sign and the digits then land at its end (space padding) or the sign at
// its start (zero padding).
template <unsigned Width, bool Zero> inline void put_signed(buffer& b, int v) {
    char* d = room_for(b, Width > 11 ? Width : 11);
    const bool negative = v < 0;
    const std::uint32_t magnitude =
        negative ? 0U - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    const unsigned digits = decimal_digits(magnitude);
    const unsigned length = digits + (negative ? 1 : 0);
    const unsigned total = length > Width ? length : Width;
    if constexpr (Width > 1) {
        std::memset(d, Zero ? '0' : ' ', Width);
    }
    if (negative) {
        d[Zero ? 0 : total - length] = '-';
    }
    put_digits(d + total, magnitude);
    b.used += total;
}

template <unsigned Width, bool Zero> inline void put_unsigned(buffer& b, std::uint32_t v) {
    char* d = room_for(b, Width > 10 ? Width : 10);
    const unsigned digits = decimal_digits(v);
    const unsigned total = digits > Width ? digits : Width;
    if constexpr (Width > 1) {
        std::memset(d, Zero ? '0' : ' ', Width);
    }
    put_digits(d + total, v);
    b.used += total;
}

template <unsigned Width, bool Zero> inline void put_hex(buffer& b, std::uint32_t v) {
    char* d = room_for(b, Width > 8 ? Width : 8);
    unsigned digits = 1;
    while (digits < 8 && (v >> (4 * digits)) != 0) {
        ++digits;
    }
    const unsigned total = digits > Width ? digits : Width;
    if constexpr (Width > 1) {
        std::memset(d, Zero ? '0' : ' ', Width);
    }
    for (char* end = d + total; digits != 0; --digits, v >>= 4) {
        *--end = hex_upper[v & 0xF];
    }
    b.used += total;
}

// As the C library prints a null text: "(null)", or nothing when a
// precision below its length is given.
inline constexpr char null_text[] = "(null)";

// Copies n bytes, n at most 16, in place rather than by a call: two blocks
// of 8, 4 or 2 bytes, overlapping when n is not twice their size, or the
// one byte. No byte outside s[0] to s[n - 1] is read.
inline void copy_short(char* d, const char* s, std::size_t n) {
    if (n >= 8) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + n - 8, 8);
        std::memcpy(d, &head, 8);
        std::memcpy(d + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + n - 4, 4);
        std::memcpy(d, &head, 4);
        std::memcpy(d + n - 4, &tail, 4);
    } else if (n >= 2) {
        std::uint16_t head;
        std::uint16_t tail;
        std::memcpy(&head, s, 2);
        std::memcpy(&tail, s + n - 2, 2);
        std::memcpy(d, &head, 2);
        std::memcpy(d + n - 2, &tail, 2);
    } else if (n == 1) {
        *d = *s;
    }
}

// The n bytes at s, after spaces up to Width bytes. The field's Width
// spaces are stored first (a fixed count, so a few stores), the text over
// their end.
template <unsigned Width> inline void put_bytes(buffer& b, const char* s, std::size_t n) {
    const std::size_t total = n > Width ? n : Width;
    if (total > b.capacity - b.used) [[unlikely]] {
        if (n < Width) {
            append_spaces(b, Width - n);
        }
        append_long(b, s, n);
        return;
    }
    char* d = b.data + b.used;
    if constexpr (Width > 0) {
        std::memset(d, ' ', Width);
        if (n < Width) {
            d += Width - n;
        }
    }
    if (n <= 16) {
        copy_short(d, s, n);
    } else {
        std::memcpy(d, s, n);
    }
    b.used += total;
}

template <unsigned Width> inline void put_text(buffer& b, const char* s) {
    if (s == nullptr) [[unlikely]] {
        s = null_text;
    }
    put_bytes<Width>(b, s, std::strlen(s));
}

inline void put_text_precision(buffer& b, int precision, const char* s) {
    if (s == nullptr) [[unlikely]] {
        s = precision < 0 || precision >= 6 ? null_text : "";
    }
    const std::size_t n =
        precision < 0 ? std::strlen(s) : ::strnlen(s, static_cast<std::size_t>(precision));
    if (n > b.capacity - b.used) [[unlikely]] {
        append_long(b, s, n);
        return;
    }
    std::memcpy(b.data + b.used, s, n);
    b.used += n;
}

// Exactness first: the value goes through std::snprintf with the
// conversion's own text. Neither conversion in use can exceed 320 bytes
// (a finite double has at most 309 integer digits).
template <std::size_t Index> inline void put_floating(buffer& b, double v) {
    char text[320];
    const int n = std::snprintf(text, sizeof text, supported_conversions[Index], v);
    if (n > 0) {
        const auto size = static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n)
                                                                    : sizeof text - 1;
        std::memcpy(room_for(b, size), text, size);
        b.used += size;
    }
}

template <conversion C, typename T> inline void put_value(buffer& b, const T& v) {
    if constexpr (C.k == kind::text) {
        static_assert(is_text<T> || is_counted<T>,
                      "out::print: %s takes a C string (a char pointer or array) or an "
                      "out::counted_text");
        if constexpr (is_counted<T>) {
            put_bytes<C.width>(b, v.data, v.size);
        } else if constexpr (is_text<T>) {
            put_text<C.width>(b, v);
        }
    } else if constexpr (C.k == kind::signed_decimal) {
        static_assert(promotes_to_int<T>, "out::print: %d takes an integer that promotes to int");
        if constexpr (promotes_to_int<T>) {
            put_signed<C.width, C.zero>(b, static_cast<int>(v));
        }
    } else if constexpr (C.k == kind::unsigned_decimal) {
        static_assert(promotes_to_int<T> || promotes_to_unsigned<T>,
                      "out::print: %u takes an integer that promotes to int or unsigned int");
        if constexpr (promotes_to_int<T> || promotes_to_unsigned<T>) {
            put_unsigned<C.width, C.zero>(b, static_cast<std::uint32_t>(static_cast<unsigned>(v)));
        }
    } else if constexpr (C.k == kind::hex) {
        static_assert(promotes_to_int<T> || promotes_to_unsigned<T>,
                      "out::print: %X takes an integer that promotes to int or unsigned int");
        if constexpr (promotes_to_int<T> || promotes_to_unsigned<T>) {
            put_hex<C.width, C.zero>(b, static_cast<std::uint32_t>(static_cast<unsigned>(v)));
        }
    } else if constexpr (C.k == kind::character) {
        static_assert(promotes_to_int<T>, "out::print: %c takes an integer that promotes to int");
        if constexpr (promotes_to_int<T>) {
            *room_for(b, 1) = static_cast<char>(static_cast<unsigned char>(v));
            ++b.used;
        }
    } else {
        static_assert(is_floating<T>, "out::print: %f takes a double or a float");
        if constexpr (is_floating<T>) {
            put_floating<C.index>(b, static_cast<double>(v));
        }
    }
}

// The same conversion into a sink of any kind (see text_sink below): texts
// are appended straight from their argument, every other conversion is
// written into scratch storage first (at most 320 bytes, a floating one).
template <typename S>
concept text_sink = requires(S& s, const char* p, std::size_t n) {
    s.append(p, n);
};

template <conversion C, text_sink S, typename T> inline void put_value(S& sink, const T& v) {
    if constexpr (C.k == kind::text) {
        static_assert(is_text<T> || is_counted<T>,
                      "out::print: %s takes a C string (a char pointer or array) or an "
                      "out::counted_text");
        if constexpr (is_text<T> || is_counted<T>) {
            const char* s = null_text;
            std::size_t n = 0;
            if constexpr (is_counted<T>) {
                s = v.data;
                n = v.size;
            } else {
                if constexpr (std::is_array_v<T>) {
                    s = v;
                } else if (v != nullptr) {
                    s = v;
                }
                n = std::strlen(s);
            }
            if (n < C.width) {
                static constexpr char spaces[] = "                                ";
                static_assert(C.width < sizeof spaces);
                sink.append(spaces, C.width - n);
            }
            sink.append(s, n);
        }
    } else {
        char bytes[512];
        buffer scratch{bytes, sizeof bytes, 0, -1, flushing::held, false, nullptr};
        put_value<C>(scratch, v);
        sink.append(bytes, scratch.used);
    }
}

inline void put_bytes(buffer& b, const char* s, std::size_t n) {
    std::memcpy(room_for(b, n), s, n);
    b.used += n;
}
template <text_sink S> inline void put_bytes(S& sink, const char* s, std::size_t n) {
    sink.append(s, n);
}

template <text_sink S> inline void put_text_precision(S& sink, int precision, const char* s) {
    if (s == nullptr) {
        char bytes[8];
        buffer scratch{bytes, sizeof bytes, 0, -1, flushing::held, false, nullptr};
        put_text_precision(scratch, precision, s);
        sink.append(bytes, scratch.used);
    } else {
        sink.append(s, precision < 0 ? std::strlen(s)
                                     : ::strnlen(s, static_cast<std::size_t>(precision)));
    }
}

// The format's pieces and conversions, in order, into a buffer or a sink.
template <format_literal F, std::size_t I, typename D> inline void put_piece(D& d) {
    constexpr std::size_t n = piece<F, I>.size();
    static_assert(n <= 4096, "out::print: a literal piece longer than 4 KiB");
    if constexpr (n > 0) {
        put_bytes(d, piece<F, I>.data(), n);
    }
}

template <format_literal F, std::size_t I, typename D> inline void put_from(D& d) {
    put_piece<F, I>(d);
}

template <format_literal F, std::size_t I, typename D, typename T, typename... R>
inline void put_from(D& d, const T& v, const R&... rest);

template <format_literal F, std::size_t I, typename D, typename P, typename S, typename... R>
inline void put_precision_from(D& d, const P& precision, const S& s, const R&... rest) {
    static_assert(promotes_to_int<P>, "out::print: the precision of %.*s is an int");
    static_assert(is_text<S>, "out::print: %.*s takes a C string (a char pointer or array)");
    if constexpr (promotes_to_int<P> && is_text<S>) {
        put_text_precision(d, static_cast<int>(precision), s);
    }
    put_from<F, I + 1>(d, rest...);
}

template <format_literal F, std::size_t I, typename D, typename T, typename... R>
inline void put_from(D& d, const T& v, const R&... rest) {
    put_piece<F, I>(d);
    constexpr conversion c = parsed<F>.conv[I];
    if constexpr (c.k == kind::text_precision) {
        if constexpr (sizeof...(R) > 0) {
            put_precision_from<F, I>(d, v, rest...);
        }
    } else {
        put_value<c>(d, v);
        put_from<F, I + 1>(d, rest...);
    }
}

// Whether format F is good for its arguments; a bad one does not compile.
template <format_literal F, std::size_t Arguments> constexpr bool format_fits() {
    constexpr auto& p = parsed<F>;
    static_assert(p.error != format_error::unsupported_conversion,
                  "out::print: the format uses a conversion that is not in "
                  "out::supported_conversions");
    static_assert(p.error != format_error::incomplete_conversion,
                  "out::print: the format ends inside a conversion");
    static_assert(p.error != format_error::none || p.arguments == Arguments,
                  "out::print: the number of arguments differs from what the format's "
                  "conversions take");
    return p.error == format_error::none && p.arguments == Arguments;
}

} // namespace detail

// Prints text already formatted, every byte as it is: the map reader's
// messages, made from their printf literals where they arise.
void print_formatted(std::string_view text);

// Appends format F with its arguments to buffer b.
template <format_literal F, typename... A> inline void write(buffer& b, const A&... args) {
    if constexpr (detail::format_fits<F, sizeof...(A)>()) {
        detail::put_from<F, 0>(b, args...);
    }
}

// A sink of any kind: a type with append(const char*, std::size_t), such
// as std::string. write_into appends format F with its arguments to it,
// with the same bytes as write into a buffer.
using detail::text_sink;
template <format_literal F, text_sink S, typename... A>
inline void write_into(S& sink, const A&... args) {
    if constexpr (detail::format_fits<F, sizeof...(A)>()) {
        detail::put_from<F, 0>(sink, args...);
    }
}

// Prints format F with its arguments on standard output.
template <format_literal F, typename... A> inline void print(const A&... args) {
    write<F>(standard_output, args...);
    if (standard_output.when != flushing::held) [[unlikely]] {
        after_print(standard_output);
    }
}

} // namespace organdump::out
