#include "compare/lines.hpp"

#include "model/decode.hpp"
#include "model/voice.hpp"
#include "output/digits.hpp"
#include "output/text_policy.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace organdump::compare {

const char* kind_name(difference_kind kind) {
    constexpr const char* names[] = {"field",     "text",         "word",
                                     "scope_bit", "class_change", "unused"};
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(names) ? names[i] : names[0];
}

namespace {

std::size_t text_length(const std::uint8_t* bytes, std::size_t width) {
    std::size_t n = 0;
    while (n < width && bytes[n] != 0) {
        ++n;
    }
    return n;
}

std::size_t last_non_zero_end(const std::uint8_t* bytes, std::size_t width) {
    std::size_t n = width;
    while (n > 0 && bytes[n - 1] == 0) {
        --n;
    }
    return n;
}

// "%02x " for every byte value, four characters apart.
constexpr std::array<char, 1024> hex_pairs = [] {
    std::array<char, 1024> t{};
    for (std::size_t v = 0; v < 256; ++v) {
        t[4 * v] = out::hex_lower[v >> 4];
        t[4 * v + 1] = out::hex_lower[v & 0xfU];
        t[4 * v + 2] = ' ';
    }
    return t;
}();

// The lines are written into a buffer that line_bound sized, at a
// cursor: each piece of a line's format is copied or converted in place.
template <std::size_t N> char* put(char* p, const char (&literal)[N]) {
    std::memcpy(p, literal, N - 1);
    return p + N - 1;
}

char* put_text(char* p, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(p, text, n);
    return p + n;
}

// "%llu"; the values of the fields are mostly below 1000.
char* put_unsigned(char* p, std::uint64_t v) {
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    if (v < 100) {
        std::memcpy(p, out::digit_pairs + 2 * v, 2);
        return p + 2;
    }
    if (v < 1000) {
        *p = static_cast<char>('0' + v / 100);
        std::memcpy(p + 1, out::digit_pairs + 2 * (v % 100), 2);
        return p + 3;
    }
    return std::to_chars(p, p + 24, v).ptr;
}

// "%lld"
char* put_number(char* p, std::int64_t v) {
    if (v < 0) {
        *p++ = '-';
        return put_unsigned(p, 0 - static_cast<std::uint64_t>(v));
    }
    return put_unsigned(p, static_cast<std::uint64_t>(v));
}

char* put_hex_byte(char* p, unsigned v) {
    std::memcpy(p, hex_pairs.data() + 4 * (v & 0xffU), 2);
    return p + 2;
}

// The name that begins a line. No difference line begins as the summary
// line does: a name that would make it begin with "Summary:" has its first
// byte escaped (\x53ummary:).
constexpr std::string_view summary_start = "Summary:";

char* put_line_start(char* p, const char* name) {
    std::string_view text(name);
    if (text.starts_with(summary_start)) {
        p = put(p, "\\x53");
        text.remove_prefix(1);
    }
    return out::write_text(p, text, out::text_context::diff_line);
}

bool is_version_word(const difference& d) {
    return d.kind == difference_kind::word && d.entry != nullptr &&
           d.entry->region == entry_region::header &&
           d.entry->offset == layout::version_word.offset;
}

constexpr std::size_t length_of(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// Every entry of a list (catalogue entries, scope flags) has a name shorter
// than 64 characters.
template <typename List> constexpr bool names_short(const List& list) {
    for (const auto& e : list) {
        if (length_of(e.name) >= 64) {
            return false;
        }
    }
    return true;
}

static_assert(names_short(layout::header_entries) && names_short(layout::global_entries) &&
              names_short(layout::voice_entries) && names_short(scope_flags));

// The meaning of a side's value (settings.hpp); an empty one for a side
// that is not a field's.
meaning_text side_meaning(const difference& d, const diff_side& side) {
    if (d.kind != difference_kind::field || !side.present) {
        return {};
    }
    static constexpr section_name_table no_names{};
    if (side.named_section == nullptr) {
        return meaning_of(*d.entry, side.value, no_names);
    }
    section_name_table names{};
    names[static_cast<std::size_t>(section_number(d.entry->props, side.value))] =
        side.named_section;
    return meaning_of(*d.entry, side.value, names);
}

// At least the length of side_meaning(d, side), found without making it: a
// table's label has its length, a section name is measured, a choice's
// word too; a text made for the value fits its 32 bytes.
std::size_t meaning_room(const difference& d, const diff_side& side) {
    if (d.kind != difference_kind::field || !side.present) {
        return 0;
    }
    const catalogue_entry& e = *d.entry;
    if (e.labels != nullptr) {
        const enum_entry* label = find_entry(*e.labels, side.value);
        return label != nullptr ? label->length : 0;
    }
    switch (e.props.kind) {
    case meaning::bass:
    case meaning::keyboard: {
        const char* name = side.named_section;
        return std::max<std::size_t>(name != nullptr ? std::strlen(name) : 0, 16);
    }
    case meaning::choice: {
        const char* word = choice_text(e.props, side.value);
        return word != nullptr ? std::strlen(word) : 0;
    }
    default:
        return sizeof(meaning_text{}.made);
    }
}

std::size_t name_room(const char* text) {
    return text != nullptr ? out::text_capacity(std::strlen(text), out::text_context::diff_line)
                           : 0;
}

// The bytes a line of d can take, but for the stop's line start: its fixed
// words and numbers, the labels, and the values (text escaped, bytes in
// hex).
std::size_t bound_after_start(const difference& d) {
    // The catalogue's field and flag names are shorter than 64 characters.
    return 320 + 64 + 8 * d.size + name_room(d.index_name[0]) + name_room(d.index_name[1]) +
           out::text_capacity(meaning_room(d, d.a) + meaning_room(d, d.b),
                              out::text_context::diff_line);
}

// The same with the line start: the names escaped.
std::size_t line_bound(const difference& d) {
    return bound_after_start(d) + name_room(d.section_name) + name_room(d.stop_name);
}

char* put_value(char* p, const difference& d, const diff_side& side) {
    if (!side.present) {
        return d.entry != nullptr && d.entry->view == voice_view::pm
                   ? put(p, "(not a PM voice)")
                   : put(p, "(not an orchestra voice)");
    }
    switch (d.kind) {
    case difference_kind::field:
        if (stored_in_hex(d.entry->props)) {
            // "0x%02X", the report's hexadecimal of a byte
            p = put(p, "0x");
            *p++ = out::hex_upper[(side.value >> 4) & 0xf];
            *p++ = out::hex_upper[side.value & 0xf];
            return p;
        }
        return put_number(p, side.value);
    case difference_kind::word: {
        // "0x%08x"
        const auto w = static_cast<std::uint32_t>(side.value);
        p = put(p, "0x");
        for (int shift = 24; shift >= 0; shift -= 8) {
            p = put_hex_byte(p, (w >> shift) & 0xffU);
        }
        return p;
    }
    case difference_kind::text: {
        // Texts that differ show up to their first zero byte; texts that
        // only differ behind it show up to their last non-zero byte.
        const std::string_view text = side_text(d, side);
        *p++ = '"';
        p = out::write_text(p, text, out::text_context::diff_line);
        *p++ = '"';
        return p;
    }
    case difference_kind::scope_bit:
        if (d.field != nullptr) {
            return side.value != 0 ? put(p, "set") : put(p, "clear");
        }
        p = put(p, "0x");
        return put_hex_byte(p, static_cast<unsigned>(side.value));
    case difference_kind::class_change:
        return put_text(p, voice_class_text(static_cast<voice_class>(side.value)));
    case difference_kind::unused:
        // "%02x" per byte, blank-separated: each byte written with the
        // blank behind it (four bytes stored, the fourth overwritten next),
        // the last blank taken back. Two bytes a step, then the odd one.
        {
            const std::uint8_t* bytes = side.bytes; // held: the writes may alias it
            const std::size_t n = d.size;
            std::size_t i = 0;
            for (; i + 2 <= n; i += 2) {
                std::memcpy(p, hex_pairs.data() + 4 * bytes[i], 4);
                std::memcpy(p + 3, hex_pairs.data() + 4 * bytes[i + 1], 4);
                p += 6;
            }
            if (i < n) {
                std::memcpy(p, hex_pairs.data() + 4 * bytes[i], 4);
                p += 3;
            }
            return n > 0 ? p - 1 : p;
        }
    }
    return p;
}

// The label alone; nothing when the side has none. A label can be a name
// from the map (the section a keyboard number names): in a line it is
// written by the line's text rule, as the names before it are; for a JSON
// document it stays as it is, for the writer's own rule.
// meaning is side_meaning(d, side).
char* put_label(char* p, const difference& d, const diff_side& side, const meaning_text& meaning,
                bool in_line) {
    if (!side.present) {
        return p;
    }
    if (is_version_word(d)) {
        // "version %u"
        p = put(p, "version ");
        return put_number(p, static_cast<std::uint32_t>(side.value) >> 8);
    }
    if (!meaning.empty()) {
        return in_line ? out::write_text(p, meaning.c_str(), out::text_context::diff_line)
                       : put_text(p, meaning.c_str());
    }
    return p;
}

// The value, then " (%s)" with its label when it has one.
char* put_side(char* p, const difference& d, const diff_side& side) {
    p = put_value(p, d, side);
    if (!side.present) {
        return p;
    }
    if (is_version_word(d)) {
        p = put(p, " (");
        p = put_label(p, d, side, meaning_text{}, true);
        *p++ = ')';
        return p;
    }
    // Of the other kinds, only a field's value has a meaning (side_meaning).
    if (d.kind != difference_kind::field || !has_meanings(*d.entry) ||
        !meaning_adds(d.entry->props, side.value)) {
        return p;
    }
    const meaning_text meaning = side_meaning(d, side);
    if (!meaning.empty()) {
        p = put(p, " (");
        p = put_label(p, d, side, meaning, true);
        *p++ = ')';
    }
    return p;
}

// The start of the lines of d's stop: "%s %02d" or "%s %02d \"%s\""
// (section, stop number, stop name).
char* put_stop_start(char* p, const difference& d) {
    p = put_line_start(p, d.section_name);
    *p++ = ' ';
    const int number = d.stop + 1;
    *p++ = static_cast<char>('0' + number / 10);
    *p++ = static_cast<char>('0' + number % 10);
    if (d.stop_name != nullptr) {
        p = put(p, " \"");
        p = out::write_text(p, d.stop_name, out::text_context::diff_line);
        *p++ = '"';
    }
    return p;
}

// The line of d: with the stop's start ("%s %02d" and a blank before the
// field), or, grouped, under its stop's heading, indented by two blanks.
char* put_line(char* p, const difference& d, bool grouped) {
    // A class change ends after the stop: "%s %02d: voice class %s -> %s\n",
    // grouped "  voice class %s -> %s\n".
    if (d.section >= 0) {
        if (grouped) {
            p = put(p, "  ");
        } else {
            p = put_stop_start(p, d);
        }
        if (d.kind == difference_kind::class_change) {
            p = grouped ? put(p, "voice class ") : put(p, ": voice class ");
            p = put_side(p, d, d.a);
            p = put(p, " -> ");
            p = put_side(p, d, d.b);
            *p++ = '\n';
            return p;
        }
        if (!grouped) {
            *p++ = ' ';
        }
    }
    switch (d.kind) {
    case difference_kind::scope_bit:
        if (d.field != nullptr) {
            // "scope: %s %s -> %s\n"
            p = put(p, "scope: ");
            p = put_text(p, d.field);
            *p++ = ' ';
        } else {
            // "scope_bits[%zu] unnamed bits: 0x%02x -> 0x%02x\n"
            p = put(p, "scope_bits[");
            p = put_number(p, static_cast<std::int64_t>(d.index[0]));
            p = put(p, "] unnamed bits: ");
        }
        break;
    case difference_kind::unused:
        // "%s byte %zu: %s -> %s\n" or "%s bytes %zu-%zu: %s -> %s\n"
        p = put_text(p, d.field);
        p = d.size == 1 ? put(p, " byte ") : put(p, " bytes ");
        p = put_number(p, static_cast<std::int64_t>(d.local_offset));
        if (d.size > 1) {
            *p++ = '-';
            p = put_number(p, static_cast<std::int64_t>(d.local_offset + d.size - 1));
        }
        p = put(p, ": ");
        break;
    default:
        // "%s: %s -> %s\n", "%s[%zu]: ..." or "%s[%zu][%zu]: ...", each
        // value followed by " (%s)" when it has a label.
        // An index the report names shows its name ("trem_speed[GREAT][2]"),
        // a section's name by the line's text rule.
        p = put_text(p, d.field);
        for (std::size_t i = 0; i < static_cast<std::size_t>(d.index_count); ++i) {
            *p++ = '[';
            if (d.index_name[i] != nullptr) {
                p = out::write_text(p, d.index_name[i], out::text_context::diff_line);
            } else {
                p = put_number(p, static_cast<std::int64_t>(d.index[i]));
            }
            *p++ = ']';
        }
        p = put(p, ": ");
        break;
    }
    p = put_side(p, d, d.a);
    p = put(p, " -> ");
    p = put_side(p, d, d.b);
    *p++ = '\n';
    return p;
}

} // namespace

model_pointer_text difference_pointer(const difference& d) {
    const catalogue_entry* e = d.entry;
    if (e == nullptr) {
        return model_pointer(nullptr, d.section, d.stop);
    }
    switch (d.kind) {
    case difference_kind::unused:
        return model_pointer(e, d.section, d.stop, d.local_offset - e->offset);
    case difference_kind::scope_bit:
        // A flag's one bit, or the lowest of the bits that carry none.
        return model_pointer(e, -1, -1, d.index[0],
                             static_cast<std::size_t>(std::countr_zero(d.bit_mask)));
    default:
        break;
    }
    return model_pointer(e, d.section, d.stop, d.index_count > 0 ? d.index[0] : 0,
                         d.index_count > 1 ? d.index[1] : 0);
}

std::string value_text(const difference& d, const diff_side& side) {
    std::string out(line_bound(d), '\0');
    out.resize(static_cast<std::size_t>(put_value(out.data(), d, side) - out.data()));
    return out;
}

std::string label_text(const difference& d, const diff_side& side) {
    std::string out(line_bound(d), '\0');
    const meaning_text meaning = side_meaning(d, side);
    out.resize(
        static_cast<std::size_t>(put_label(out.data(), d, side, meaning, false) - out.data()));
    return out;
}

std::string_view side_text(const difference& d, const diff_side& side) {
    const std::size_t la = text_length(d.a.bytes, d.size);
    const std::size_t lb = text_length(d.b.bytes, d.size);
    const bool same_text = la == lb && std::memcmp(d.a.bytes, d.b.bytes, la) == 0;
    const std::size_t n =
        same_text ? last_non_zero_end(side.bytes, d.size) : text_length(side.bytes, d.size);
    return std::string_view(reinterpret_cast<const char*>(side.bytes), n);
}

std::string side_line_text(const difference& d, const diff_side& side) {
    std::string out(line_bound(d), '\0');
    out.resize(static_cast<std::size_t>(put_side(out.data(), d, side) - out.data()));
    return out;
}

conflict_texts conflict_side_texts(const merge_conflict& c) {
    difference d = c.member;
    if (d.kind == difference_kind::text) {
        // side_text shows the sides of d.a and d.b: two that hold the same
        // text up to the first zero byte, when there are two, so that the
        // bytes behind it show on every side.
        const auto visible = [&](const diff_side& side) {
            return std::string_view(reinterpret_cast<const char*>(side.bytes),
                                    text_length(side.bytes, d.size));
        };
        if (visible(c.ours) == visible(c.member.a)) {
            d.b = c.ours;
        } else if (visible(c.ours) == visible(c.member.b)) {
            d.a = c.ours;
        }
    }
    conflict_texts t{side_line_text(d, c.member.a), side_line_text(d, c.ours),
                     side_line_text(d, c.member.b)};
    if (d.kind == difference_kind::class_change) {
        const auto note = [&](std::string& text, const diff_side& side) {
            if (side.value == c.member.a.value &&
                std::memcmp(side.bytes, c.member.a.bytes, d.size) != 0) {
                text.append(" (record changed)");
            }
        };
        note(t.ours, c.ours);
        note(t.theirs, c.member.b);
    }
    return t;
}

std::size_t difference_line_bound(const difference& d) {
    return line_bound(d);
}

char* write_difference_line(char* p, const difference& d) {
    return put_line(p, d, false);
}

int group_of(const difference& d) {
    if (d.section >= 0) {
        return 1 + d.section * static_cast<int>(layout::stops_per_keyboard) + d.stop;
    }
    return d.entry != nullptr && d.entry->region == entry_region::header ? 0 : 1 + voice_area_count;
}

std::size_t prepare_grouped_line(const difference& d, line_group& group) {
    if (d.section < 0) {
        group.section = -1;
        group.stop = -1;
        group.heading_due = false;
        return bound_after_start(d);
    }
    if (d.section != group.section || d.stop != group.stop) {
        // "%s %02d:\n" or "%s %02d \"%s\":\n"
        group.section = d.section;
        group.stop = d.stop;
        group.heading.resize(16 + name_room(d.section_name) + name_room(d.stop_name));
        char* end = put_stop_start(group.heading.data(), d);
        *end++ = ':';
        *end++ = '\n';
        group.heading.resize(static_cast<std::size_t>(end - group.heading.data()));
        group.heading_due = true;
    }
    return bound_after_start(d) + (group.heading_due ? group.heading.size() : 0);
}

char* write_grouped_line(char* p, const difference& d, line_group& group) {
    if (d.section >= 0 && group.heading_due) {
        std::memcpy(p, group.heading.data(), group.heading.size());
        p += group.heading.size();
        group.heading_due = false;
    }
    return put_line(p, d, true);
}

void append_grouped_lines(std::string& out, const std::vector<difference>& differences) {
    // A stable order by group: the list is in file order, so each group
    // keeps it.
    std::vector<std::size_t> order(differences.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return group_of(differences[x]) < group_of(differences[y]);
    });
    line_group group;
    for (const std::size_t i : order) {
        const difference& d = differences[i];
        const std::size_t at = out.size();
        out.resize(at + prepare_grouped_line(d, group));
        char* end = write_grouped_line(out.data() + at, d, group);
        out.resize(static_cast<std::size_t>(end - out.data()));
    }
}

void append_difference_line(std::string& out, const difference& d) {
    const std::size_t at = out.size();
    out.resize(at + line_bound(d));
    char* end = put_line(out.data() + at, d, false);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string summary_line(const comparison& c, const bytes_after& after) {
    char line[256];
    int n = 0;
    if (c.unused_ignored) {
        n = std::snprintf(line, sizeof line,
                          "Summary: fields %zu, sections %zu, unnamed bytes ignored, differing "
                          "bytes %zu",
                          c.fields, c.sections, c.differing_bytes);
    } else {
        n = std::snprintf(
            line, sizeof line,
            "Summary: fields %zu, sections %zu, unnamed bytes %zu, differing bytes %zu", c.fields,
            c.sections, c.unnamed_bytes, c.differing_bytes);
    }
    std::string out(line, static_cast<std::size_t>(n));
    if (after.any()) {
        std::snprintf(line, sizeof line, ", bytes after the model not compared: A %llu, B %llu",
                      static_cast<unsigned long long>(after.a),
                      static_cast<unsigned long long>(after.b));
        out.append(line);
    }
    out.push_back('\n');
    return out;
}

} // namespace organdump::compare
