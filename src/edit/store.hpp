// The checked stores of organdump-edit, shared by the assignments and the
// two readings of a document (apply.cpp, import_stream.cpp): each value is
// checked against its field before it is stored through the pointer
// resolver's target, and what is wrong is said as a refusal or a note.
#pragma once

#include "edit/apply.hpp"
#include "edit/json_cursor.hpp"
#include "model/catalogue.hpp"
#include "model/document.hpp"
#include "model/load.hpp"
#include "model/pointer_resolve.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::edit {

// The place of a finding in the order an import says them: the order in
// which a whole parse visits the document's members, in the catalogue's
// order (import_stream.cpp makes the keys; an assignment leaves them 0).
using finding_key = std::uint64_t;

// The findings being made, each with its key.
struct finding_sink {
    struct item {
        finding_key key;
        std::string text;
    };
    std::vector<item> refusals;
    std::vector<item> notes;
    // Derived members that disagree with their source: refusals, said only
    // when nothing else is refused (a source refused makes them noise).
    std::vector<item> disagreements;
    finding_key key = 0; // the key of what is said now

    // Whether anything is refused.
    bool refused() const { return !refusals.empty() || !disagreements.empty(); }

    // Forgets the findings whose keys lie in [first, last).
    void drop(finding_key first, finding_key last);
    // Appends the findings, in the order of their keys (in the order made,
    // among equal keys), to f: the disagreements as refusals when there is
    // no other.
    void finish(findings& f);
};

// How values are taken: an assignment checks what --force allows; an
// import takes every value the model can hold (export then import gives
// every model back) and checks the derived members it is given: one that
// disagrees with its source is refused, or with force (--force) a note,
// the source taken.
struct setter {
    model_image& model;
    bool force;
    bool import;
    finding_sink& out;

    void refuse(std::string text) const { out.refusals.push_back({out.key, std::move(text)}); }
    void note(std::string text) const { out.notes.push_back({out.key, std::move(text)}); }
    void disagree(std::string text) const {
        out.disagreements.push_back({out.key, std::move(text)});
    }
};

// Bytes as a document gives them: an after_zero array, a text's bytes, a
// voice record's bytes.
struct byte_list {
    static constexpr std::size_t capacity = 192;
    bool null = false;     // the member is null
    bool array = false;    // the member is an array
    std::size_t count = 0; // its elements
    // The first elements: 0 to 255, or -1 for a value that is no byte.
    std::array<std::int16_t, capacity> value{};

    void add(bool integer, std::int64_t v) {
        if (count < capacity) {
            value[count] = static_cast<std::int16_t>(integer && v >= 0 && v <= 255 ? v : -1);
        }
        ++count;
    }
};

// A derived label as a document gives it: a string, null, or another value
// (text is then its JSON).
struct given_label {
    enum class form : std::uint8_t { string, null, other };
    form kind = form::null;
    std::string text;
};

// A number as an assignment writes it: an optional sign, then decimal
// digits or 0x and hexadecimal digits, with blanks (spaces, tabs) around
// it. Blanks around a label or a flag value are taken off alike.
bool parse_number(std::string_view s, std::int64_t& out);
// true or false, with blanks around it.
bool flag_value(std::string_view text, bool& on);
// "0 ORIG, 1 -A, 2 +A": a label table as the messages list it.
std::string table_text(const label_table& t);
// An untrusted text in double quotes, in the text policy's message form.
std::string quoted(std::string_view s);

// One element of target t (kind element).
void set_number(const setter& s, const pointer::target& t, std::int64_t v);
// From an assignment's text or a label string: a number, or a label (as
// the export writes it, without the blanks around it, or in another case
// when that names one label alone; a text that is none is refused with the
// nearest labels).
void set_from_text(const setter& s, const pointer::target& t, std::string_view text);
// From the label member of a labelled value given without its value.
void set_from_label(const setter& s, const pointer::target& t, const given_label& label);
// From a JSON integer (one too large for 32 bits is refused, named by its
// digits).
void set_integer(const setter& s, const pointer::target& t, const json_number& v);
// The refusal (or with force the note) of a labelled value's label that is
// not the label of n.
void check_label(const setter& s, const pointer::target& t, std::int64_t n,
                 const given_label& label);

