/*
 * Changes an organ model image from text, either by PATH=VALUE assignments or by a whole JSON
 * document, and computes the values a document derives from the model. An assignment is cut at its
 * first =, its path is resolved to a target, and its value goes through a setter that carries the
 * model and the sink for refusals and notes. A file of assignments is split into lines, resolved
 * and applied, in that order, and its lines are views into the caller's text, which must outlive
 * them. Derived values are not stored from what is given: they are recomputed from the model and
 * compared with it.
 */
#include "edit/apply.hpp"

#include "edit/import_stream.hpp"
#include "edit/json_cursor.hpp"
#include "edit/json_values.hpp"
#include "edit/store.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"
#include "model/load.hpp"
#include "model/pointer_resolve.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "output/text_policy.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace organdump::edit {
namespace {

namespace L = layout;
namespace P = json_pointer;
using pointer::target;
using pointer::target_kind;

// A JSON value as a message shows it: its JSON, in the text policy's
// message form.
std::string shown_json(const json_value& v) {
    return out::shown_text_of(json_text(v), out::text_context::message);
}

// The kind travels beside the text, so the string "null" and the JSON null stay different labels.
// A string gives its own characters, without quotes or JSON escapes; any other value gives its
// JSON.
given_label label_of(const json_value& v) {
    given_label l;
    l.kind = v.kind == json_token::string ? given_label::form::string
             : v.kind == json_token::null ? given_label::form::null
                                          : given_label::form::other;
    l.text = v.kind == json_token::string ? v.text : json_text(v);
    return l;
}

} // namespace

// Refuses nothing itself: an element that is no integer is added as invalid with 0 in its place,
// so the later elements keep their positions. [7,"x",9] adds (true, 7), (false, 0), (true, 9). A
// value that is neither null nor an array leaves both flags false and adds no elements.
byte_list bytes_of(const json_value& v) {
    byte_list b;
    b.null = v.kind == json_token::null;
    b.array = v.kind == json_token::array;
    if (b.array) {
        for (const json_value& e : v.elements) {
            b.add(e.is_integer(), e.is_integer() ? e.number.as_int64() : 0);
        }
    }
    return b;
}

// The forms are tried from plain to composed: an integer suits every entry, while a string or an
// object is taken only where the entry has labels. An object with an integer value calls back into
// this function with that integer, which the first branch takes, so the recursion is one level
// deep.
void set_from_json(const setter& s, const target& t, const json_value& v) {
    const std::string_view what = "a number";
    if (v.is_integer()) {
        set_integer(s, t, v.number);
        return;
    }
    if (v.kind == json_token::string && t.entry->labels != nullptr) {
        set_from_text(s, t, v.text);
        return;
    }
    if (v.kind == json_token::object && t.entry->labels != nullptr) {
        const json_value* value = find_member(v, doc::value.key);
        const json_value* label = find_member(v, doc::label.key);
        if (value == nullptr && label != nullptr) {
            // The label alone sets the value.
            set_from_label(s, t, label_of(*label));
        } else if (value == nullptr || !value->is_integer()) {
            // A value member that is present but no integer is refused even when a label stands
            // beside it; the label does not step in for it.
            s.refuse(pointer_text(t) + P::join(doc::value.key) + ": expected " + std::string(what));
        } else {
            // The number decides and is set first; the label is then only checked against it. With
            // {"value":3,"label":"x"} the element is set from 3, and x is compared with the label
            // that belongs to 3.
            set_from_json(s, t, *value);
            if (label != nullptr) {
                check_label(s, t, value->number.as_int64(), label_of(*label));
            }
        }
        // Runs whichever branch was taken above, so an object with a bad value and an unknown
        // member has both reported in one pass.
        std::vector<std::string> others;
        for (const std::string& name : v.names) {
            if (doc::find(doc::labelled_value, name) == nullptr) {
                others.push_back(name);
            }
        }
        refuse_unknown_members(s, others, pointer_text(t));
        return;
    }
    s.refuse(pointer_text(t) + ": expected " + std::string(what) +
             (t.entry->labels != nullptr ? " or a label" : "") + ", not " + shown_json(v));
}

