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

// One round: d and h take the new words, the others stay. Each Sigma is
// three rotations of a word folded into itself (rotr(x ^ rotr(x ^
// rotr(x, 14), 5), 6) is rotr(x, 6) ^ rotr(x, 11) ^ rotr(x, 25)), which
// needs no copies of the word; the majority is worked out from a ^ b, which
// the next round finds again as its b ^ c.
constexpr void sha256_round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d,
                            std::uint32_t e, std::uint32_t f, std::uint32_t g, std::uint32_t& h,
                            std::uint32_t kw) {
    const std::uint32_t t1 = h + rotr(e ^ rotr(e ^ rotr(e, 14), 5), 6) + (g ^ (e & (f ^ g))) + kw;
    d += t1;
    h = t1 + rotr(a ^ rotr(a ^ rotr(a, 9), 11), 2) + (b ^ ((a ^ b) & (b ^ c)));
}

// One 64-byte block into the state's words.
template <typename Byte> constexpr void sha256_compress(sha256_state& s, const Byte* p) {
    std::uint32_t w[64];
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[4 * i])) << 24 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[4 * i + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[4 * i + 2])) << 8 |
               static_cast<std::uint8_t>(p[4 * i + 3]);
    }
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t w15 = w[i - 15];
        const std::uint32_t w2 = w[i - 2];
        w[i] = w[i - 16] + (rotr(w15 ^ rotr(w15, 11), 7) ^ (w15 >> 3)) + w[i - 7] +
               (rotr(w2 ^ rotr(w2, 2), 17) ^ (w2 >> 10));
    }
    std::uint32_t a = s.h[0], b = s.h[1], c = s.h[2], d = s.h[3];
    std::uint32_t e = s.h[4], f = s.h[5], g = s.h[6], h = s.h[7];
    // Eight rounds a step, each with the words in their places, so that no
    // word is moved between rounds.
    for (std::size_t i = 0; i < 64; i += 8) {
        sha256_round(a, b, c, d, e, f, g, h, sha256_rounds[i] + w[i]);
        sha256_round(h, a, b, c, d, e, f, g, sha256_rounds[i + 1] + w[i + 1]);
        sha256_round(g, h, a, b, c, d, e, f, sha256_rounds[i + 2] + w[i + 2]);
        sha256_round(f, g, h, a, b, c, d, e, sha256_rounds[i + 3] + w[i + 3]);
        sha256_round(e, f, g, h, a, b, c, d, sha256_rounds[i + 4] + w[i + 4]);
        sha256_round(d, e, f, g, h, a, b, c, sha256_rounds[i + 5] + w[i + 5]);
        sha256_round(c, d, e, f, g, h, a, b, sha256_rounds[i + 6] + w[i + 6]);
        sha256_round(b, c, d, e, f, g, h, a, sha256_rounds[i + 7] + w[i + 7]);
    }
    s.h[0] += a;
    s.h[1] += b;
    s.h[2] += c;
    s.h[3] += d;
    s.h[4] += e;
    s.h[5] += f;
    s.h[6] += g;
    s.h[7] += h;
}

} // namespace detail

// Feeds n bytes (of any one-byte type: the page's texts are chars).
template <typename Byte>
constexpr void sha256_update(sha256_state& s, const Byte* bytes, std::size_t n) {
    static_assert(sizeof(Byte) == 1);
    s.length += n;
    std::size_t i = 0;
    // Whole blocks straight from the bytes; the rest through the state's.
    if (s.block_used == 0) {
        for (; n - i >= 64; i += 64) {
            detail::sha256_compress(s, bytes + i);
        }
    }
    for (; i < n; ++i) {
        s.block[s.block_used++] = static_cast<std::uint8_t>(bytes[i]);
        if (s.block_used == 64) {
            detail::sha256_compress(s, s.block.data());
            s.block_used = 0;
            for (; n - (i + 1) >= 64; i += 64) {
                detail::sha256_compress(s, bytes + i + 1);
            }
        }
    }
}

constexpr sha256_digest sha256_digest_of(sha256_state& s) {
    const std::uint64_t bits = s.length * 8;
    s.block[s.block_used++] = 0x80;
    while (s.block_used != 56) {
        if (s.block_used == 64) {
            detail::sha256_compress(s, s.block.data());
            s.block_used = 0;
        } else {
            s.block[s.block_used++] = 0;
        }
    }
    for (std::size_t i = 0; i < 8; ++i) {
        s.block[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    detail::sha256_compress(s, s.block.data());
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
