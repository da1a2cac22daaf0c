// The run-time digest by nettle (model/file_digest.hpp): its SHA-256 takes
// the processor's SHA instructions where the processor has them, and its
// own x86-64 code elsewhere.
#include "model/file_digest.hpp"

#include <nettle/sha2.h>

#include <new>

namespace organdump {
namespace {

static_assert(sizeof(sha256_ctx) <= sizeof(file_digest::state));
static_assert(alignof(sha256_ctx) <= alignof(file_digest));

sha256_ctx& context(file_digest& d) {
    return *std::launder(reinterpret_cast<sha256_ctx*>(d.state.data()));
}

} // namespace

void file_digest_start(file_digest& d) {
    sha256_init(new (d.state.data()) sha256_ctx);
}

void file_digest_update(file_digest& d, const std::uint8_t* bytes, std::size_t n) {
    sha256_update(&context(d), n, bytes);
}

std::array<char, 64> file_digest_finish(file_digest& d) {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context(d), digest.size(), digest.data());
    constexpr char digits[] = "0123456789abcdef";
    std::array<char, 64> hex{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 0xF];
    }
    return hex;
}

const char* file_digest_code() {
    return "nettle";
}

} // namespace organdump