// Sets each element of an array field from nested JSON. The outer length is checked before
// anything is set, so a wrong number of rows changes nothing. A row of the wrong length is refused
// alone and the others are still set: for two rows of three, [[1,2,3],[4,5]] sets row 0 and
// refuses row 1.
void set_whole(const setter& s, const target& t, const json_value& v) {
    const catalogue_entry& e = *t.entry;
    const std::size_t rows = pointer::element_rows(e);
    const std::size_t cols = pointer::element_cols(e);
    if (v.kind != json_token::array || v.elements.size() != rows) {
        s.refuse(pointer_text(t) + ": expected an array of " + std::to_string(rows) +
                 (cols > 1 ? " rows" : " values"));
        return;
    }
    // The copy keeps the section, the stop and the entry of t; only the kind and the indices
    // change from element to element, so a refusal made further down can point at the exact
    // element.
    target one = t;
    one.kind = target_kind::element;
    for (std::size_t i = 0; i < rows; ++i) {
        one.index[0] = i;
        const json_value& row = v.elements[i];
        // A field with one column is written flat, [1,2,3], not as rows of one value, so the
        // element of the outer array is itself the value.
        if (cols == 1) {
            set_from_json(s, one, row);
            continue;
        }
        if (row.kind != json_token::array || row.elements.size() != cols) {
            s.refuse(pointer_text(t) + P::join(i) + ": expected an array of " +
                     std::to_string(cols) + " values");
            continue;
        }
        for (std::size_t j = 0; j < cols; ++j) {
            one.index[1] = j;
            set_from_json(s, one, row.elements[j]);
        }
    }
}

namespace {

// The view's member in the document's description.
const doc::member& view_member(derived_view v) {
    // The switch has no default and names each view; decoded leaves it by break, which gives the
    // function a return on every path. A view added to the enum needs its own case here, or it is
    // taken for decoded.
    switch (v) {
    case derived_view::version:
        return doc::header_version;
    case derived_view::keyboard:
        return doc::keyboard;
    case derived_view::physical_keyboard:
        return doc::physical_keyboard;
    case derived_view::voice_class:
        return doc::stop_voice_class;
    case derived_view::view:
        return doc::view;
    case derived_view::decoded:
        break;
    }
    return doc::decoded;
}

} // namespace

const char* view_name(derived_view v) {
    // The result carries no length, so whoever reads it as a C string relies on a zero byte after
    // the key, which data() alone does not promise.
    return view_member(v).key.data();
}

namespace {

// One element as the export writes it: a number, or a labelled value.
json_value element_json(const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        return integer_value(v);
    }
    // A number without a label still gets the member, as null: {"value":9,"label":null}. The two
    // lists pair up by position, value first.
    const char* label = entry_label(e, v);
    return object_value({std::string(doc::value.key), std::string(doc::label.key)},
                        {integer_value(v), label != nullptr ? string_value(label) : null_value()});
}

// Section k's elements of the global arrays whose indices naming names
// (per_keyboard_entry, catalogue.hpp).
json_value keyboard_view(const model_image& model, std::size_t k, indices naming) {
    // The two lists grow together, one name and one value for each entry that passes the filter,
    // so the same position in both belongs to the same member. k is used as the row of every entry
    // without a range check; view_of_model makes that check for physical keyboards before it
    // calls.
    std::vector<std::string> names;
    std::vector<json_value> values;
    for (const catalogue_entry& e : L::global_entries) {
        if (!per_keyboard_entry(e, naming)) {
            continue;
        }
        names.emplace_back(e.name);
        if (e.cols == 1) {
            values.push_back(element_json(e, element_value(model, e, k)));
            continue;
        }
        std::vector<json_value> row;
        for (std::size_t j = 0; j < e.cols; ++j) {
            row.push_back(element_json(e, element_value(model, e, k, j)));
        }
        values.push_back(array_value(std::move(row)));
    }
    return object_value(std::move(names), std::move(values));
}

} // namespace

// Not every view uses all the arguments: the version ignores both k and st, and the two keyboard
// views ignore st. The three views of a stop share the return after the switch.
std::string view_pointer(derived_view v, int k, int st) {
    switch (v) {
    case derived_view::version:
        return P::join(doc::header.key, view_name(v));
    case derived_view::keyboard:
    case derived_view::physical_keyboard:
        return P::section(k) + P::join(view_name(v));
    case derived_view::voice_class:
    case derived_view::view:
    case derived_view::decoded:
        break;
    }
    return pointer::stop_pointer(k, st) + P::join(view_name(v));
}

