// The run-time digest by the project's portable SHA-256
// (model/file_digest.hpp, model/sha256.hpp).
#include "model/file_digest.hpp"

#include "model/sha256.hpp"

#include <new>

namespace organdump {
namespace {

// The state is built inside the caller's file_digest, so it must fit those 192 bytes and need no
// stricter alignment.
static_assert(sizeof(sha256_state) <= sizeof(file_digest::state));
static_assert(alignof(sha256_state) <= alignof(file_digest));

sha256_state& state(file_digest& d) {
    // Valid only once file_digest_start has constructed the object in these bytes; launder turns
    // the byte pointer into one to that object.
    return *std::launder(reinterpret_cast<sha256_state*>(d.state.data()));
}

} // namespace

void file_digest_start(file_digest& d) {
    new (d.state.data()) sha256_state;
}

void file_digest_update(file_digest& d, const std::uint8_t* bytes, std::size_t n) {
    sha256_update(state(d), bytes, n);
}

std::array<char, 64> file_digest_finish(file_digest& d) {
    return sha256_finish(state(d));
}

const char* file_digest_code() {
    return "portable";
}

} // namespace organdump
