// The SHA-256 of a model file's bytes at run time, for the provenance of
// what the programs write about a model. The build chooses its code
// (ORGANDUMP_RUNTIME_DIGEST): nettle's, whose x86-64 code uses the
// processor's SHA instructions where it has them (the amd64 build), or the
// project's portable one of model/sha256.hpp (the armhf build: nettle's
// 32-bit ARM code has no such instructions). model/sha256.hpp stays the
// digest of what is worked out when a program is compiled.
//
// Use:
//   file_digest d;
//   file_digest_start(d);
//   file_digest_update(d, bytes, n);   // as many pieces as there are
//   const std::array<char, 64> hex = file_digest_finish(d);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace organdump {

// The state of a digest in the making, whichever code the build chose.
struct file_digest {
    alignas(8) std::array<unsigned char, 192> state;
};

void file_digest_start(file_digest& d);
void file_digest_update(file_digest& d, const std::uint8_t* bytes, std::size_t n);
// The digest as 64 lower-case hexadecimal digits; d is spent.
std::array<char, 64> file_digest_finish(file_digest& d);

// The name of the code the build chose: "nettle" or "portable".
const char* file_digest_code();

} // namespace organdump
