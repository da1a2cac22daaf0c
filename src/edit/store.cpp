#include "edit/store.hpp"

#include "model/decode.hpp"
#include "model/pointer.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "output/text_policy.hpp"

#include <algorithm>
#include <charconv>
#include <string>

namespace organdump::edit {
namespace {

namespace L = layout;
using pointer::target;
using pointer::target_kind;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

// The value of a label of the entry's table: as the export writes it, or
// without the spaces around it.
bool label_value(const catalogue_entry& e, std::string_view text, std::int64_t& out) {
    if (e.labels == nullptr) {
        return false;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < e.labels->count; ++i) {
            const std::string_view label = e.labels->entries[i].text;
            if (pass == 0 ? label == text : trimmed(label) == trimmed(text)) {
                out = e.labels->entries[i].value;
                return true;
            }
        }
    }
    return false;
}

// A text in the export's text form back to its bytes: \xHH and \\ are the
// escapes; false for another backslash.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out.push_back('\\');
            ++i;
            continue;
        }
        unsigned v = 0;
        if (i + 3 < text.size() + 0 && text[i + 1] == 'x' &&
            std::from_chars(text.data() + i + 2, text.data() + i + 4, v, 16).ptr ==
                text.data() + i + 4) {
            out.push_back(static_cast<char>(v));
            i += 3;
            continue;
        }
        return false;
    }
    return true;
}

// The first of n bytes where a derived list of bytes differs from the
// model's, and how many differ; false when the list is not n bytes.
bool compare_bytes(const byte_list& given, const std::uint8_t* actual, std::size_t n,
                   std::size_t& first, std::size_t& differing) {
    if (!given.array || given.count != n || n > byte_list::capacity) {
        return false;
    }
    differing = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (given.value[i] < 0) {
            return false;
        }
        if (given.value[i] != actual[i]) {
            first = differing == 0 ? i : first;
            ++differing;
        }
    }
    return true;
}

std::string more_text(std::size_t differing) {
    return differing == 1   ? std::string()
           : differing == 2 ? std::string(" (and 1 more byte differs)")
                            : " (and " + std::to_string(differing - 1) + " more bytes differ)";
}

} // namespace

void finding_sink::drop(finding_key first, finding_key last) {
    const auto outside = [&](const item& i) { return i.key >= first && i.key < last; };
    refusals.erase(std::remove_if(refusals.begin(), refusals.end(), outside), refusals.end());
    notes.erase(std::remove_if(notes.begin(), notes.end(), outside), notes.end());
}

void finding_sink::finish(findings& f) {
    const auto by_key = [](const item& a, const item& b) { return a.key < b.key; };
    std::stable_sort(refusals.begin(), refusals.end(), by_key);
    std::stable_sort(notes.begin(), notes.end(), by_key);
    for (item& i : refusals) {
        f.refusals.push_back(std::move(i.text));
    }
    for (item& i : notes) {
        f.notes.push_back(std::move(i.text));
    }
    refusals.clear();
    notes.clear();
}

bool parse_number(std::string_view s, std::int64_t& out) {
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty() || s.size() > 16) {
        return false;
    }
    std::uint64_t v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (error != std::errc() || end != s.data() + s.size()) {
        return false;
    }
    out = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return true;
}

std::string table_text(const label_table& t) {
    std::string out;
    for (int i = 0; i < t.count; ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(t.entries[i].value) + " " + t.entries[i].text;
    }
    return out;
}

std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out::append_text(out, s, out::text_context::message);
    out.push_back('"');
    return out;
}

void set_number(const setter& s, const target& t, std::int64_t v) {
    const catalogue_entry& e = *t.entry;
    const L::value_type_facts& facts = L::facts_of(e.type);
    if (v < facts.least || v > facts.greatest) {
        s.refuse(pointer_text(t) + ": " + std::to_string(v) + " is outside " +
                 pointer::type_words(e.type) + " (" + std::to_string(facts.least) + " to " +
                 std::to_string(facts.greatest) + ")");
        return;
    }
    if (!s.import && !s.force) {
        problem_kind kind{};
        if (e.kind == entry_kind::unused && v != pointer::element_value(s.model, t)) {
            s.refuse(pointer_text(t) + ": a byte that no field interprets; --force writes it");
            return;
        }
        if (element_problem(e, v, kind)) {
            s.refuse(pointer_text(t) + ": " +
                     (kind == problem_kind::outside_table
                          ? "value " + std::to_string(v) +
                                " is not in the table: " + table_text(*e.labels)
                          : "keyboard number " + std::to_string(v) + " names no section (0 to 7)") +
                     "; --force writes it");
            return;
        }
    }
    pointer::put_element(s.model, t, v);
}

