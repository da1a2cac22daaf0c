/*
 * Stores values given as text, JSON numbers or labels into a model's byte image, and checks the
 * members that merely repeat stored bytes. The setters turn their input into a number or bytes,
 * test it, and write to the image only once the tests have passed; a failed test is reported
 * through the setter and leaves the field as it was. The checks compare against the image as it
 * stands at the call, so a source has to be stored before what is derived from it is checked.
 * Refusals, disagreements and notes gather in a sink, which orders them by key and decides which
 * of them the caller sees.
 */
#include "edit/store.hpp"

#include "model/decode.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"
#include "model/pointer.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "output/digits.hpp"
#include "output/text_policy.hpp"

#include <algorithm>
#include <charconv>
#include <string>

namespace organdump::edit {
namespace {

namespace L = layout;
namespace P = json_pointer;
using pointer::target;
using pointer::target_kind;

// The blanks around a value are no part of it (the floor's one rule).
std::string_view trimmed(std::string_view s) {
    return out::trim_blanks(s);
}

// Folds a to z alone, whatever the locale; other bytes, those above 127 included, come back
// unchanged and so match only themselves.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

std::string upper_text(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = upper(c);
    }
    return out;
}

// The value of a label of the entry's table: as the export writes it,
// without the blanks around it, or in another case when that names one
// label alone. ambiguous tells a text that names more than one label in
// another case.
bool label_value(const catalogue_entry& e, std::string_view text, std::int64_t& out,
                 bool& ambiguous) {
    // On a false return out may still hold the value of some ambiguous match, so callers have to
    // go by the result and not by out.
    ambiguous = false;
    if (e.labels == nullptr) {
        return false;
    }
    const std::string_view given = trimmed(text);
    // The first pass compares the text untouched, blanks included, so that two labels differing
    // only in their blanks stay apart when given exactly. The second drops the blanks on both
    // sides but keeps the case; the first entry that matches wins.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < e.labels->count; ++i) {
            const std::string_view label = e.labels->entries[i].text;
            if (pass == 0 ? label == text : trimmed(label) == given) {
                out = e.labels->entries[i].value;
                return true;
            }
        }
    }
    // Reached only when no label matches in its own case. With a table of "Solo" and "SOLO", the
    // text "SOLO" was settled above, while "solo" counts two here and is ambiguous. Entries are
    // counted, not distinct texts.
    int found = 0;
    for (int i = 0; i < e.labels->count; ++i) {
        if (same_letters(trimmed(e.labels->entries[i].text), given)) {
            out = e.labels->entries[i].value;
            ++found;
        }
    }
    ambiguous = found > 1;
    return found == 1;
}

// Why a text is no label of the entry's table: the labels it names in
// another case, the nearest labels, or (when none is near) the table.
std::string no_label_text(const catalogue_entry& e, std::string_view text, bool ambiguous) {
    const std::string_view given = trimmed(text);
    std::vector<std::string> labels;
    for (int i = 0; i < e.labels->count; ++i) {
        labels.emplace_back(trimmed(e.labels->entries[i].text));
    }
    if (ambiguous) {
        std::string out = " names more than one label in another case:";
        for (const std::string& l : labels) {
            out += same_letters(l, given) ? " " + quoted(l) : std::string();
        }
        return out;
    }
    // Nearest in the labels' own case: the text upper-cased, as most
    // labels are written.
    std::vector<std::string> upper_labels;
    for (const std::string& l : labels) {
        upper_labels.push_back(upper_text(l));
    }
    // Both sides are upper-cased so that a difference in case does not count as distance; the loop
    // below turns each hit back into the label as the table spells it.
    const std::vector<std::string> near = pointer::nearest(upper_text(given), upper_labels);
    if (near.empty()) {
        return " is no label of the field; its table holds " + table_text(*e.labels);
    }
    std::vector<std::string> shown_near;
    for (const std::string& n : near) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (upper_labels[i] == n) {
                shown_near.push_back(labels[i]);
                break;
            }
        }
    }
    return " is no label of the field; " + pointer::did_you_mean(shown_near);
}

