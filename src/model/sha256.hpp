// SHA-256, at compile time or at run time: the page names its one style
// sheet and its one script by their digests, worked out when the program is
// compiled, and a model file's bytes can be given their digest for the
// provenance of what the programs write about it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump {

using sha256_digest = std::array<std::uint8_t, 32>;

// A digest in the making: feed it the bytes in pieces of any size, then
// finish it once.
struct sha256_state {
    std::array<std::uint32_t, 8> h{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> block{};
    std::size_t block_used = 0;
    std::uint64_t length = 0; // bytes fed so far
};

namespace detail {

inline constexpr std::uint32_t sha256_rounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

// The state's full block, compressed into its hash.
constexpr void sha256_compress(sha256_state& s) {
    std::uint32_t w[64] = {};
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = static_cast<std::uint32_t>(s.block[4 * i]) << 24 |
               static_cast<std::uint32_t>(s.block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(s.block[4 * i + 2]) << 8 | s.block[4 * i + 3];
    }
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<std::uint32_t, 8> v = s.h; // a to h
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t t1 = v[7] + (rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25)) +
                                 ((v[4] & v[5]) ^ (~v[4] & v[6])) + sha256_rounds[i] + w[i];
        const std::uint32_t t2 = (rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22)) +
                                 ((v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]));
        v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (std::size_t i = 0; i < 8; ++i) {
        s.h[i] += v[i];
    }
}

} // namespace detail

// Feeds n bytes (of any one-byte type: the page's texts are chars).
template <typename Byte>
constexpr void sha256_update(sha256_state& s, const Byte* bytes, std::size_t n) {
    static_assert(sizeof(Byte) == 1);
    s.length += n;
    for (std::size_t i = 0; i < n; ++i) {
        s.block[s.block_used++] = static_cast<std::uint8_t>(bytes[i]);
        if (s.block_used == 64) {
            detail::sha256_compress(s);
            s.block_used = 0;
        }
    }
}

// Finishes the digest: a 0x80 byte, zeros, and the 64-bit length in bits
// at the end of the last block.
constexpr sha256_digest sha256_digest_of(sha256_state& s) {
    const std::uint64_t bits = s.length * 8;
    s.block[s.block_used++] = 0x80;
    while (s.block_used != 56) {
        if (s.block_used == 64) {
            detail::sha256_compress(s);
            s.block_used = 0;
        } else {
            s.block[s.block_used++] = 0;
        }
    }
    for (std::size_t i = 0; i < 8; ++i) {
        s.block[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    detail::sha256_compress(s);
    sha256_digest out{};
    for (std::size_t i = 0; i < 32; ++i) {
        out[i] = static_cast<std::uint8_t>(s.h[i / 4] >> (24 - 8 * (i % 4)));
    }
    return out;
}

// The digest as 64 lower-case hexadecimal digits.
constexpr std::array<char, 64> sha256_finish(sha256_state& s) {
    const sha256_digest d = sha256_digest_of(s);
    constexpr char digits[] = "0123456789abcdef";
    std::array<char, 64> hex{};
    for (std::size_t i = 0; i < 32; ++i) {
        hex[2 * i] = digits[d[i] >> 4];
        hex[2 * i + 1] = digits[d[i] & 0xF];
    }
    return hex;
}

// The digest of one piece of memory, in hex.
constexpr std::array<char, 64> sha256_hex(const std::uint8_t* bytes, std::size_t n) {
    sha256_state s;
    sha256_update(s, bytes, n);
    return sha256_finish(s);
}

// The digest of a text.
constexpr sha256_digest sha256(std::string_view text) {
    sha256_state s;
    sha256_update(s, text.data(), text.size());
    return sha256_digest_of(s);
}

} // namespace organdump
