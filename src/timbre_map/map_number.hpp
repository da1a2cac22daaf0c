// The numbers of a timbre map, scanned by one rule on every platform: the
// rule of the instrument's C library, whose unsigned long has 32 bits.
#pragma once

#include <cstdint>

namespace organdump {

// White space as the C locale has it.
bool is_map_space(char c);

// Scans an unsigned number at p as the instrument's scanf reads %u (base 10)
// or %x (base 16): leading white space is skipped, one sign is taken, base 16
// also takes a 0x or 0X prefix, then the digits of the base. A magnitude past
// 2^32 - 1 saturates to 2^32 - 1, whatever the sign; a negative one within
// range gives its 32-bit two's complement. On success p moves past the
// number; without a digit the scan fails, leaving value unchanged.
bool scan_map_number(const char*& p, unsigned base, std::uint32_t& value);

} // namespace organdump