// A derived member that disagrees with its source: refused, or with
// --force a note, the source taken.
void derived_disagrees(const setter& s, const std::string& said, const std::string& source) {
    if (s.force) {
        s.note(said + ", ignored: " + source);
    } else {
        s.disagree(said + ", but " + source + "; --force takes the source");
    }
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
        // Both digits have to be there and be hexadecimal: from_chars stops at the first character
        // it cannot use, so for \x4g the end pointer falls one short and the text is rejected.
        // \x00 passes here and gives a zero byte, which set_text then refuses.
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
    // first is written only when a difference is found, so it means something only if the result
    // is true and differing is above zero.
    if (!given.array || given.count != n || n > byte_list::capacity) {
        return false;
    }
    differing = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // A negative element marks one that is no byte; the whole list then counts as malformed
        // rather than as differing at that place.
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

// differing includes the byte the message has already named, hence the subtraction: 3 gives "(and
// 2 more bytes differ)" and 1 gives nothing. It is meant for counts of at least 1.
std::string more_text(std::size_t differing) {
    return differing == 1   ? std::string()
           : differing == 2 ? std::string(" (and 1 more byte differs)")
                            : " (and " + std::to_string(differing - 1) + " more bytes differ)";
}

} // namespace

// Forgets the findings whose key lies in the half-open range from first up to, but not including,
// last. Despite its name, the predicate is true for the items inside the range, which are the ones
// erased; the rest keep their order.
void finding_sink::drop(finding_key first, finding_key last) {
    const auto outside = [&](const item& i) { return i.key >= first && i.key < last; };
    refusals.erase(std::remove_if(refusals.begin(), refusals.end(), outside), refusals.end());
    notes.erase(std::remove_if(notes.begin(), notes.end(), outside), notes.end());
    disagreements.erase(std::remove_if(disagreements.begin(), disagreements.end(), outside),
                        disagreements.end());
}

void finding_sink::finish(findings& f) {
    const auto by_key = [](const item& a, const item& b) { return a.key < b.key; };
    // Disagreements count only when nothing was refused outright; next to a refusal they are
    // discarded. A value that was refused never reached the image, so members derived from it
    // could disagree merely as a consequence.
    if (refusals.empty()) {
        refusals = std::move(disagreements);
    }
    disagreements.clear();
    // The sort is stable so that findings sharing a key stay in the order they were reported. The
    // texts are then moved behind whatever f already holds, and the sink ends empty, ready for
    // another round.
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
    return out::read_number(s, out);
}

// Gives value and label pairs in table order, such as "0 OFF, 1 ON".
std::string table_text(const label_table& t) {
    std::string out;
    for (int i = 0; i < t.count; ++i) {
        out += (i == 0 ? "" : ", ") + std::to_string(t.entries[i].value) + " " + t.entries[i].text;
    }
    return out;
}

// The quotes are added here; the text between them goes through the output policy for messages, as
// it may hold anything the user typed.
std::string quoted(std::string_view s) {
    std::string out(1, '"');
    out::append_text(out, s, out::text_context::message);
    out.push_back('"');
    return out;
}