// Names the source a derived value comes from, for the message of a disagreement. With an empty
// name a keyboard view is traced to the globals as a whole, and with a member's name to element k
// of that array. The views of a stop come from its voice, narrowed to voice_kind for the class and
// the reading.
std::string view_source(derived_view v, int k, int st, const std::string& name) {
    switch (v) {
    case derived_view::version:
        return P::join(doc::header.key, view_member(v).set_by);
    case derived_view::keyboard:
    case derived_view::physical_keyboard:
        return name.empty() ? P::join(doc::globals.key) : P::join(doc::globals.key, name, k);
    case derived_view::voice_class:
    case derived_view::view:
        return pointer::stop_pointer(k, st) +
               P::join(doc::voice.key, L::entry_of<L::voice::voice_kind>().name);
    case derived_view::decoded:
        break;
    }
    return pointer::stop_pointer(k, st) + P::join(doc::voice.key);
}

// Rebuilds a derived value from the model on each call, so it follows any change just made. The
// physical keyboard view is null for a section at or past phys_keyboard_count; the cast to an
// unsigned type makes a negative k fail that test too.
json_value view_of_model(const model_image& model, derived_view v, int k, int st) {
    if (v == derived_view::version) {
        return integer_value(model_version(model));
    }
    if (v == derived_view::keyboard) {
        return keyboard_view(model, static_cast<std::size_t>(k), indices::section);
    }
    if (v == derived_view::physical_keyboard) {
        return static_cast<std::size_t>(k) < L::phys_keyboard_count
                   ? keyboard_view(model, static_cast<std::size_t>(k), indices::keyboard)
                   : null_value();
    }
    const decoded_stop d = decode_stop(model, k, st);
    if (v == derived_view::voice_class) {
        return string_value(voice_class_key(d.kind));
    }
    if (v == derived_view::view) {
        const voice_view view = view_of(d.record);
        return string_value(doc::view_word(view));
    }
    return object_value({std::string(doc::program_numbers.key),
                         std::string(doc::note_range_from.key), std::string(doc::note_range_to.key),
                         std::string(doc::swl_range_from.key), std::string(doc::swl_range_to.key)},
                        {array_value({integer_value(d.program[0]), integer_value(d.program[1])}),
                         integer_value(d.note_range_from), integer_value(d.note_range_to),
                         integer_value(d.swl_range_from), integer_value(d.swl_range_to)});
}

namespace {

// A member's key, quoted, and its colon.
void append_key(std::string& out, std::string_view key) {
    out.push_back('"');
    out += key;
    out += "\":";
}

// The text counterpart of element_json, written straight into out without building a JSON tree;
// the two must describe the same value. The label goes through json_text, which escapes it, while
// the keys are written as they are and so must hold nothing that JSON escapes.
void append_element_text(std::string& out, const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        out += std::to_string(v);
        return;
    }
    const char* label = entry_label(e, v);
    out.push_back('{');
    append_key(out, doc::value.key);
    out += std::to_string(v);
    out.push_back(',');
    append_key(out, doc::label.key);
    out += label != nullptr ? json_text(string_value(label)) : std::string("null");
    out.push_back('}');
}

void append_keyboard_text(std::string& out, const model_image& model, std::size_t k,
                          indices naming) {
    // The separator doubles as the state of the object: it is { until a first member is written
    // and a comma from then on. If it is still { after the loop, no entry passed the filter and
    // the whole object is written as {}.
    char separator = '{';
    for (const catalogue_entry& e : L::global_entries) {
        if (!per_keyboard_entry(e, naming)) {
            continue;
        }
        out.push_back(separator);
        separator = ',';
        append_key(out, e.name);
        if (e.cols == 1) {
            append_element_text(out, e, element_value(model, e, k));
            continue;
        }
        for (std::size_t j = 0; j < e.cols; ++j) {
            // The opening bracket takes the place of the first comma, so three columns come out as
            // [a,b,c] with no test after the loop.
            out.push_back(j == 0 ? '[' : ',');
            append_element_text(out, e, element_value(model, e, k, j));
        }
        out.push_back(']');
    }
    out += separator == '{' ? "{}" : "}";
}

} // namespace

// Gives the same value as view_of_model, as text and mostly without a tree in between; only the
// version is built and then written. What out held before is dropped, so one string can serve many
// calls.
void view_text(std::string& out, const model_image& model, derived_view v, int k, int st) {
    out.clear();
    switch (v) {
    case derived_view::keyboard:
        append_keyboard_text(out, model, static_cast<std::size_t>(k), indices::section);
        return;
    case derived_view::physical_keyboard:
        if (static_cast<std::size_t>(k) < L::phys_keyboard_count) {
            append_keyboard_text(out, model, static_cast<std::size_t>(k), indices::keyboard);
        } else {
            out += "null";
        }
        return;
    case derived_view::voice_class:
    case derived_view::view:
    case derived_view::decoded: {
        // All three texts of the stop are made and one is kept. The subtraction needs voice_class,
        // view and decoded to follow one another in the enum in the order of the slots
        // stop_view_texts fills: voice_class gives 0, view 1 and decoded 2.
        std::array<std::string, stop_view_count> texts;
        stop_view_texts(texts, model, k, st);
        out = std::move(texts[static_cast<std::size_t>(v) -
                              static_cast<std::size_t>(derived_view::voice_class)]);
        return;
    }
    case derived_view::version:
        break;
    }
    out = json_text(view_of_model(model, v, k, st));
}

