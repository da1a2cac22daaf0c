// The three-way merge of a fuzzed model, for the fuzz harness and the unit
// tests: the fuzzed model is one side, a mix of it and the fixed model the
// other, the fixed model their base. The merge's promises are checked byte
// by byte; a broken one aborts.
#pragma once

#include "compare/lines.hpp"
#include "compare/merge.hpp"
#include "fuzz/fuzz_compare.hpp"
#include "model/layout.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace organdump::fuzz {

inline void require(bool promise) {
    if (!promise) {
        std::abort();
    }
}

// The other side: each byte the base's, ours's, or ours's changed by key,
// by a hash of its offset.
inline model_image theirs_of(const model_image& base, const model_image& ours, std::uint8_t key) {
    model_image theirs{};
    for (std::size_t i = 0; i < model_size; ++i) {
        const std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761U;
        switch ((h >> 16) % 3) {
        case 0:
            theirs[i] = base[i];
            break;
        case 1:
            theirs[i] = ours[i];
            break;
        default:
            theirs[i] = static_cast<std::uint8_t>(ours[i] ^ (key | 1U));
            break;
        }
    }
    return theirs;
}

inline bool in_scope_bytes(std::size_t i) {
    return i >= layout::scope_bits.offset &&
           i < layout::scope_bits.offset + layout::scope_bits.rows;
}

// Merges the three and checks; returns the number of conflicts.
inline std::size_t check_merge(const model_image& base, const model_image& ours,
                               const model_image& theirs, model_image& merged) {
    static compare::merge_outcome outcome;
    compare::merge_models(base, ours, theirs, merged, outcome);
    // The result is a side itself only when that side is the merge.
    if (outcome.result == &ours) {
        require(theirs == base || theirs == ours);
    } else if (outcome.result == &theirs) {
        require(ours == base);
    } else {
        require(outcome.result == &merged);
    }
    merged = *outcome.result;
    for (std::size_t i = 0; i < model_size; ++i) {
        // A byte theirs left, or both made alike, is ours's.
        if (theirs[i] == base[i] || theirs[i] == ours[i]) {
            require(merged[i] == ours[i]);
        }
        // Every byte comes from a side; a scope byte's bits do, bit by bit.
        if (in_scope_bytes(i)) {
            const unsigned from_theirs = (merged[i] ^ ours[i]) & 0xffU;
            require((from_theirs & ~(base[i] ^ theirs[i]) & 0xffU) == 0);
            require((from_theirs & (base[i] ^ ours[i])) == 0);
        } else {
            require(merged[i] == ours[i] || merged[i] == theirs[i]);
        }
    }
    const std::size_t conflicts = outcome.conflicts.size();
    for (const compare::merge_conflict& c : outcome.conflicts) {
        const std::size_t at = c.member.offset;
        const std::size_t n = c.member.size;
        require(n > 0 && at + n <= model_size);
        require(std::memcmp(merged.data() + at, ours.data() + at, n) == 0);
        require(std::memcmp(base.data() + at, ours.data() + at, n) != 0);
        require(std::memcmp(base.data() + at, theirs.data() + at, n) != 0);
        require(std::memcmp(ours.data() + at, theirs.data() + at, n) != 0);
        require(c.member.kind != compare::difference_kind::scope_bit);
        const compare::conflict_texts t = compare::conflict_side_texts(c);
        require(!t.base.empty() && !t.ours.empty() && !t.theirs.empty());
        require(compare::difference_pointer(c.member).view().starts_with('/'));
    }
    return conflicts;
}

// Every promise of the merge on the fuzzed model and the fixed one.
inline void check_merges(const model_image& image, std::uint8_t key) {
    const model_image& base = fixed_model();
    const model_image theirs = theirs_of(base, image, key);
    static model_image merged;
    static model_image again;
    const std::size_t conflicts = check_merge(base, image, theirs, merged);
    // Merged once more with theirs, the merge stays.
    check_merge(base, merged, theirs, again);
    require(again == merged);
    // The sides swapped: without a conflict, the same merge.
    if (conflicts == 0) {
        check_merge(base, theirs, image, again);
        require(again == merged);
    }
    // One side unchanged, or both alike: the other side, without a conflict.
    require(check_merge(base, image, base, again) == 0 && again == image);
    require(check_merge(base, base, image, again) == 0 && again == image);
    require(check_merge(base, image, image, again) == 0 && again == image);
    // The fuzzed model as the base of the fixed one and the mix.
    check_merge(image, base, theirs, again);
}

} // namespace organdump::fuzz