// The common end of the numeric paths: text, integer and label all arrive here, so the range and
// table rules live in one place.
void set_number(const setter& s, const target& t, std::int64_t v) {
    const catalogue_entry& e = *t.entry;
    const L::value_type_facts& facts = L::facts_of(e.type);
    // The type's range holds even under force or import, because a value outside it cannot be
    // represented in the element.
    if (v < facts.least || v > facts.greatest) {
        s.refuse(pointer_text(t) + ": " + std::to_string(v) + " is outside " +
                 pointer::type_words(e.type) + " (" + std::to_string(facts.least) + " to " +
                 std::to_string(facts.greatest) + ")");
        return;
    }
    // An import may carry values the tables do not name, and force asks for them, so both skip
    // these tests. Otherwise an unused byte may be given only the value it already has, which lets
    // an unchanged one pass.
    if (!s.import && !s.force) {
        problem_kind kind{};
        if (e.kind == entry_kind::unused && v != pointer::element_value(s.model, t)) {
            s.refuse(pointer_text(t) + ": a byte that no field interprets; --force writes it");
            return;
        }
        // element_problem fills kind when it returns true, and kind picks the message; the table
        // is read only for the outside_table case.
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
    // Numbers are tried before labels, so a label that itself reads as a number is taken as that
    // value and not looked up.
    if (parse_number(text, v)) {
        set_number(s, t, v);
        return;
    }
    bool ambiguous = false;
    if (label_value(*t.entry, text, v, ambiguous)) {
        set_number(s, t, v);
        return;
    }
    const std::string path = pointer_text(t);
    if (t.entry->labels != nullptr) {
        s.refuse(path + ": " + quoted(text) + no_label_text(*t.entry, text, ambiguous));
    } else {
        s.refuse(path + ": " + quoted(text) +
                 " is not a number (decimal, or hexadecimal after 0x, with an optional sign)");
    }
}

void set_integer(const setter& s, const target& t, const json_number& v) {
    // The unsigned bits are tested before the conversion to a signed number, since a value above
    // the int64 range has no counterpart there. Negative numbers go on to set_number, whose range
    // test handles them.
    if (!v.negative && v.bits > 0xffffffffu) {
        s.refuse(pointer_text(t) + ": " + std::to_string(v.bits) + " is outside " +
                 pointer::type_words(t.entry->type));
        return;
    }
    set_number(s, t, v.as_int64());
}

void set_from_label(const setter& s, const target& t, const given_label& label) {
    const std::string path = pointer_text(t) + P::join(doc::label.key);
    // Null is refused too: it says that the value has no label, which does not tell which value to
    // store.
    if (label.kind != given_label::form::string) {
        s.refuse(path + ": expected a label of the field, not " +
                 (label.kind == given_label::form::null
                      ? std::string("null")
                      : out::shown_text_of(label.text, out::text_context::message)) +
                 " (give the value for a number the table does not hold)");
        return;
    }
    std::int64_t v = 0;
    bool ambiguous = false;
    if (label_value(*t.entry, label.text, v, ambiguous)) {
        set_number(s, t, v);
        return;
    }
    s.refuse(path + ": " + quoted(label.text) + no_label_text(*t.entry, label.text, ambiguous));
}

void check_label(const setter& s, const target& t, std::int64_t n, const given_label& label) {
    // A null pointer here means the table has no label for n. Such a value agrees only with a JSON
    // null.
    const char* actual = entry_label(*t.entry, n);
    std::int64_t named = 0;
    bool ambiguous = false;
    const bool same =
        label.kind == given_label::form::string
            ? actual != nullptr &&
                  (label.text == actual ||
                   (label_value(*t.entry, label.text, named, ambiguous) && named == n))
            : label.kind == given_label::form::null && actual == nullptr;
    if (same) {
        return;
    }
    derived_disagrees(
        s,
        pointer_text(t) + P::join(doc::label.key) + " says " +
            (label.kind == given_label::form::null
                 ? std::string("null")
                 : out::shown_text_of(label.text, out::text_context::message)),
        "the value " + std::to_string(n) +
            (actual != nullptr ? std::string(" is ") + actual : std::string(" has no label")));
}

void set_text(const setter& s, const target& t, std::string_view text,
              const byte_list* after_zero) {
    const catalogue_entry& e = *t.entry;
    target field_target = t; // the field's own pointer, also for an after_zero target
    field_target.kind = target_kind::text;
    const std::string path = pointer_text(field_target);
    std::string bytes;
    // Lengths below are counted in decoded bytes, so \x41 takes one byte of the field and not
    // four.
    if (!unescape(text, bytes)) {
        s.refuse(path + ": " + quoted(text) +
                 " has a backslash that starts no escape (\\xHH for a byte, \\\\ for a backslash)");
        return;
    }
    const std::size_t width = e.rows;
    // A zero inside the text would end it early when the field is read back, so it is refused
    // whatever the flags; so is a text longer than the field.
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
    // The new field is built aside and copied at the end, so a refusal over after_zero leaves the
    // image untouched. It starts as zeros: with after_zero absent or null, the terminator and
    // everything behind it are written as zero, and old bytes there do not survive.
    std::array<std::uint8_t, 64> field{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        field[i] = static_cast<std::uint8_t>(bytes[i]);
    }
    if (after_zero != nullptr && !after_zero->null) {
        // In a field of 16 bytes, a text of 5 takes bytes 0 to 4 and its zero byte 5, which leaves
        // 10 behind it: element 0 of after_zero lands on byte 6 and element 9 on byte 15. A text
        // that fills the field leaves none, so only null or an empty array fits.
        const std::size_t behind = bytes.size() < width ? width - bytes.size() - 1 : 0;
        if (!after_zero->array || after_zero->count != behind) {
            s.refuse(path + P::join(doc::after_zero.key) + ": expected null or an array of the " +
                     std::to_string(behind) + " bytes behind the text's zero");
            return;
        }
        for (std::size_t i = 0; i < behind; ++i) {
            if (after_zero->value[i] < 0) {
                s.refuse(path + P::join(doc::after_zero.key, i) + ": expected a byte (0 to 255)");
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
    // The position counts from the zero of the text now in the model, so a new text has to be
    // stored before this call. With 16 bytes and a text of 5, index 2 writes byte 8 of the field,
    // and indexes from 10 up are refused.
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

// Compares the bytes member with the field as stored, so the text and its after_zero have to be in
// the image already.
void check_text_bytes(const setter& s, const target& t, const byte_list& bytes) {
    const catalogue_entry& e = *t.entry;
    const std::string path = pointer_text(t);
    std::size_t first = 0;
    std::size_t differing = 0;
    if (!compare_bytes(bytes, s.model.data() + e.offset, e.rows, first, differing)) {
        derived_disagrees(s,
                          path + P::join(doc::bytes.key) + " is not an array of the field's " +
                              std::to_string(e.rows) + " bytes",
                          "they come from " + path + P::join(doc::text.key) + " and " + path +
                              P::join(doc::after_zero.key));
        return;
    }
    if (differing == 0) {
        return;
    }
    const std::size_t length = model_text(s.model, L::text_field{e.offset, e.rows}).size();
    derived_disagrees(
        s, path + P::join(doc::bytes.key, first) + " says " + std::to_string(bytes.value[first]),
        "the byte is " + std::to_string(s.model[e.offset + first]) + ", from " + path +
            (first <= length ? P::join(doc::text.key)
                             : P::join(doc::after_zero.key, first - length - 1)) +
            more_text(differing));
}

void check_record_bytes(const setter& s, int k, int st, const byte_list& bytes) {
    const std::string stop = pointer::stop_pointer(k, st);
    const std::size_t record =
        L::voice_record_offset(static_cast<std::size_t>(k), static_cast<std::size_t>(st));
    std::size_t first = 0;
    std::size_t differing = 0;
    if (!compare_bytes(bytes, s.model.data() + record, L::voice_record_size, first, differing)) {
        derived_disagrees(s,
                          stop + P::join(doc::record_bytes.key) +
                              " is not an array of the record's " +
                              std::to_string(L::voice_record_size) + " bytes",
                          "they come from " + stop + P::join(doc::voice.key));
        return;
    }
    if (differing == 0) {
        return;
    }
    // The member that holds the byte, in the view the record is read in.
    const voice_view view = stop_view(s.model, k, st);
    std::string source = stop + P::join(doc::voice.key);
    for (const catalogue_entry& e : L::voice_entries) {
        if (in_view(e, view) && e.offset <= first && first < e.end()) {
            // Entry offsets count from the start of the record, as first does. For an entry at
            // offset 10 with elements of 2 bytes, byte 13 belongs to element 1. If no entry covers
            // the byte, source stays the voice as a whole.
            const std::size_t i = (first - e.offset) / e.element_size;
            source = std::string(model_pointer(&e, k, st, i).view());
            break;
        }
    }
    derived_disagrees(s,
                      stop + P::join(doc::record_bytes.key, first) + " says " +
                          std::to_string(bytes.value[first]),
                      "the byte is " + std::to_string(s.model[record + first]) + ", from " +
                          source + more_text(differing));
}

// Changes one bit and keeps the seven others of the byte, so flags can be set in turn and in any
// order.
void set_scope_flag(const setter& s, const target& t, bool on) {
    const std::size_t at = L::scope_bits.element_offset(t.flag->byte);
    const auto bit = static_cast<std::uint8_t>(1U << t.flag->bit);
    s.model[at] = static_cast<std::uint8_t>(on ? s.model[at] | bit : s.model[at] & ~bit);
}

void set_scope_unnamed(const setter& s, const target& t, std::int64_t v) {
    const std::uint8_t mask = pointer::scope_flag_mask(t.index[0]);
    const std::string path = pointer_text(t);
    // mask holds the bits that have a flag of their own, and v may set none of them. With a mask
    // of 15, 48 is accepted and 49 refused, the message giving 240 as the mask of the free bits.
    if (v < 0 || v > 255 || (v & mask) != 0) {
        s.refuse(path + ": " + std::to_string(v) +
                 " is not a byte of the bits that carry no flag (their mask is " +
                 std::to_string(static_cast<unsigned>(~mask & 0xff)) + ")");
        return;
    }
    const std::size_t at = L::scope_bits.element_offset(t.index[0]);
    // The flag bits are kept and the others replaced as a group: with a mask of 15, a byte of 165
    // given 48 becomes 53. Flags and unnamed bits can therefore be stored in either order.
    s.model[at] = static_cast<std::uint8_t>((s.model[at] & mask) | v);
}

// Makes the file-local rule available to other callers. Under force it notes the mismatch instead
// of refusing it.
void refuse_disagreement(const setter& s, const std::string& said, const std::string& source) {
    derived_disagrees(s, said, source);
}

// Takes only lower-case true and false, with blanks around them allowed. For other text the result
// is false and on is false as well, so the result has to be looked at first.
bool flag_value(std::string_view text, bool& on) {
    text = trimmed(text);
    on = text == "true";
    return on || text == "false";
}

std::string member_pointer(std::string_view base, std::string_view name) {
    std::string out(base);
    P::append_token(out, name);
    return out;
}

std::string unknown_member_text(const std::string& at, const std::vector<std::string>& known) {
    // With a list of known names, only the last token is compared with them, and the base is put
    // back so that each suggestion is a full pointer. Without one, the resolver's own account of
    // the unknown pointer is used.
    if (!known.empty()) {
        const std::size_t slash = at.rfind('/');
        const std::string base = at.substr(0, slash + 1);
        std::vector<std::string> near = pointer::nearest(at.substr(slash + 1), known);
        for (std::string& n : near) {
            n = base + n;
        }
        const std::string mean = pointer::did_you_mean(near);
        return "no member " + out::shown_text_of(at, out::text_context::message) +
               (mean.empty() ? std::string() : "; " + mean);
    }
    const pointer::resolution r = pointer::resolve(at);
    if (r.state == pointer::status::unknown) {
        return r.problem;
    }
    return "no member " + out::shown_text_of(at, out::text_context::message);
}

void refuse_unknown_members(const setter& s, std::vector<std::string>& names,
                            const std::string& base, const std::vector<std::string>& known) {
    // Sorts the caller's list in place and drops repeats, so a name collected twice is refused
    // once and the messages do not depend on the order of the document.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names) {
        s.refuse(unknown_member_text(member_pointer(base, name), known));
    }
}

void refuse_voice_strays(const setter& s, std::vector<std::string>& names, int k, int st,
                         voice_view view) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const std::string voice = pointer::stop_pointer(k, st) + P::join(doc::voice.key);
    const bool pm = view == voice_view::pm;
    for (const std::string& name : names) {
        // The search covers the entries of both views, so names must hold only members that the
        // current view did not take; one of its own would be reported as belonging to the other
        // view.
        const bool other_view =
            std::any_of(L::voice_entries.begin(), L::voice_entries.end(),
                        [&](const catalogue_entry& e) { return name == e.name; });
        if (!other_view) {
            s.refuse(unknown_member_text(member_pointer(voice, name), {}));
            continue;
        }
        s.refuse(
            member_pointer(voice, name) + ": a member of " +
            (pm ? "an orchestra voice" : "a PM voice") + ", but the voice's members are those of " +
            (pm ? "a PM voice (it has a signature)" : "an orchestra voice (it has no signature)"));
    }
}

void take_tail(const setter& s, const given_tail& g, std::string& tail) {
    // Cleared first, so each path that returns without bytes leaves an empty tail and not one from
    // an earlier call.
    tail.clear();
    const std::string at = P::join(doc::model.key, doc::after_model.key);
    // A value of the wrong shape is refused even under force, since it gives no bytes to write.
    // When one element is at fault, the message points at that element.
    if (g.after == given_tail::form::other) {
        s.refuse(g.bad_index ? at + P::join(g.bad_element) + ": expected a byte (0 to 255)"
                             : at + ": expected an array of the bytes after the model, or null");
        return;
    }
    const std::string count = P::join(doc::model.key, doc::bytes_after_model.key) + " says " +
                              out::shown_text_of(g.count_json, out::text_context::message);
    if (g.after == given_tail::form::bytes) {
        if (g.bytes.size() > tail_limit) {
            s.refuse(at + ": " + std::to_string(g.bytes.size()) + " bytes; at most " +
                     std::to_string(tail_limit) + " are written after a model");
            return;
        }
        // The bytes themselves are the source and the count is derived from them. A mismatch is
        // reported, but the tail is still filled, so that force can go on with it.
        if (g.have_count &&
            (!g.count_integer || g.count != static_cast<std::int64_t>(g.bytes.size()))) {
            derived_disagrees(s, count, at + " holds " + std::to_string(g.bytes.size()) + " bytes");
        }
        tail = g.bytes;
        return;
    }
    // No bytes, and a count that is absent or zero, agree with each other: the tail is empty and
    // nothing is reported.
    if (!g.have_count || (g.count_integer && g.count == 0)) {
        return;
    }
    // A positive count without the bytes means data the document does not hold. Force accepts the
    // loss and leaves a note; otherwise it is a disagreement.
    if (g.count_integer && g.count > 0) {
        const std::string what = "the document does not carry the " + std::to_string(g.count) +
                                 " bytes after the model (" + at +
                                 (g.after == given_tail::form::null ? " is null)" : " is missing)");
        if (s.force) {
            s.note(what + "; the model is written without them");
        } else {
            s.disagree(what + "; --force writes the model without them");
        }
        return;
    }
    // What is left is a count that is negative or no integer, with no bytes given.
    derived_disagrees(s, count, "the document holds no bytes after the model");
}

// The view follows from the kind stored in the image at the moment of the call. Storing another
// kind can change it, so a view fetched earlier must not be kept across such a store.
voice_view stop_view(const model_image& model, int k, int st) {
    return view_of_kind(voice_element_value(model, L::entry_of<L::voice::voice_kind>(), k, st));
}

} // namespace organdump::edit
