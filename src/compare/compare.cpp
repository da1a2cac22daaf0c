#include "compare/compare.hpp"

#include "model/decode.hpp"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace organdump::compare {

model_names plain_names() {
    model_names names{};
    names.sections = keyboard_names;
    return names;
}

model_names names_from_map(const section_name_table& sections, const stop_table& table) {
    model_names names = plain_names();
    names.sections = sections;
    for (std::size_t k = 0; k < names.stops.size(); ++k) {
        for (std::size_t s = 0; s < names.stops[k].size(); ++s) {
            const stop_entry& e = table[k][s];
            // An entry that no STOP line filled has every field zero.
            const bool filled = e.short_name[0] != '\0' || e.long_name[0] != '\0' ||
                                e.alt_count != 0 || e.editor_idx != 0;
            names.stops[k][s] = filled ? e.short_name : nullptr;
        }
    }
    return names;
}

namespace {

constexpr int header_part = 0;
constexpr int global_part = 9;

bool bytes_differ(const model_image& a, const model_image& b, std::size_t offset, std::size_t n) {
    if (n <= 4) {
        // A value element: its bytes compared in place.
        for (std::size_t i = 0; i < n; ++i) {
            if (a[offset + i] != b[offset + i]) {
                return true;
            }
        }
        return false;
    }
    return std::memcmp(a.data() + offset, b.data() + offset, n) != 0;
}

// The end of the run of differing bytes from at on, at most end: eight
// bytes at a time while all eight differ, then byte by byte.
std::size_t differing_run_end(const model_image& a, const model_image& b, std::size_t at,
                              std::size_t end) {
    constexpr std::uint64_t ones = 0x0101010101010101U;
    constexpr std::uint64_t high_bits = 0x8080808080808080U;
    while (end - at >= 8) {
        std::uint64_t wa = 0;
        std::uint64_t wb = 0;
        std::memcpy(&wa, a.data() + at, 8);
        std::memcpy(&wb, b.data() + at, 8);
        const std::uint64_t x = wa ^ wb;
        // Not zero when a byte of x is zero: two equal bytes.
        if (((x - ones) & ~x & high_bits) != 0) {
            break;
        }
        at += 8;
    }
    while (at < end && a[at] != b[at]) {
        ++at;
    }
    return at;
}

bool is_scope_bits(const catalogue_entry& e) {
    return e.region == entry_region::header && e.offset == layout::scope_bits.offset;
}

difference_kind value_kind(const catalogue_entry& e) {
    return e.element_size == 4 && e.labels == nullptr ? difference_kind::word
                                                      : difference_kind::field;
}

struct walker {
    const model_image& a;
    const model_image& b;
    const model_names& names;
    const compare_options& options;
    comparison& result;
    std::size_t first; // the area's first difference

    // A new difference at the end of the list, its sides present.
    difference& start(difference_kind kind, const catalogue_entry* e, std::size_t offset,
                      std::size_t size) {
        // Every member given: nothing is cleared first.
        return result.differences.emplace_back(difference{kind,
                                                          -1,
                                                          -1,
                                                          nullptr,
                                                          nullptr,
                                                          e,
                                                          e != nullptr ? e->name : nullptr,
                                                          0,
                                                          {0, 0},
                                                          {nullptr, nullptr},
                                                          offset,
                                                          size,
                                                          offset,
                                                          0,
                                                          0,
                                                          {true, 0, a.data() + offset, nullptr},
                                                          {true, 0, b.data() + offset, nullptr}});
    }

    void in_stop(difference& d, int k, int s) const {
        d.section = k;
        d.stop = s;
        d.section_name = names.sections[static_cast<std::size_t>(k)];
        d.stop_name = names.stops[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)];
    }

    void seen(int part) { result.sections_seen[static_cast<std::size_t>(part)] = true; }