// Decodes the stop once for its three views, which is cheaper than three calls of view_text when a
// caller wants them all. Each slot is assigned, not appended to, so the array may be used again
// for the next stop.
void stop_view_texts(std::array<std::string, stop_view_count>& out, const model_image& model, int k,
                     int st) {
    const decoded_stop d = decode_stop(model, k, st);
    // The words are plain: quoted as they are.
    out[0].assign(1, '"').append(voice_class_key(d.kind)).push_back('"');
    out[1].assign(1, '"').append(doc::view_word(view_of(d.record))).push_back('"');
    std::string& text = out[2];
    text.assign(1, '{');
    const auto number = [&text](int v) {
        // A 32-bit int takes at most 11 characters, as in -2147483648, so 16 are enough and the
        // error code of to_chars needs no test. No terminating zero is written, hence the append
        // by range.
        char digits[16];
        const auto r = std::to_chars(digits, digits + sizeof digits, v);
        text.append(digits, r.ptr);
    };
    // The order of the members comes from the document's description, and each is told apart by
    // its address, not by its key. The last arm takes whatever is left as swl_range_to, so a
    // member added to the description needs an arm of its own here and a place in view_of_model.
    for (const doc::member* m : doc::decoded.value.members) {
        if (m != doc::decoded.value.members.front()) {
            text.push_back(',');
        }
        append_key(text, m->key);
        if (m == &doc::program_numbers) {
            text.push_back('[');
            number(d.program[0]);
            text.push_back(',');
            number(d.program[1]);
            text.push_back(']');
        } else {
            number(m == &doc::note_range_from  ? d.note_range_from
                   : m == &doc::note_range_to  ? d.note_range_to
                   : m == &doc::swl_range_from ? d.swl_range_from
                                               : d.swl_range_to);
        }
    }
    text.push_back('}');
}

// Compares a derived value found in a document with the one the model gives, and writes nothing to
// the model. The expected value is computed from the model as it stands, so the source members
// must have been set before this call for the comparison to mean anything.
void check_view(const setter& s, derived_view v, int k, int st, const json_value& given) {
    const json_value expected = view_of_model(s.model, v, k, st);
    if (same_value(given, expected)) {
        return;
    }
    const std::string at = view_pointer(v, k, st);
    // Without an object on both sides there are no members to pair, so the two values are reported
    // whole. An expected null gets words of its own, as no source member gives it: the section
    // simply has no physical keyboard.
    if (given.kind != json_token::object || expected.kind != json_token::object) {
        refuse_disagreement(s, at + " says " + shown_json(given),
                            expected.kind == json_token::null
                                ? std::string("the section has no physical keyboard (null)")
                                : view_source(v, k, st, "") + " gives " + json_text(expected));
        return;
    }
    std::vector<std::string> others;
    for (const std::string& name : given.names) {
        if (find_member(expected, name) == nullptr) {
            others.push_back(name);
        }
    }
    refuse_unknown_members(s, others, at);
    // Goes through the expected members, not the given ones, so each disagreement names its own
    // source. A member left out of the given object is not refused: a partial view passes as long
    // as what it states is right.
    for (std::size_t i = 0; i < expected.names.size(); ++i) {
        const std::string& name = expected.names[i];
        const json_value* member = find_member(given, name);
        if (member != nullptr && !same_value(*member, expected.elements[i])) {
            refuse_disagreement(s, member_pointer(at, name) + " says " + shown_json(*member),
                                view_source(v, k, st, name) + " gives " +
                                    json_text(expected.elements[i]));
        }
    }
}

