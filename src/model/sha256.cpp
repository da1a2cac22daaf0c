#include "model/sha256.hpp"

namespace organdump {
namespace {

constexpr std::uint32_t round_constants[64] = {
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

void compress(std::array<std::uint32_t, 8>& h, const std::uint8_t* p) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
        w[i] = static_cast<std::uint32_t>(p[4 * i]) << 24 |
               static_cast<std::uint32_t>(p[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(p[4 * i + 2]) << 8 |
               static_cast<std::uint32_t>(p[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        const std::uint32_t ch = (e & f) ^ (~e & g);
        const std::uint32_t t1 = k + s1 + ch + round_constants[i] + w[i];
        const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + maj;
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

} // namespace

void sha256_update(sha256_state& s, const std::uint8_t* bytes, std::size_t n) {
    s.length += n;
    while (n > 0) {
        if (s.block_used == 0 && n >= 64) {
            compress(s.h, bytes);
            bytes += 64;
            n -= 64;
            continue;
        }
        const std::size_t take = n < 64 - s.block_used ? n : 64 - s.block_used;
        for (std::size_t i = 0; i < take; ++i) {
            s.block[s.block_used + i] = bytes[i];
        }
        s.block_used += take;
        bytes += take;
        n -= take;
        if (s.block_used == 64) {
            compress(s.h, s.block.data());
            s.block_used = 0;
        }
    }
}

std::array<char, 64> sha256_finish(sha256_state& s) {
    const std::uint64_t bits = s.length * 8;
    const std::uint8_t one = 0x80;
    const std::uint8_t zero = 0;
    const std::uint64_t length = s.length;
    sha256_update(s, &one, 1);
    while (s.block_used != 56) {
        sha256_update(s, &zero, 1);
    }
    std::uint8_t tail[8];
    for (int i = 0; i < 8; ++i) {
        tail[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    }
    sha256_update(s, tail, 8);
    s.length = length;
    constexpr char digits[] = "0123456789abcdef";
    std::array<char, 64> hex{};
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            hex[static_cast<std::size_t>(8 * i + j)] = digits[(s.h[i] >> (28 - 4 * j)) & 0xF];
        }
    }
    return hex;
}

std::array<char, 64> sha256_hex(const std::uint8_t* bytes, std::size_t n) {
    sha256_state s;
    sha256_update(s, bytes, n);
    return sha256_finish(s);
}

} // namespace organdump