    // Counts each difference's bytes, in order: the differing bytes it
    // names that no earlier difference named.
    void count_bytes() {
        // While the differences come in offset order (as an area gives
        // them), the bytes that earlier ones named from d.offset on are
        // [d.offset, named_end): d's own are those from named_end on. Two
        // views of a record, or two flags of a scope byte, name a byte
        // again in this way. Should an offset come before an earlier one,
        // the bytes named so far are marked from there on, over the span
        // [low, high) of the area's differences.
        std::size_t low = model_size;
        std::size_t high = 0;
        std::vector<std::uint8_t> counted;
        bool marking = false;
        std::size_t named_end = 0; // no earlier difference names a byte from here on
        std::size_t last_offset = 0;
        // The sums kept here, added to the comparison's at the end.
        std::size_t differing = 0;
        std::size_t unnamed = 0;
        std::size_t fields = 0;
        std::vector<difference>& list = result.differences;
        const std::size_t count = list.size();
        for (std::size_t i = first; i < count; ++i) {
            difference& d = list[i];
            std::size_t n = 0;
            if (d.kind != difference_kind::class_change) {
                const std::size_t end = d.offset + d.size;
                if (!marking && d.offset < last_offset) {
                    for (std::size_t j = first; j < count; ++j) {
                        const difference& e = list[j];
                        if (e.kind != difference_kind::class_change) {
                            low = std::min(low, e.offset);
                            high = std::max(high, e.offset + e.size);
                        }
                    }
                    counted.assign(high - low, 0);
                    for (std::size_t j = first; j < i; ++j) {
                        const difference& e = list[j];
                        if (e.kind != difference_kind::class_change) {
                            std::memset(counted.data() + (e.offset - low), 1, e.size);
                        }
                    }
                    marking = true;
                }
                if (marking) {
                    for (std::size_t at = d.offset; at < end; ++at) {
                        if (a[at] != b[at] && counted[at - low] == 0) {
                            counted[at - low] = 1;
                            ++n;
                        }
                    }
                } else if (end > named_end) {
                    const std::size_t from = std::max(d.offset, named_end);
                    if (d.kind == difference_kind::unused) {
                        // A run of differing bytes: each of them differs.
                        n = end - from;
                    } else {
                        for (std::size_t at = from; at < end; ++at) {
                            n += a[at] != b[at] ? 1 : 0;
                        }
                    }
                }
                named_end = std::max(named_end, end);
                last_offset = d.offset;
            }
            d.bytes = n;
            differing += n;
            if (d.kind == difference_kind::unused) {
                unnamed += n;
            } else if (d.kind != difference_kind::class_change) {
                ++fields;
            }
        }
        result.differing_bytes += differing;
        result.unnamed_bytes += unnamed;
        result.fields += fields;
    }

    void set_values(difference& d, const catalogue_entry& e) const {
        for (const auto& [side, image] : {std::pair{&d.a, &a}, std::pair{&d.b, &b}}) {
            if (side->present) {
                side->value = read_element(*image, e, d.offset);
                const field_props& p = e.props;
                if (e.labels == nullptr &&
                    (p.kind == meaning::keyboard || p.kind == meaning::bass)) {
                    const std::int64_t section = section_number(p, side->value);
                    side->named_section = is_section(section)
                                              ? names.sections[static_cast<std::size_t>(section)]
                                              : nullptr;
                }
            }
        }
    }

    // The runs of differing bytes in [begin, begin + n), each one
    // difference; base is where local offsets start (a record, or 0).
    void unused_runs(const catalogue_entry& e, std::size_t begin, std::size_t n, std::size_t base,
                     int part, int k, int s, bool in_a, bool in_b) {
        if (options.ignore_unused) {
            return;
        }
        std::size_t at = begin;
        const std::size_t end = begin + n;
        while (at < end) {
            if (a[at] == b[at]) {
                ++at;
                continue;
            }
            const std::size_t stop = differing_run_end(a, b, at + 1, end);
            difference& d = start(difference_kind::unused, &e, at, stop - at);
            d.local_offset = at - base;
            d.a.present = in_a;
            d.b.present = in_b;
            if (k >= 0) {
                in_stop(d, k, s);
            }
            seen(part);
            at = stop;
        }
    }