namespace {

// An assignment's JSON value; nested deeper than a document may, as long as
// the reading stays well within the stack.
constexpr int assignment_depth_limit = 10000;

bool parse_json_value(std::string_view text, json_value& out) {
    return parse_value(text, out, assignment_depth_limit);
}

// The value of a source member t, from an assignment's text.
void assign_to(const setter& s, const target& t, std::string_view value) {
    model_image& model = s.model;
    // The kinds handled inside the switch finish there; element and whole leave it for the common
    // part below, which first checks the field against the way the stop's voice is read.
    switch (t.kind) {
    case target_kind::scope_flag:
        if (bool on = false; flag_value(value, on)) {
            set_scope_flag(s, t, on);
        } else {
            s.refuse(pointer_text(t) + ": " + quoted(value) + " is no flag value: true or false");
        }
        return;
    case target_kind::scope_unnamed: {
        std::int64_t v = 0;
        if (!parse_number(value, v)) {
            s.refuse(pointer_text(t) + ": " + quoted(value) + " is not a number");
            return;
        }
        set_scope_unnamed(s, t, v);
        return;
    }
    case target_kind::text:
        set_text(s, t, value, nullptr);
        return;
    case target_kind::after_zero: {
        // One index means a single byte, passed on as text. Without it the value is the whole
        // list, as JSON.
        if (t.index_count == 1) {
            set_after_zero_byte(s, t, value);
            return;
        }
        json_value v;
        if (!parse_json_value(value, v)) {
            s.refuse(pointer_text(t) + ": expected null or a JSON array of bytes");
            return;
        }
        const catalogue_entry& e = *t.entry;
        // Only the bytes after the zero are to change, so the field's present text is given to
        // set_text again as its value. It is copied out of the model first, so that writing the
        // field cannot alter the argument being read. Each backslash is doubled on the way, so one
        // stored backslash is passed as two.
        const std::string text(model_text(model, L::text_field{e.offset, e.rows}));
        std::string escaped;
        for (char c : text) {
            escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        }
        const byte_list after_zero = bytes_of(v);
        set_text(s, t, escaped, &after_zero);
        return;
    }
    case target_kind::element:
    case target_kind::whole:
        break;
    }
    const catalogue_entry& e = *t.entry;
    // voice_kind is recognised by the address of its entry. It is let through under either
    // reading, since it is what switches between them; any other voice field must belong to the
    // reading the stop has now. In a list of assignments, voice_kind therefore has to come before
    // the fields of the new reading.
    const bool is_voice_kind = &e == &L::entry_of<L::voice::voice_kind>();
    voice_view before = voice_view::none;
    if (e.region == entry_region::voice) {
        before = stop_view(model, t.section, t.stop);
        if (!in_view(e, before) && !is_voice_kind) {
            const voice_class kind = classify(read_voice_record(model, t.section, t.stop));
            s.refuse(pointer_text(t) + ": a field of " +
                     (e.view == voice_view::pm ? "a PM voice" : "an orchestra voice") + ", but " +
                     pointer::stop_pointer(t.section, t.stop) + " holds " +
                     (kind == voice_class::empty
                          ? std::string("an empty voice")
                          : std::string("a ") + voice_class_text(kind) + " voice") +
                     (kind == voice_class::pm
                          ? std::string()
                          : std::string(", read as ") +
                                (before == voice_view::pm ? "a PM voice" : "an orchestra voice")) +
                     "; voice_kind sets the reading");
            return;
        }
    }
    // A whole field needs JSON to show its shape; a single element takes the bare text after the
    // =, so a label can be written there without JSON quotes.
    if (t.kind == target_kind::whole) {
        json_value v;
        if (!parse_json_value(value, v)) {
            s.refuse(pointer_text(t) + ": expected a JSON array of the field's " +
                     std::to_string(pointer::element_rows(e) * pointer::element_cols(e)) +
                     " values, or one element's pointer");
            return;
        }
        set_whole(s, t, v);
    } else {
        set_from_text(s, t, value);
    }
    // Only voice_kind's bytes select the reading: in each reading the
    // entries are disjoint (layout.hpp's proofs), so no other overlaps it.
    if (e.region == entry_region::voice && is_voice_kind) {
        const voice_view after = stop_view(model, t.section, t.stop);
        // The reading was noted before the write, and the model is asked again after it. A refused
        // value, or a new kind with the same reading, leaves the two equal and gives no note.
        if (after != before) {
            s.note(pointer::stop_pointer(t.section, t.stop) + ": the stop is now read as " +
                   (after == voice_view::pm ? "a PM voice" : "an orchestra voice") +
                   " (it was read as " + (before == voice_view::pm ? "a PM" : "an orchestra") +
                   " voice)");
        }
    }
}

// Why an assignment is none: "" when it is PATH=VALUE.
std::string no_assignment(std::string_view assignment) {
    return assignment.find('=') == std::string_view::npos
               ? quoted(assignment) + " is no assignment: write PATH=VALUE"
               : std::string();
}

void assign(const setter& s, std::string_view assignment) {
    if (std::string problem = no_assignment(assignment); !problem.empty()) {
        s.refuse(std::move(problem));
        return;
    }
    // The first = ends the path, and later ones belong to the value: /a/b=c=d has the path /a/b
    // and the value c=d. no_assignment has already made sure that one is there, so the position is
    // valid in both substr calls.
    const std::size_t equals = assignment.find('=');
    const pointer::resolution r = pointer::resolve(assignment.substr(0, equals));
    if (r.state != pointer::status::source) {
        s.refuse(r.problem);
        return;
    }
    assign_to(s, r.where, assignment.substr(equals + 1));
}

} // namespace

