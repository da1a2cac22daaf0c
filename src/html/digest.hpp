// SHA-256 and base64, evaluated at compile time: the page's policy names
// its one style sheet and its one script by their digests, so that a change
// of either text changes its digest with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace organdump::html {

using sha256_digest = std::array<std::uint8_t, 32>;

// Hashes without a buffer for the padded message: byte_at computes each byte of it on demand,
// which keeps the function usable in constant expressions for a text of any length.
constexpr sha256_digest sha256(std::string_view text) {
    constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // n must lie between 1 and 31, since a shift by 32 is undefined; the calls below use 2 to 25.
    const auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    // The length is counted in bits, without the padding. The total below adds 9 bytes, for the
    // 0x80 and the length, and rounds up: 55 bytes of text still fit one block of 64, 56 need two.
    const std::uint64_t bits = static_cast<std::uint64_t>(text.size()) * 8;
    // The message, a 0x80 byte, zeros, and the 64-bit length, in blocks of 64.
    const std::size_t total = (text.size() + 9 + 63) / 64 * 64;
    const auto byte_at = [&](std::size_t i) -> std::uint32_t {
        if (i < text.size()) {
            return static_cast<unsigned char>(text[i]);
        }
        if (i == text.size()) {
            return 0x80;
        }
        // The length stands with its highest byte first: the shift is 56 at total - 8 and 0 at the
        // last byte. For "abc" the last byte is 24. Since total leaves at least 9 bytes behind the
        // text, these bytes never meet the 0x80.
        if (i >= total - 8) {
            return static_cast<std::uint32_t>((bits >> (8 * (total - 1 - i))) & 0xff);
        }
        return 0;
    };
    for (std::size_t block = 0; block < total; block += 64) {
        std::uint32_t w[64] = {};
        for (std::size_t t = 0; t < 16; ++t) {
            // The first byte becomes the highest, so "abc" starts with the word 0x61626380.
            // byte_at returns 32 unsigned bits, so the shift by 24 cannot run into a sign bit.
            w[t] = byte_at(block + 4 * t) << 24 | byte_at(block + 4 * t + 1) << 16 |
                   byte_at(block + 4 * t + 2) << 8 | byte_at(block + 4 * t + 3);
        }
        for (std::size_t t = 16; t < 64; ++t) {
            const std::uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
            const std::uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        // Working copies, because h must keep the state from before the block until the rounds are
        // done.
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6],
                      hh = h[7];
        for (std::size_t t = 0; t < 64; ++t) {
            const std::uint32_t t1 =
                hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[t] + w[t];
            const std::uint32_t t2 =
                (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The values move from the last to the first, each read before it is overwritten; t1
            // and t2 are taken beforehand from the old ones.
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Adds the block's result to the state the next block starts from; the unsigned sums wrap
        // at 32 bits, as the algorithm wants.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    }
    sha256_digest out{};
    for (std::size_t i = 0; i < 32; ++i) {
        // Writes each word with its highest byte first, on any machine: byte 5 is h[1] >> 16.
        out[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    }
    return out;
}

// The base64 form of a digest: 44 characters with one '=', and a zero.
using digest_text = std::array<char, 45>;

constexpr digest_text base64(const sha256_digest& d) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    digest_text out{};
    std::size_t o = 0;
    // Three bytes give four characters. The 32 bytes make ten full groups and a last one of two,
    // so 44 characters, with '=' only at the end.
    for (std::size_t i = 0; i < d.size(); i += 3) {
        // Bytes past the end count as zero bits, which fill up the last character before the '='.
        const std::uint32_t n = static_cast<std::uint32_t>(d[i]) << 16 |
                                (i + 1 < d.size() ? static_cast<std::uint32_t>(d[i + 1]) << 8 : 0) |
                                (i + 2 < d.size() ? d[i + 2] : 0U);
        out[o++] = alphabet[(n >> 18) & 63];
        out[o++] = alphabet[(n >> 12) & 63];
        out[o++] = i + 1 < d.size() ? alphabet[(n >> 6) & 63] : '=';
        out[o++] = i + 2 < d.size() ? alphabet[n & 63] : '=';
    }
    // o is 44 here, the last place of the array. The zero lets data() be read as a C string, as
    // the assertions below do.
    out[o] = '\0';
    return out;
}

// Checked against the published digests of "" and "abc".
inline constexpr digest_text empty_text_digest = base64(sha256(""));
inline constexpr digest_text abc_digest = base64(sha256("abc"));
static_assert(std::string_view(empty_text_digest.data()) ==
              "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
static_assert(std::string_view(abc_digest.data()) ==
              "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");

} // namespace organdump::html