void set_from_text(const setter& s, const target& t, std::string_view text) {
    std::int64_t v = 0;
    if (parse_number(text, v)) {
        set_number(s, t, v);
        return;
    }
    if (label_value(*t.entry, text, v)) {
        set_number(s, t, v);
        return;
    }
    const std::string path = pointer_text(t);
    if (t.entry->labels != nullptr) {
        s.refuse(path + ": " + quoted(text) + " is no label of the field; its table holds " +
                 table_text(*t.entry->labels));
    } else {
        s.refuse(path + ": " + quoted(text) +
                 " is not a number (decimal, or hexadecimal after 0x, with an optional sign)");
    }
}

void set_integer(const setter& s, const target& t, const json_number& v) {
    if (!v.negative && v.bits > 0xffffffffu) {
        s.refuse(pointer_text(t) + ": " + std::to_string(v.bits) + " is outside " +
                 pointer::type_words(t.entry->type));
        return;
    }
    set_number(s, t, v.as_int64());
}

void check_label(const setter& s, const target& t, std::int64_t n, const given_label& label) {
    const char* actual = entry_label(*t.entry, n);
    const bool same = label.kind == given_label::form::string
                          ? actual != nullptr && label.text == actual
                          : label.kind == given_label::form::null && actual == nullptr;
    if (same) {
        return;
    }
    s.note(pointer_text(t) + "/label says " +
           (label.kind == given_label::form::null ? std::string("null") : label.text) +
           ", ignored: the value " + std::to_string(n) +
           (actual != nullptr ? std::string(" is ") + actual : std::string(" has no label")));
}

void set_text(const setter& s, const target& t, std::string_view text,
              const byte_list* after_zero) {
    const catalogue_entry& e = *t.entry;
    target field_target = t; // the field's own pointer, also for an after_zero target
    field_target.kind = target_kind::text;
    const std::string path = pointer_text(field_target);
    std::string bytes;
    if (!unescape(text, bytes)) {
        s.refuse(path + ": " + quoted(text) +
                 " has a backslash that starts no escape (\\xHH for a byte, \\\\ for a backslash)");
        return;
    }
    const std::size_t width = e.rows;
    if (bytes.size() > width || bytes.find('\0') != std::string::npos) {
        s.refuse(
            path + ": the text is " + std::to_string(bytes.size()) + " bytes; the field holds " +
            std::to_string(width) + " (" + std::to_string(width - 1) +
            " and the terminating zero)" +
            (bytes.find('\0') != std::string::npos ? ", and no zero byte inside the text" : ""));
        return;
    }
    if (bytes.size() == width && !s.force && !s.import) {
        s.refuse(path + ": the text fills all " + std::to_string(width) +
                 " bytes, with no terminating zero; --force writes it");
        return;
    }
    std::array<std::uint8_t, 64> field{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        field[i] = static_cast<std::uint8_t>(bytes[i]);
    }
    if (after_zero != nullptr && !after_zero->null) {
        const std::size_t behind = bytes.size() < width ? width - bytes.size() - 1 : 0;
        if (!after_zero->array || after_zero->count != behind) {
            s.refuse(path + "/after_zero: expected null or an array of the " +
                     std::to_string(behind) + " bytes behind the text's zero");
            return;
        }
        for (std::size_t i = 0; i < behind; ++i) {
            if (after_zero->value[i] < 0) {
                s.refuse(path + "/after_zero/" + std::to_string(i) +
                         ": expected a byte (0 to 255)");
                return;
            }
            field[bytes.size() + 1 + i] = static_cast<std::uint8_t>(after_zero->value[i]);
        }
    }
    for (std::size_t i = 0; i < width; ++i) {
        s.model[e.offset + i] = field[i];
    }
}