    // The bits of mask in scope byte i: one named flag (a value of 1 set, 0
    // clear), or, with name nullptr, the bits that carry no flag.
    void scope_difference(const catalogue_entry& e, std::size_t i, const char* name,
                          unsigned mask) {
        const std::size_t offset = e.element_offset(i);
        difference& d = start(difference_kind::scope_bit, &e, offset, 1);
        d.field = name;
        d.index_count = 1;
        d.index[0] = i;
        d.bit_mask = static_cast<std::uint8_t>(mask);
        const unsigned va = a[offset] & mask, vb = b[offset] & mask;
        d.a.value = name == nullptr ? va : va != 0 ? 1 : 0;
        d.b.value = name == nullptr ? vb : vb != 0 ? 1 : 0;
        seen(header_part);
    }

    void scope_byte(const catalogue_entry& e, std::size_t i) {
        const std::size_t offset = e.element_offset(i);
        const unsigned changed = static_cast<unsigned>(a[offset] ^ b[offset]);
        unsigned named = 0;
        for (const scope_flag& flag : scope_flags) {
            if (flag.byte == i) {
                const unsigned mask = 1U << flag.bit;
                named |= mask;
                if ((changed & mask) != 0) {
                    scope_difference(e, i, flag.name, mask);
                }
            }
        }
        if ((changed & ~named & 0xffU) != 0) {
            scope_difference(e, i, nullptr, ~named & 0xffU);
        }
    }

    // The entry, or only its rows [row, row_end) of a value field. A voice
    // entry lies in record (k, s) at base, and in_a, in_b say which sides
    // read it; elsewhere base is 0 and k -1.
    void area_entry(const catalogue_entry& e, int part, std::size_t row = 0,
                    std::size_t row_end = static_cast<std::size_t>(-1), std::size_t base = 0,
                    int k = -1, int s = -1, bool in_a = true, bool in_b = true, std::size_t col = 0,
                    std::size_t col_end = static_cast<std::size_t>(-1)) {
        if (e.kind == entry_kind::unused) {
            unused_runs(e, base + e.offset, e.element_count(), base, part, k, s, in_a, in_b);
            return;
        }
        if (e.kind == entry_kind::text) {
            if (bytes_differ(a, b, e.offset, e.rows)) {
                start(difference_kind::text, &e, e.offset, e.rows);
                seen(part);
            }
            return;
        }
        const bool per_stop = e.region == entry_region::per_stop;
        // Only the global settings area's elements can have names.
        const bool named = per_stop || e.region == entry_region::global;
        for (std::size_t i = row; i < std::min(e.rows, row_end); ++i) {
            for (std::size_t j = col; j < std::min(e.cols, col_end); ++j) {
                const std::size_t offset = base + e.element_offset(i, j);
                if (!bytes_differ(a, b, offset, e.element_size)) {
                    continue;
                }
                if (is_scope_bits(e)) {
                    scope_byte(e, i);
                    continue;
                }
                difference& d = start(value_kind(e), &e, offset, e.element_size);
                d.local_offset = offset - base;
                d.a.present = in_a;
                d.b.present = in_b;
                int element_part = part;
                if (k >= 0) {
                    in_stop(d, k, s);
                }
                if (per_stop) {
                    // One row of 256 stops (int_pan), or one per output.
                    const std::size_t stop = e.cols == 1 ? i : j;
                    const int sk = static_cast<int>(stop / layout::stops_per_keyboard);
                    in_stop(d, sk, static_cast<int>(stop % layout::stops_per_keyboard));
                    element_part = 1 + sk;
                    d.index_count = e.cols == 1 ? 0 : 1;
                    d.index = {i, j};
                } else if (e.cols > 1) {
                    d.index_count = 2;
                    d.index = {i, j};
                } else if (e.rows > 1) {
                    d.index_count = 1;
                    d.index = {i, 0};
                }
                for (int n = 0; named && n < d.index_count; ++n) {
                    const auto at = static_cast<std::size_t>(n);
                    d.index_name[at] = element_name(e, n, d.index[at], names.sections);
                }
                set_values(d, e);
                seen(element_part);
            }
        }
    }

