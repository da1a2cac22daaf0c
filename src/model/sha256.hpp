// SHA-256 of a model file's bytes, for the provenance of what the programs
// write about it: a reader can tell which file a document or a page was
// made from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump {

// A digest in the making: feed it the bytes in pieces of any size, then
// finish it once.
struct sha256_state {
    std::array<std::uint32_t, 8> h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> block{};
    std::size_t block_used = 0;
    std::uint64_t length = 0; // bytes fed so far
};

void sha256_update(sha256_state& s, const std::uint8_t* bytes, std::size_t n);

// The digest as 64 lower-case hexadecimal digits.
std::array<char, 64> sha256_finish(sha256_state& s);

// The digest of one piece of memory, in hex.
std::array<char, 64> sha256_hex(const std::uint8_t* bytes, std::size_t n);

} // namespace organdump
