#include "timbre_map/map_number.hpp"

#include "output/digits.hpp"

namespace organdump {

bool is_map_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool scan_map_number(const char*& p, unsigned base, std::uint32_t& value) {
    const char* at = p;
    while (is_map_space(*at)) {
        ++at;
    }
    bool negative = false;
    if (*at == '+' || *at == '-') {
        negative = *at == '-';
        ++at;
    }
    bool digits = false;
    if (base == 16 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
        // The prefix's 0 is a digit of its own: "0x" followed by no hex
        // digit reads as 0, with the x taken.
        digits = true;
        at += 2;
    }
    constexpr std::uint64_t limit = UINT32_MAX;
    std::uint64_t magnitude = 0;
    for (int d = out::digit_value(*at); d < static_cast<int>(base); d = out::digit_value(*++at)) {
        digits = true;
        magnitude = magnitude * base + static_cast<unsigned>(d);
        if (magnitude > limit) {
            magnitude = limit + 1; // stays past the limit, however many digits follow
        }
    }
    if (!digits) {
        return false;
    }
    if (magnitude > limit) {
        value = UINT32_MAX;
    } else {
        const auto m = static_cast<std::uint32_t>(magnitude);
        value = negative ? 0U - m : m;
    }
    p = at;
    return true;
}

} // namespace organdump