    // The entries of record (k, s) at base that one side's reading has:
    // A's (the common entries with it), or those of B's that A's lacks.
    void voice_entries(int k, int s, std::size_t base, voice_view va, voice_view vb, bool own_b) {
        for (const catalogue_entry& e : layout::voice_entries) {
            const bool in_a = in_view(e, va);
            const bool in_b = in_view(e, vb);
            if (own_b ? !in_a && in_b : in_a) {
                area_entry(e, 1 + k, 0, static_cast<std::size_t>(-1), base, k, s, in_a, in_b);
            }
        }
    }

    // The class of a record from its two bytes that decide it.
    static voice_record class_bytes(const model_image& m, std::size_t base) {
        voice_record r{};
        r.voice_kind = m[base + layout::voice::voice_kind.offset];
        r.id_num = static_cast<std::int8_t>(m[base + layout::voice::id_num.offset]);
        return r;
    }

    void voice(int k, int s) {
        const std::size_t base =
            layout::voice_record_offset(static_cast<std::size_t>(k), static_cast<std::size_t>(s));
        if (!bytes_differ(a, b, base, layout::voice_record_size)) {
            return;
        }
        const voice_record ra = class_bytes(a, base);
        const voice_record rb = class_bytes(b, base);
        const voice_class ca = classify(ra);
        const voice_class cb = classify(rb);
        const voice_view va = view_of(ra);
        const voice_view vb = view_of(rb);
        if (ca != cb) {
            difference& d =
                start(difference_kind::class_change, nullptr, base, layout::voice_record_size);
            d.local_offset = 0;
            in_stop(d, k, s);
            d.a.value = static_cast<std::int64_t>(ca);
            d.b.value = static_cast<std::int64_t>(cb);
            seen(1 + k);
        }
        // A's reading (the common entries with it), in record order.
        const std::size_t first_a = result.differences.size();
        voice_entries(k, s, base, va, vb, false);
        if (va == vb) {
            return;
        }
        // B's own reading, in record order, merged in: at the same offset
        // A's reading comes first.
        const std::size_t first_b = result.differences.size();
        voice_entries(k, s, base, va, vb, true);
        // B's part is set aside and the two merged from the back: the
        // larger offset goes last, and at the same offset B's after A's.
        std::vector<difference>& list = result.differences;
        std::vector<difference>& own_b = result.merge_scratch;
        own_b.assign(list.begin() + static_cast<std::ptrdiff_t>(first_b), list.end());
        std::size_t out = list.size();
        std::size_t ia = first_b;
        std::size_t ib = own_b.size();
        while (ib > 0) {
            if (ia > first_a && list[ia - 1].offset > own_b[ib - 1].offset) {
                list[--out] = list[--ia];
            } else {
                list[--out] = own_b[--ib];
            }
        }
    }
};

// The global areas: an entry each, but a per-stop entry of several outputs
// a row (an output) each.
struct global_area {
    std::size_t entry;
    int row; // -1: the whole entry
};

constexpr std::array<global_area, global_area_count> global_areas = [] {
    std::array<global_area, global_area_count> list{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < layout::global_entries.size(); ++i) {
        const catalogue_entry& e = layout::global_entries[i];
        if (split_in_rows(e)) {
            for (std::size_t r = 0; r < e.rows; ++r) {
                list[n++] = {i, static_cast<int>(r)};
            }
        } else {
            list[n++] = {i, -1};
        }
    }
    return list;
}();

} // namespace