namespace {

// A finding of an assignment with every byte that could drive a terminal
// escaped: its pieces of the input are shown already (their backslashes
// doubled), but a JSON value is quoted as JSON writes it, which leaves a
// character that reorders the line as it is. The text policy applied
// between the backslashes changes nothing else.
std::string terminal_safe(std::string_view text) {
    std::string out;
    for (;;) {
        const std::size_t slash = text.find('\\');
        // With no backslash left, slash is npos and substr gives the whole remainder, so the last
        // piece is written before the return below.
        out::append_text(out, text.substr(0, slash), out::text_context::message);
        if (slash == std::string_view::npos) {
            return out;
        }
        out.push_back('\\');
        text.remove_prefix(slash + 1);
    }
}

// The bytes after the model from an assignment's value: true when the
// assignment is one of /model/after_model (taken, or refused into out).
// The pointer of the bytes after the model, which no field holds.
const std::string& after_model_pointer() {
    // Built on the first call and kept to the end of the program, so callers may hold the
    // reference.
    static const std::string at = P::join(doc::model.key, doc::after_model.key);
    return at;
}

bool assign_after_model(std::string_view assignment, std::string* tail, finding_sink& out) {
    const std::string& at = after_model_pointer();
    // The order of the two tests matters: an assignment shorter than the pointer fails the first,
    // so the second substr is not reached with a start past the end, where it would throw. The =
    // must follow at once, which keeps a longer path with the same beginning out.
    if (assignment.substr(0, at.size()) != at || assignment.substr(at.size(), 1) != "=") {
        return false;
    }
    const std::string_view value = assignment.substr(at.size() + 1);
    const auto refuse = [&](std::string text) { out.refusals.push_back({0, std::move(text)}); };
    if (tail == nullptr) {
        refuse(at + ": the bytes after the model are set only on a model file");
        return true;
    }
    // null, or a JSON array of byte numbers: [], [0,255,10].
    std::string_view rest = value;
    const auto skip_blanks = [&] {
        while (!rest.empty() &&
               (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\n' || rest[0] == '\r')) {
            rest.remove_prefix(1);
        }
    };
    const std::string expected = at + ": expected null or a JSON array of bytes (0 to 255)";
    skip_blanks();
    // Only the first four characters are compared here; what follows them decides. "null" with
    // blanks around it is accepted, while "nullx" leaves an x and is refused.
    if (rest.substr(0, 4) == "null") {
        rest.remove_prefix(4);
        skip_blanks();
        if (!rest.empty()) {
            refuse(expected);
        }
        return true; // not carried: the bytes stay as they are
    }
    if (rest.empty() || rest[0] != '[') {
        refuse(expected);
        return true;
    }
    rest.remove_prefix(1);
    skip_blanks();
    // The bytes are gathered aside and reach *tail only after the closing bracket, with nothing
    // but blanks behind it. A list refused halfway leaves the caller's bytes as they were.
    std::string bytes;
    bool first = true;
    // The loop is entered on empty input too, so that an unclosed list is refused inside it: "[1"
    // fails at the missing comma and "[" at the missing digit. "[1,]" also fails, because a comma
    // must be followed by a number.
    while (rest.empty() || rest[0] != ']') {
        if (!first) {
            if (rest.empty() || rest[0] != ',') {
                refuse(expected);
                return true;
            }
            rest.remove_prefix(1);
            skip_blanks();
        }
        first = false;
        std::size_t digits = 0;
        unsigned v = 0;
        // Reading stops as soon as v passes 255, so a long run of digits cannot overflow it: the
        // largest value reached is 2559. For 3000, v goes 3, 30, 300, and the loop ends with the
        // last digit unread.
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && v <= 255) {
            v = v * 10 + static_cast<unsigned>(rest[digits] - '0');
            ++digits;
        }
        // A leading zero is refused, as in JSON: 0 is a byte, 07 is not. The index in the message
        // is the number of bytes already taken, which is the position of the bad one.
        if (digits == 0 || v > 255 || (digits > 1 && rest[0] == '0')) {
            refuse(at + P::join(bytes.size()) + ": expected a byte (0 to 255)");
            return true;
        }
        // Tested before the push, so a list of exactly model_tail_limit bytes is accepted and the
        // next byte is refused.
        if (bytes.size() == model_tail_limit) {
            refuse(at + ": more than " + std::to_string(model_tail_limit) +
                   " bytes; at most that many follow a model");
            return true;
        }
        bytes.push_back(static_cast<char>(v));
        rest.remove_prefix(digits);
        skip_blanks();
    }
    rest.remove_prefix(1);
    skip_blanks();
    if (!rest.empty()) {
        refuse(expected);
        return true;
    }
    *tail = std::move(bytes);
    return true;
}

// Moves what an assignment found into f, every byte that could drive a
// terminal escaped.
void take_findings(finding_sink& out, findings& f) {
    findings made;
    out.finish(made);
    for (std::string& r : made.refusals) {
        f.refusals.push_back(terminal_safe(r));
    }
    for (std::string& n : made.notes) {
        f.notes.push_back(terminal_safe(n));
    }
}

} // namespace

