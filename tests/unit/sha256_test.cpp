// The digest that the programs give as a model file's provenance: the
// published test vectors, fed whole and in pieces of every awkward size.
#include "model/sha256.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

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

TEST(Sha256, PublishedVectorsWholeAndInPieces) {
    const vector_case cases[] = {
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
    for (const vector_case& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.message.data());
        const auto whole = sha256_hex(bytes, c.message.size());
        EXPECT_EQ(std::string_view(whole.data(), whole.size()), c.digest) << c.message.size();
        // Pieces that end inside, at and across the 64-byte blocks and the
        // 56-byte mark where the length goes.
        for (std::size_t piece : {1U, 55U, 56U, 63U, 64U, 65U, 997U}) {
            sha256_state s;
            for (std::size_t at = 0; at < c.message.size(); at += piece) {
                sha256_update(s, bytes + at, std::min(piece, c.message.size() - at));
            }
            EXPECT_EQ(hex_of(s), c.digest) << c.message.size() << " in pieces of " << piece;
        }
    }
}

} // namespace
} // namespace organdump
