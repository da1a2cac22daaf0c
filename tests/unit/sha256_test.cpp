// The digests: the one worked out when a program is compiled and the one
// that the programs give at run time as a model file's provenance (by the
// code the build chose), both on the published test vectors, fed whole and
// in pieces of every awkward size.
#include "model/file_digest.hpp"
#include "model/sha256.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace organdump {
namespace {

std::string hex_of(sha256_state& s) {
    const auto h = sha256_finish(s);
    return std::string(h.data(), h.size());
}

struct vector_case {
    std::string message;
    std::string_view digest;
};

const std::vector<vector_case>& published_vectors() {
    static const std::vector<vector_case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    return cases;
}

// Pieces that end inside, at and across the 64-byte blocks and the 56-byte
// mark where the length goes.
constexpr std::size_t pieces[] = {1U, 55U, 56U, 63U, 64U, 65U, 997U};

TEST(Sha256, PublishedVectorsWholeAndInPieces) {
    static_assert(sha256("abc")[0] == 0xba, "the compile-time digest");
    for (const vector_case& c : published_vectors()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.message.data());
        const auto whole = sha256_hex(bytes, c.message.size());
        EXPECT_EQ(std::string_view(whole.data(), whole.size()), c.digest) << c.message.size();
        for (std::size_t piece : pieces) {
            sha256_state s;
            for (std::size_t at = 0; at < c.message.size(); at += piece) {
                sha256_update(s, bytes + at, std::min(piece, c.message.size() - at));
            }
            EXPECT_EQ(hex_of(s), c.digest) << c.message.size() << " in pieces of " << piece;
        }
    }
}

TEST(FileDigest, PublishedVectorsWholeAndInPieces) {
    const std::string code = file_digest_code();
    EXPECT_TRUE(code == "nettle" || code == "portable") << code;
    for (const vector_case& c : published_vectors()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.message.data());
        file_digest whole;
        file_digest_start(whole);
        file_digest_update(whole, bytes, c.message.size());
        const auto hex = file_digest_finish(whole);
        EXPECT_EQ(std::string_view(hex.data(), hex.size()), c.digest) << c.message.size();
        for (std::size_t piece : pieces) {
            file_digest d;
            file_digest_start(d);
            for (std::size_t at = 0; at < c.message.size(); at += piece) {
                file_digest_update(d, bytes + at, std::min(piece, c.message.size() - at));
            }
            const auto h = file_digest_finish(d);
            EXPECT_EQ(std::string_view(h.data(), h.size()), c.digest)
                << c.message.size() << " in pieces of " << piece << " (" << code << ")";
        }
    }
}

} // namespace
} // namespace organdump