// The bytes after the model are tried first, since they lie outside the image and no field
// resolves to them. A true result means that the assignment was dealt with, even if refused, and
// must not be resolved a second time. New findings are added to those f already holds.
void apply_assignment(model_image& model, std::string_view assignment, bool force, findings& f,
                      std::string* tail) {
    finding_sink out;
    if (!assign_after_model(assignment, tail, out)) {
        assign(setter{model, force, false, out}, assignment);
    }
    take_findings(out, f);
}

std::vector<assignment_line> read_assignment_file(std::string_view text) {
    std::vector<assignment_line> lines;
    // As many as the flat form's lines, about 46 bytes each, without a
    // copy of the list as it grows.
    lines.reserve(text.size() / 40);
    // Counts every line of the text, blank and comment lines included, so that a message gives the
    // number an editor shows.
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const auto* end = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        // A last line without a newline runs to the end of the text. Otherwise the newline is
        // removed with the line, hence the size plus one; this must happen before the line is
        // shortened below, as its length is what moves the text on.
        std::string_view line = text.substr(0, end == nullptr ? text.size() : end - text.data());
        text.remove_prefix(end == nullptr ? text.size() : line.size() + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The blanks are passed over only to find out whether the line is empty or a comment; the
        // stored text keeps them.
        std::size_t first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) {
            ++first;
        }
        if (first == line.size() || line[first] == '#') {
            continue;
        }
        // The assignment ends at the first tab followed by #.
        for (const auto* tab =
                 static_cast<const char*>(std::memchr(line.data(), '\t', line.size()));
             tab != nullptr;) {
            // A # counts as a comment only right after a tab, so one after a space, or inside a
            // value, stays in the assignment. A tab followed by anything else is passed over and
            // the search goes on behind it; at the end of the line that search has length 0 and
            // finds nothing.
            const std::size_t at = static_cast<std::size_t>(tab - line.data());
            if (at + 1 < line.size() && line[at + 1] == '#') {
                line = line.substr(0, at);
                break;
            }
            tab = static_cast<const char*>(std::memchr(tab + 1, '\t', line.size() - at - 1));
        }
        assignment_line& read = lines.emplace_back();
        read.text = line;
        read.number = number;
    }
    return lines;
}