void set_after_zero_byte(const setter& s, const target& t, std::string_view value) {
    const catalogue_entry& e = *t.entry;
    const std::string path = pointer_text(t);
    std::int64_t v = 0;
    if (!parse_number(value, v)) {
        s.refuse(path + ": " + quoted(value) +
                 " is not a number (decimal, or hexadecimal after 0x, with an optional sign)");
        return;
    }
    const L::value_type_facts& facts = L::facts_of(value_type::u8);
    if (v < facts.least || v > facts.greatest) {
        s.refuse(path + ": " + std::to_string(v) + " is outside " +
                 pointer::type_words(value_type::u8) + " (" + std::to_string(facts.least) + " to " +
                 std::to_string(facts.greatest) + ")");
        return;
    }
    const std::size_t length = model_text(s.model, L::text_field{e.offset, e.rows}).size();
    const std::size_t behind = length < e.rows ? e.rows - length - 1 : 0;
    if (t.index[0] >= behind) {
        const std::string room = behind == 1 ? "1 byte behind its zero (after_zero/0)"
                                             : std::to_string(behind) +
                                                   " bytes behind its zero (after_zero/0 to " +
                                                   std::to_string(behind - 1) + ")";
        s.refuse(path + ": no such byte: " +
                 (behind == 0
                      ? "the text fills all " + std::to_string(e.rows) +
                            " bytes, with none behind a zero"
                      : "the text is " + std::to_string(length) + " bytes, which leaves " + room));
        return;
    }
    s.model[e.offset + length + 1 + t.index[0]] = static_cast<std::uint8_t>(v);
}

void check_text_bytes(const setter& s, const target& t, const byte_list& bytes) {
    const catalogue_entry& e = *t.entry;
    const std::string path = pointer_text(t);
    std::size_t first = 0;
    std::size_t differing = 0;
    if (!compare_bytes(bytes, s.model.data() + e.offset, e.rows, first, differing)) {
        s.note(path + "/bytes is not an array of the field's " + std::to_string(e.rows) +
               " bytes, ignored: they come from " + path + "/text and " + path + "/after_zero");
        return;
    }
    if (differing == 0) {
        return;
    }
    const std::size_t length = model_text(s.model, L::text_field{e.offset, e.rows}).size();
    s.note(path + "/bytes/" + std::to_string(first) + " says " +
           std::to_string(bytes.value[first]) + ", ignored: the byte is " +
           std::to_string(s.model[e.offset + first]) + ", from " + path +
           (first <= length ? std::string("/text")
                            : "/after_zero/" + std::to_string(first - length - 1)) +
           more_text(differing));
}

void check_record_bytes(const setter& s, int k, int st, const byte_list& bytes) {
    const std::string stop = pointer::stop_pointer(k, st);
    const std::size_t record =
        L::voice_record_offset(static_cast<std::size_t>(k), static_cast<std::size_t>(st));
    std::size_t first = 0;
    std::size_t differing = 0;
    if (!compare_bytes(bytes, s.model.data() + record, L::voice_record_size, first, differing)) {
        s.note(stop + "/record_bytes is not an array of the record's " +
               std::to_string(L::voice_record_size) + " bytes, ignored: they come from " + stop +
               "/voice");
        return;
    }
    if (differing == 0) {
        return;
    }
    // The member that holds the byte, in the view the record is read in.
    const voice_view view = stop_view(s.model, k, st);
    std::string source = stop + "/voice";
    for (const catalogue_entry& e : L::voice_entries) {
        if (in_view(e, view) && e.offset <= first && first < e.end()) {
            const std::size_t i = (first - e.offset) / e.element_size;
            source = std::string(model_pointer(&e, k, st, i).view());
            break;
        }
    }
    s.note(stop + "/record_bytes/" + std::to_string(first) + " says " +
           std::to_string(bytes.value[first]) + ", ignored: the byte is " +
           std::to_string(s.model[record + first]) + ", from " + source + more_text(differing));
}

void set_scope_flag(const setter& s, const target& t, bool on) {
    const std::size_t at = L::scope_bits.element_offset(t.flag->byte);
    const auto bit = static_cast<std::uint8_t>(1U << t.flag->bit);
    s.model[at] = static_cast<std::uint8_t>(on ? s.model[at] | bit : s.model[at] & ~bit);
}

void set_scope_unnamed(const setter& s, const target& t, std::int64_t v) {
    const std::uint8_t mask = pointer::scope_flag_mask(t.index[0]);
    const std::string path = pointer_text(t);
    if (v < 0 || v > 255 || (v & mask) != 0) {
        s.refuse(path + ": " + std::to_string(v) +
                 " is not a byte of the bits that carry no flag (their mask is " +
                 std::to_string(static_cast<unsigned>(~mask & 0xff)) + ")");
        return;
    }
    const std::size_t at = L::scope_bits.element_offset(t.index[0]);
    s.model[at] = static_cast<std::uint8_t>((s.model[at] & mask) | v);
}

voice_view stop_view(const model_image& model, int k, int st) {
    return view_of_kind(voice_element_value(model, L::entry_of<L::voice::voice_kind>(), k, st));
}

} // namespace organdump::edit