// A text field's text in the export's text form: the bytes up to the
// zero, then zero bytes (after_zero nullptr or null), or the after_zero
// bytes.
void set_text(const setter& s, const pointer::target& t, std::string_view text,
              const byte_list* after_zero);
// One byte behind a text's zero (target after_zero, index_count 1), from
// an assignment's number; the text stays as it is.
void set_after_zero_byte(const setter& s, const pointer::target& t, std::string_view value);
// The refusal (or note) of a text field's bytes member that is not the
// field's bytes.
void check_text_bytes(const setter& s, const pointer::target& t, const byte_list& bytes);
// The refusal (or note) of a stop's record_bytes member that is not its
// record.
void check_record_bytes(const setter& s, int k, int st, const byte_list& bytes);

void set_scope_flag(const setter& s, const pointer::target& t, bool on);
void set_scope_unnamed(const setter& s, const pointer::target& t, std::int64_t v);

// The fixed members' keys of an object of the export document, in the
// document's order (its entries are the catalogue's).
template <std::size_t N>
constexpr std::array<std::string_view, N> keys_of(const doc::node& object) {
    std::array<std::string_view, N> out{};
    std::size_t n = 0;
    for (const doc::member* m : object.members) {
        if (!m->key.empty()) {
            out[n++] = m->key;
        }
    }
    return out;
}
// The members an export writes besides the catalogue's fields, by the
// object they stand in: derived ones, read over, and the source members
// the readers take by name.
inline constexpr auto document_members = keys_of<doc::fixed_count(doc::whole)>(doc::whole);
inline constexpr auto model_members = keys_of<doc::fixed_count(doc::model.value)>(doc::model.value);
inline constexpr auto section_members = keys_of<doc::fixed_count(doc::section)>(doc::section);
inline constexpr auto stop_members = keys_of<doc::fixed_count(doc::stop)>(doc::stop);
template <std::size_t N>
bool is_one_of(const std::array<std::string_view, N>& names, std::string_view name) {
    for (const std::string_view n : names) {
        if (n == name) {
            return true;
        }
    }
    return false;
}
inline bool is_section_member(std::string_view name) {
    return is_one_of(section_members, name);
}
inline bool is_stop_member(std::string_view name) {
    return is_one_of(stop_members, name);
}

// The most bytes after the model that organdump-edit writes back: as many
// as it reads after a model it edits.
inline constexpr std::size_t tail_limit = model_tail_limit;

// The bytes after the model as /model gives them, read: after_model (null:
// not carried; absent: none given) and bytes_after_model.
struct given_tail {
    enum class form : std::uint8_t { absent, null, bytes, other };
    form after = form::absent;
    std::string bytes;           // form bytes: every byte
    std::size_t bad_element = 0; // form other with bad_index: the first element that is no byte
    bool bad_index = false;      // an array holding an element that is no byte
    bool have_count = false;     // bytes_after_model given
    bool count_integer = false;  // as an integer
    std::int64_t count = 0;      // its value
    std::string count_json;      // its JSON, for a message
};
// Checks /model's bytes after the model and says what is wrong; the bytes
// to write after the model when they are taken.
void take_tail(const setter& s, const given_tail& given, std::string& tail);

// A derived member that disagrees with its source: refused (said only when
// nothing else is), or with force a note; said is what the member says,
// source what its source gives.
void refuse_disagreement(const setter& s, const std::string& said, const std::string& source);

// The JSON pointer of member name of the object at base (~ and / escaped).
std::string member_pointer(std::string_view base, std::string_view name);
// The refusal of a member no export has, at pointer at: with the nearest
// of the known names when they are given, else as the pointer resolver
// says it ("no field /globals/temperament_idz; did you mean
// /globals/temperament_idx?").
std::string unknown_member_text(const std::string& at, const std::vector<std::string>& known);
// Refuses the names (sorted and made unique first) of members of the
// object at base that no export has.
void refuse_unknown_members(const setter& s, std::vector<std::string>& names,
                            const std::string& base, const std::vector<std::string>& known = {});
// Refuses the names (sorted and made unique first) of the members of stop
// (k, st)'s voice that are no member of its view: a member of the other
// view, or of no voice.
void refuse_voice_strays(const setter& s, std::vector<std::string>& names, int k, int st,
                         voice_view view);

// The voice view a stop's record selects now.
voice_view stop_view(const model_image& model, int k, int st);

} // namespace organdump::edit
