// JSON pointers, read and written: the one reader that splits a pointer
// into its reference tokens and the one writer that escapes and joins them.
// Every program that reads a pointer from its user (organdump-json
// --select, organdump-edit's paths through pointer::resolve) or writes one
// (the export's problems, --layout, the page's data-pointer, the messages)
// goes through these, so that all agree on one escape rule:
//
//   in a token, "~0" stands for "~" and "~1" for "/"; a "~" before
//   anything else, or at the token's end, makes no pointer.
//
// "" is the whole document (no tokens); every other pointer starts with "/",
// and each "/" starts a token, which may be empty ("/globals/" has the
// tokens "globals" and "").
//
// Use:
//
//   const json_pointer::reading r = json_pointer::read("/a~1b/0");
//   r.ok() && r.tokens == {"a/b", "0"}
//
//   json_pointer::join("globals", "enc_map", 3) == "/globals/enc_map/3"
//   json_pointer::stop(1, 4) == "/sections/1/stops/4"
//   std::string p = json_pointer::stop(1, 4);
//   json_pointer::append(p, "voice", "volumes", 1);   // ".../voice/volumes/1"
#pragma once

#include "model/document.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace organdump::json_pointer {

// ---- The reader ----------------------------------------------------------

enum class fault : unsigned char {
    none,
    no_slash, // not empty, and the first byte is no "/"
    tilde,    // a "~" followed by neither "0" nor "1", or at a token's end
};

// The words for a fault, to follow a pointer in a message.
constexpr std::string_view fault_words(fault f) {
    switch (f) {
    case fault::none:
        break;
    case fault::no_slash:
        return "a pointer starts with /";
    case fault::tilde:
        return "a ~ in a pointer is followed by 0 (for ~) or 1 (for /)";
    }
    return "";
}

struct reading {
    std::vector<std::string> tokens; // unescaped; empty when the pointer is "" or has a fault
    fault problem = fault::none;

    bool ok() const { return problem == fault::none; }
};

// Splits text into its reference tokens, each unescaped.
inline reading read(std::string_view text) {
    reading r;
    if (text.empty()) {
        return r;
    }
    if (text[0] != '/') {
        r.problem = fault::no_slash;
        return r;
    }
    // Most pointers have no more tokens than this.
    r.tokens.reserve(8);
    std::size_t start = 1;
    bool escaped = false; // the token holds a ~
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/') {
            escaped = escaped || text[i] == '~';
            continue;
        }
        std::string_view raw = text.substr(start, i - start);
        std::string& token = r.tokens.emplace_back();
        // The bytes up to each ~ as they are, then the byte it stands for.
        for (std::size_t tilde = escaped ? raw.find('~') : std::string_view::npos;
             tilde != std::string_view::npos; tilde = raw.find('~')) {
            if (tilde + 1 == raw.size() || (raw[tilde + 1] != '0' && raw[tilde + 1] != '1')) {
                r.tokens.clear();
                r.problem = fault::tilde;
                return r;
            }
            token.append(raw.substr(0, tilde));
            token.push_back(raw[tilde + 1] == '0' ? '~' : '/');
            raw.remove_prefix(tilde + 2);
        }
        token.append(raw);
        start = i + 1;
        escaped = false;
    }
    return r;
}

// The array index a token names, as a pointer writes one: decimal digits,
// no leading zero but for 0 itself, at most max_digits of them; -1 for
// anything else.
constexpr long long index_of(std::string_view token, std::size_t max_digits = 9) {
    if (token.empty() || token.size() > max_digits || (token.size() > 1 && token[0] == '0')) {
        return -1;
    }
    long long v = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') {
            return -1;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

// ---- The writer ----------------------------------------------------------
// Into any text with append(std::string_view): a std::string, or the fixed
// text of model_pointer (model/pointer.hpp).

// A slash and the token, "~" written "~0" and "/" written "~1".
template <typename Text> constexpr void append_token(Text& out, std::string_view token) {
    out.append(std::string_view("/"));
    std::size_t from = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] == '~' || token[i] == '/') {
            out.append(token.substr(from, i - from));
            out.append(std::string_view(token[i] == '~' ? "~0" : "~1"));
            from = i + 1;
        }
    }
    out.append(token.substr(from));
}

// A slash and the decimal digits of n.
template <typename Text> constexpr void append_index(Text& out, std::size_t n) {
    char digits[24]{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    char text[25]{};
    text[0] = '/';
    for (std::size_t i = 0; i < count; ++i) {
        text[i + 1] = digits[count - 1 - i];
    }
    out.append(std::string_view(text, count + 1));
}

// One token of each argument: an integer is an array index, anything else
// a member name.
template <typename Text, typename... Parts>
constexpr void append(Text& out, const Parts&... parts) {
    [[maybe_unused]] const auto one = [&out](const auto& part) {
        using P = std::remove_cvref_t<decltype(part)>;
        if constexpr (std::is_integral_v<P>) {
            append_index(out, static_cast<std::size_t>(part));
        } else {
            append_token(out, std::string_view(part));
        }
    };
    (one(parts), ...);
}

// The pointer of the tokens.
template <typename... Parts> std::string join(const Parts&... parts) {
    std::string out;
    append(out, parts...);
    return out;
}

// The pointer of tokens read before (a reading's, or a part of it): from
// tokens[from] to tokens[to - 1].
template <typename Tokens>
std::string join_tokens_of(const Tokens& tokens, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < tokens.size() && i < to; ++i) {
        append_token(out, tokens[i]);
    }
    return out;
}
inline std::string join_tokens(const std::vector<std::string>& tokens, std::size_t from = 0,
                               std::size_t to = static_cast<std::size_t>(-1)) {
    return join_tokens_of(tokens, from, to);
}
inline std::string join_tokens(std::span<const std::string_view> tokens, std::size_t from = 0,
                               std::size_t to = static_cast<std::size_t>(-1)) {
    return join_tokens_of(tokens, from, to);
}

// The document's prefixes, by its members' keys. Sections and stops count
// from 0, as the document's arrays do.
//   section(1)  "/sections/1"
//   stop(1, 4)  "/sections/1/stops/4"
template <typename Text> constexpr void append_section(Text& out, std::size_t k) {
    append_token(out, doc::sections.key);
    append_index(out, k);
}
template <typename Text> constexpr void append_stop(Text& out, std::size_t k, std::size_t s) {
    append_section(out, k);
    append_token(out, doc::stops.key);
    append_index(out, s);
}
inline std::string section(int k) {
    std::string out;
    append_section(out, static_cast<std::size_t>(k));
    return out;
}
inline std::string stop(int k, int s) {
    std::string out;
    append_stop(out, static_cast<std::size_t>(k), static_cast<std::size_t>(s));
    return out;
}

} // namespace organdump::json_pointer
