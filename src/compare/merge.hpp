// The three-way merge of organ model images, member by member: the changes
// that two sides made to one base, put together. It is the comparison's
// rule taken twice (base against ours, base against theirs, area by area),
// and like the comparison it writes no text: organdump-merge names the
// conflicts in its messages, through the comparison's line forms
// (compare/lines.hpp).
//
// Use:
//
//   compare::merge_outcome m;
//   compare::merge_models(base, ours, theirs, merged, m);
//   for (const compare::merge_conflict& c : m.conflicts) {
//       ... difference_pointer(c.member), the sides c.member.a (base),
//       c.ours and c.member.b (theirs) ...
//   }
//
// The members, as the comparison names them:
//   a field element, a word     its bytes together
//   a text                      the whole field, zero bytes and all
//   a scope flag                its one bit; the bits of a scope byte that
//                               carry no flag, each bit on its own
//   unnamed bytes               each byte on its own
//   a voice record whose voice class or reading (PM or orchestra) one side
//                               changes: the whole record, as one member
//                               (its values elsewhere, such as its panning,
//                               stay members of their own)
// A member that only one side changed is taken from that side; one that both
// changed to the same bytes is taken; one that both changed to different
// bytes is a conflict: ours is kept, and the conflict is listed. A single
// bit cannot conflict.
//
// The conflicts come in file order. A conflict of unnamed bytes is a run of
// adjacent conflicting bytes of one range.
#pragma once

#include "compare/compare.hpp"
#include "model/image.hpp"

#include <cstddef>
#include <vector>

namespace organdump::compare {

// A member that both sides changed to different values.
struct merge_conflict {
    // The member as the comparison of base (side a) and theirs (side b)
    // names it: kind, entry, pointer, offset and size. A voice record taken
    // as one member is a class_change difference (its sides' values are the
    // voice classes, its bytes the whole record).
    difference member;
    // Ours's side of the member, as a comparison of base and ours gives it.
    diff_side ours;
};

struct merge_outcome {
    // The merge: ours or theirs itself when it is one of them (nothing is
    // copied then), else the merged image.
    const model_image* result = nullptr;
    std::vector<merge_conflict> conflicts;
    comparison ours_scratch; // the two comparisons, kept from area to area
    comparison theirs_scratch;
};

// Merges theirs's changes to base into ours: the result is ours with the
// members that only theirs changed taken from theirs. outcome.result points
// at it: at ours when theirs changed nothing or made ours's changes, at
// theirs when ours changed nothing, else at merged, which receives it.
// outcome.conflicts are the conflicts, which point into the three images:
// they must outlive it. merged may not be one of the three inputs. The
// names name the sections and stops of the conflicts' differences.
void merge_models(const model_image& base, const model_image& ours, const model_image& theirs,
                  model_image& merged, merge_outcome& outcome,
                  const model_names& names = plain_names());

} // namespace organdump::compare
