#include "compare/merge.hpp"

#include <cstring>

namespace organdump::compare {
namespace {

bool same_bytes(const model_image& x, const model_image& y, std::size_t offset, std::size_t n) {
    return std::memcmp(x.data() + offset, y.data() + offset, n) == 0;
}

void take(model_image& merged, const model_image& from, std::size_t offset, std::size_t n) {
    std::memcpy(merged.data() + offset, from.data() + offset, n);
}

// Whether a comparison of one voice record reads its two sides in different
// ways: a class change, or entries of one side's reading alone.
bool reads_record_apart(const comparison& c) {
    for (const difference& d : c.differences) {
        if (d.kind == difference_kind::class_change || !d.a.present || !d.b.present) {
            return true;
        }
    }
    return false;
}

// The bits of byte at that theirs changed and ours did not, taken from
// theirs: a bit changed on both sides has the same value on both.
void take_bits(model_image& merged, const model_image& base, const model_image& ours,
               const model_image& theirs, std::size_t at, unsigned mask) {
    const unsigned from_theirs = (base[at] ^ theirs[at]) & ~(base[at] ^ ours[at]) & mask;
    merged[at] =
        static_cast<std::uint8_t>((merged[at] & ~from_theirs) | (theirs[at] & from_theirs));
}

struct merger {
    const model_image& base;
    const model_image& ours;
    const model_image& theirs;
    model_image& merged;
    merge_outcome& outcome;

    void conflict(const difference& member, const diff_side& ours_side) {
        outcome.conflicts.push_back({member, ours_side});
    }

    // A voice record taken as one member; d is the comparison's first
    // difference of the record (base against theirs).
    void whole_record(const difference& d, int area) {
        const area_bounds span = area_span(area);
        const std::size_t n = span.end - span.first;
        if (same_bytes(base, ours, span.first, n)) {
            take(merged, theirs, span.first, n);
            return;
        }
        if (same_bytes(ours, theirs, span.first, n)) {
            return;
        }
        difference member = d;
        member.kind = difference_kind::class_change;
        member.entry = nullptr;
        member.field = nullptr;
        member.index_count = 0;
        member.offset = span.first;
        member.size = n;
        member.local_offset = 0;
        member.bytes = 0;
        member.bit_mask = 0;
        const auto class_side = [&](const model_image& m) {
            voice_record r{};
            r.voice_kind = m[span.first + layout::voice::voice_kind.offset];
            r.id_num = static_cast<std::int8_t>(m[span.first + layout::voice::id_num.offset]);
            return diff_side{true, static_cast<std::int64_t>(classify(r)), m.data() + span.first,
                             nullptr};
        };
        member.a = class_side(base);
        member.b = class_side(theirs);
        conflict(member, class_side(ours));
    }

    // The conflicting bytes of an unnamed run d, in runs of adjacent ones;
    // the others taken from theirs where ours kept base's.
    void unnamed_bytes(const difference& d) {
        const std::size_t end = d.offset + d.size;
        std::size_t at = d.offset;
        while (at < end) {
            if (ours[at] == base[at]) {
                merged[at] = theirs[at];
                ++at;
                continue;
            }
            if (ours[at] == theirs[at]) {
                ++at;
                continue;
            }
            std::size_t stop = at + 1;
            while (stop < end && ours[stop] != base[stop] && ours[stop] != theirs[stop]) {
                ++stop;
            }
            difference member = d;
            member.offset = at;
            member.size = stop - at;
            member.local_offset = d.local_offset + (at - d.offset);
            member.bytes = member.size;
            member.a.bytes = base.data() + at;
            member.b.bytes = theirs.data() + at;
            conflict(member, diff_side{true, 0, ours.data() + at, nullptr});
            at = stop;
        }
    }

    // Ours's side of member d, from the comparison of base and ours.
    diff_side ours_side(const difference& d) const {
        for (const difference& o : outcome.ours_scratch.differences) {
            if (o.offset == d.offset && o.size == d.size && o.kind == d.kind) {
                return o.b;
            }
        }
        // Not reached while both comparisons read the record alike; the
        // bytes alone then.
        return diff_side{true, 0, ours.data() + d.offset, nullptr};
    }

    // The differences of base against theirs in one area, merged into
    // ours; ours_changed: whether ours changed a byte of the area.
    void area(int area_number, bool ours_changed) {
        const std::vector<difference>& list = outcome.theirs_scratch.differences;
        const bool voice_area = area_number > 0 && area_number <= voice_area_count;
        if (voice_area && !list.empty() &&
            (reads_record_apart(outcome.theirs_scratch) ||
             (ours_changed && reads_record_apart(outcome.ours_scratch)))) {
            whole_record(list.front(), area_number);
            return;
        }
        for (const difference& d : list) {
            switch (d.kind) {
            case difference_kind::scope_bit:
                take_bits(merged, base, ours, theirs, d.offset, d.bit_mask);
                break;
            case difference_kind::unused:
                unnamed_bytes(d);
                break;
            case difference_kind::class_change:
                break; // a whole record, above
            case difference_kind::field:
            case difference_kind::word:
            case difference_kind::text:
                if (!ours_changed || same_bytes(base, ours, d.offset, d.size)) {
                    take(merged, theirs, d.offset, d.size);
                } else if (!same_bytes(ours, theirs, d.offset, d.size)) {
                    conflict(d, ours_side(d));
                }
                break;
            }
        }
    }
};

} // namespace

void merge_models(const model_image& base, const model_image& ours, const model_image& theirs,
                  model_image& merged, merge_outcome& outcome, const model_names& names) {
    outcome.conflicts.clear();
    // Theirs changed nothing, or both made the same changes: ours is the
    // merge. Ours changed nothing: theirs is.
    outcome.result = &ours;
    if (same_bytes(base, theirs, 0, model_size) || same_bytes(ours, theirs, 0, model_size)) {
        return;
    }
    if (same_bytes(base, ours, 0, model_size)) {
        outcome.result = &theirs;
        return;
    }
    outcome.result = &merged;
    merged = ours;
    merger m{base, ours, theirs, merged, outcome};
    constexpr compare_options every_byte{};
    for (int area = 0; area < area_count; ++area) {
        const area_bounds span = area_span(area);
        const std::size_t n = span.end - span.first;
        if (same_bytes(base, theirs, span.first, n)) {
            continue;
        }
        const bool ours_changed = !same_bytes(base, ours, span.first, n);
        outcome.theirs_scratch.differences.clear();
        compare_area(base, theirs, names, every_byte, area, outcome.theirs_scratch);
        outcome.ours_scratch.differences.clear();
        if (ours_changed) {
            compare_area(base, ours, names, every_byte, area, outcome.ours_scratch);
        }
        m.area(area, ours_changed);
    }
}

} // namespace organdump::compare