void compare_area(const model_image& a, const model_image& b, const model_names& names,
                  const compare_options& options, int area, comparison& c) {
    c.unused_ignored = options.ignore_unused;
    walker w{a, b, names, options, c, c.differences.size()};
    constexpr int stops = static_cast<int>(layout::stops_per_keyboard);
    if (area == 0) {
        for (const catalogue_entry& e : layout::header_entries) {
            w.area_entry(e, header_part);
        }
    } else if (area > 0 && area <= voice_area_count) {
        w.voice((area - 1) / stops, (area - 1) % stops);
    } else if (area > voice_area_count && area < area_count) {
        const global_area& g = global_areas[static_cast<std::size_t>(area - 1 - voice_area_count)];
        const catalogue_entry& e = layout::global_entries[g.entry];
        if (g.row < 0) {
            w.area_entry(e, global_part);
        } else {
            const auto row = static_cast<std::size_t>(g.row);
            w.area_entry(e, global_part, row, row + 1);
        }
    }
    w.count_bytes();
    c.sections = 0;
    for (bool seen : c.sections_seen) {
        c.sections += seen ? 1 : 0;
    }
}

void compare_stop_values(const model_image& a, const model_image& b, const model_names& names,
                         const compare_options& options, int section, int stop, comparison& c) {
    c.unused_ignored = options.ignore_unused;
    walker w{a, b, names, options, c, c.differences.size()};
    const auto n = static_cast<std::size_t>(section) * layout::stops_per_keyboard +
                   static_cast<std::size_t>(stop);
    constexpr auto all = static_cast<std::size_t>(-1);
    for (const std::size_t i : layout::per_stop_entries) {
        const catalogue_entry& e = layout::global_entries[i];
        if (e.cols == 1) {
            // One row of 256 stops (int_pan): the stop's row.
            w.area_entry(e, global_part, n, n + 1);
        } else {
            // One row per output: the stop's column of each.
            w.area_entry(e, global_part, 0, all, 0, -1, -1, true, true, n, n + 1);
        }
    }
    w.count_bytes();
    c.sections = 0;
    for (bool seen : c.sections_seen) {
        c.sections += seen ? 1 : 0;
    }
}

bool area_of_stops(int area) {
    if (area <= voice_area_count || area >= area_count) {
        return false;
    }
    const global_area& g = global_areas[static_cast<std::size_t>(area - 1 - voice_area_count)];
    return layout::global_entries[g.entry].region == entry_region::per_stop;
}

area_bounds area_span(int area) {
    if (area == 0) {
        return {layout::header_offset, layout::header_offset + layout::header_size};
    }
    if (area > 0 && area <= voice_area_count) {
        constexpr int stops = static_cast<int>(layout::stops_per_keyboard);
        const std::size_t at =
            layout::voice_record_offset(static_cast<std::size_t>((area - 1) / stops),
                                        static_cast<std::size_t>((area - 1) % stops));
        return {at, at + layout::voice_record_size};
    }
    if (area <= voice_area_count || area >= area_count) {
        return {0, 0};
    }
    const global_area& g = global_areas[static_cast<std::size_t>(area - 1 - voice_area_count)];
    const catalogue_entry& e = layout::global_entries[g.entry];
    if (e.kind == entry_kind::unused) {
        return {e.offset, e.offset + e.element_count()};
    }
    if (e.kind == entry_kind::text) {
        return {e.offset, e.offset + e.rows};
    }
    const std::size_t row = g.row < 0 ? 0 : static_cast<std::size_t>(g.row);
    const std::size_t row_end = g.row < 0 ? e.rows : row + 1;
    area_bounds span{static_cast<std::size_t>(-1), 0};
    for (std::size_t i = row; i < row_end; ++i) {
        for (std::size_t j = 0; j < e.cols; ++j) {
            const std::size_t at = e.element_offset(i, j);
            span.first = std::min(span.first, at);
            span.end = std::max(span.end, at + e.element_size);
        }
    }
    return span;
}

comparison compare_models(const model_image& a, const model_image& b, const model_names& names,
                          const compare_options& options) {
    comparison result;
    result.unused_ignored = options.ignore_unused;
    if (std::memcmp(a.data(), b.data(), model_size) == 0) {
        return result;
    }
    for (int area = 0; area < area_count; ++area) {
        compare_area(a, b, names, options, area, result);
    }
    return result;
}

} // namespace organdump::compare
