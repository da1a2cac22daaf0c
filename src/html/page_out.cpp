/*
 * Formats signed integers in a stack buffer and appends each to the page's text in one call.
 */
#include "html/page_out.hpp"

#include <charconv>

namespace organdump::html {

void emit_number(page_out& page, long long v) {
    // A 64-bit value needs at most 20 characters, sign included.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    page.text.append(digits, static_cast<std::size_t>(end - digits));
}

void emit_spaced_number(page_out& page, long long v) {
    char digits[25];
    digits[0] = ' ';
    const auto end = std::to_chars(digits + 1, digits + sizeof digits, v).ptr;
    page.text.append(digits, static_cast<std::size_t>(end - digits));
}

} // namespace organdump::html