// Fills in each line's kind, target and value, trying the cheap ways first: a path that differs
// from the line before's in its last token, then one resolved with that line's help, then a full
// resolution. before points into the vector, so the list must not grow or move during the loop.
void resolve_assignment_lines(std::vector<assignment_line>& lines) {
    using path = assignment_line::path;
    const std::string& after_model = after_model_pointer();
    // The line before's path, and up to its last token (a token holds no
    // /), when it named a source member; and that member.
    std::string_view before_path;
    std::string_view before_head;
    const assignment_line* before = nullptr;
    for (assignment_line& line : lines) {
        const std::size_t equals = line.text.find('=');
        const std::string_view at = line.text.substr(0, equals);
        line.value =
            equals == std::string_view::npos ? std::string_view() : line.text.substr(equals + 1);
        // The same head as the line before's: its last token is what is
        // left (resolve_sibling reads no / in it).
        const bool same_head = before != nullptr && at.size() > before_head.size() &&
                               at[before_head.size()] == '/' &&
                               at.substr(0, before_head.size()) == before_head;
        bool sibling = false; // the line's head is the line before's
        if (equals == std::string_view::npos) {
            line.kind = path::other;
        } else if (at == after_model) {
            line.kind = path::after_model;
        } else if (same_head && pointer::resolve_sibling(
                                    before->where, at.substr(before_head.size() + 1), line.where)) {
            line.kind = path::source;
            sibling = true;
        } else if (before != nullptr &&
                   pointer::resolve_beside(before->where, before_path, at, line.where)) {
            line.kind = path::source;
        } else {
            pointer::resolution r = pointer::resolve(at);
            // Only the kind is kept for a path that names no source member; the text of its
            // problem is dropped here and made again by line_path_problem or assign when it is
            // wanted.
            line.kind = r.state == pointer::status::source ? path::source : path::other;
            line.where = r.where;
        }
        if (line.kind != path::source) {
            // The next line then gets no help from this one. before_path and before_head keep old
            // values, which is harmless because both uses test before first.
            before = nullptr;
            continue;
        }
        before = &line;
        // A sibling has the head of the line before by definition, so the stored one still holds
        // and the search for the last slash is spared.
        if (!sibling) {
            const std::size_t slash = at.rfind('/');
            before_head = at.substr(0, slash == std::string_view::npos ? 0 : slash);
        }
        before_path = at;
    }
}

// Gives an empty string for a line whose path can be used, and otherwise the reason, found by
// resolving the path again. It looks at the path only: the value may still be refused when the
// line is applied.
std::string line_path_problem(const assignment_line& line) {
    if (line.kind == assignment_line::path::source ||
        line.kind == assignment_line::path::after_model) {
        return {};
    }
    if (std::string problem = no_assignment(line.text); !problem.empty()) {
        return problem;
    }
    const std::string_view at = line.text.substr(0, line.text.find('='));
    if (at == after_model_pointer()) {
        return {};
    }
    const pointer::resolution r = pointer::resolve(at);
    return r.state == pointer::status::source ? std::string() : r.problem;
}

std::string line_place(const std::string& name, const assignment_line& line) {
    return name + ":" + std::to_string(line.number) + ": ";
}

// Applies the lines in order to one model, so each sees what the earlier ones changed. A refused
// line does not stop the rest; the caller learns of it from f and must decide what becomes of a
// model that is then partly changed.
void apply_assignment_lines(model_image& model, const std::vector<assignment_line>& lines,
                            const std::string& name, bool force, findings& f, std::string* tail) {
    finding_sink out;
    for (const assignment_line& line : lines) {
        if (line.kind == assignment_line::path::source) {
            assign_to(setter{model, force, false, out}, line.where, line.value);
        } else if (!assign_after_model(line.text, tail, out)) {
            assign(setter{model, force, false, out}, line.text);
        }
        // One sink serves all the lines, so it has to be emptied after each line that found
        // something; a finding left in it would be reported again under the next line's number.
        // Most of the work for a line without findings, such as building its place, is skipped.
        if (!out.refused() && out.notes.empty()) {
            continue;
        }
        findings one;
        take_findings(out, one);
        const std::string at = line_place(name, line);
        for (std::string& r : one.refusals) {
            f.refusals.push_back(at + r);
        }
        for (std::string& n : one.notes) {
            f.notes.push_back(at + n);
        }
    }
}

// The resolved lines point into text, which stays alive for the whole call because the caller
// holds it. The lines must be resolved before they are applied, as the applying step goes by the
// kind set there.
void apply_assignment_file(model_image& model, std::string_view text, const std::string& name,
                           bool force, findings& f, std::string* tail) {
    std::vector<assignment_line> lines = read_assignment_file(text);
    resolve_assignment_lines(lines);
    apply_assignment_lines(model, lines, name, force, f, tail);
}

bool import_document(std::string_view text, model_image& model, findings& f, std::string& trouble,
                     const import_settings& how) {
    if (how.tail != nullptr) {
        // Cleared before any check, so that a document refused for its size leaves no bytes of an
        // earlier import behind.
        how.tail->clear();
    }
    // A document of exactly the limit passes. A larger one is not parsed: the model is filled with
    // zeros, the reason goes into trouble and f is left alone. The shift by 20 divides by 1048576,
    // which turns bytes into MiB.
    if (text.size() > document_size_limit) {
        model.fill(0);
        trouble =
            "the document is larger than " + std::to_string(document_size_limit >> 20) + " MiB";
        return false;
    }
    return import_stream(text, model, f, trouble, how);
}

bool import_document(std::string_view text, model_image& model, findings& f, std::string& trouble) {
    return import_document(text, model, f, trouble, import_settings{});
}

} // namespace organdump::edit
