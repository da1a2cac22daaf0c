#include "json/export.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/file_digest.hpp"
#include "model/model.hpp"
#include "model/problems.hpp"
#include "model/voice.hpp"
#include "output/json_writer.hpp"
#include "project_version.hpp"
#include "timbre_map/alternative.hpp"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The export is a walk of the document's description (model/document.hpp),
// unrolled when the program is compiled: each object writes its members in
// the description's order under the description's keys, an array its
// items, a choice the alternative that applies, an entries node the
// catalogue list it names; the values the program itself knows (the
// provenance, the map, the problems, the decoded values) are the leaves
// below, chosen by the member's address.
namespace organdump::json {
namespace {

namespace L = layout;
using doc::shape;

// Where the walk is: the input, the section, stop, map entry, message or
// problem the members being written are of, and the text field whose
// members are.
struct place {
    const export_input& in;
    std::size_t k = 0; // the section
    int s = 0;         // the stop
    std::size_t i = 0; // the item of a smaller array
    decoded_stop d{};  // the stop, decoded when its object is entered
    voice_view view = voice_view::common;
    const stop_entry* map_entry = nullptr;
    const alternative_voice* alternative = nullptr;
    const char* pointer = nullptr; // of the selection
    // A text field: the entry, its text and the bytes after its first zero.
    const catalogue_entry* field = nullptr;
    std::string_view text{};
    const std::uint8_t* after = nullptr;
    std::size_t after_size = 0;
    // A message of the map reader.
    int line = 0;
    bool error = false;
    std::string_view message{};
    // A problem: the model's (nullptr for the file's own) and its reason.
    const model_problem* problem = nullptr;
    const std::string* reason = nullptr;
};

// A value the selection leaves out is written null, and not made. The walk
// asks before every object, array, choice and entries value: the null
// takes the writer's verdict on the key before it at once, so that the
// keys of a container left out never stand for the next array element's.
bool left_out(writer& w) {
    // The null is still needed as the value of the key the caller has just written. A caller that
    // gets true must return at once, or the key would get a second value.
    if (w.discarding()) {
        w.null();
        return true;
    }
    return false;
}

// The walk of an object: M's value, or the node N (an array's item, a
// choice's alternative) when given.
template <const doc::member* M, const doc::node* N> void object(writer& w, place& a);

// What the export writes of each catalogue entry, made when the program is
// compiled: its key, where the quoted texts of its label table start among
// the plan's labels, and the reason of a value outside the table.
struct entry_plan {
    // Holds one character before the name and two after it, which is why name() starts at 1 and
    // takes size - 3: a key of nine characters gives a name of six.
    key_piece key;
    std::size_t first_label = 0;

    // The entry's name, as the key holds it.
    constexpr std::string_view name() const { return key.view().substr(1, key.size - 3); }
};

// Gives the size of export_plan::labels, so it must count exactly what make_export_plan copies. A
// table used by two entries counts twice, because each entry gets its own copy; entries with 3 and
// 5 labels and one without any give 8.
constexpr std::size_t label_count(const auto& list) {
    std::size_t n = 0;
    for (const catalogue_entry& e : list) {
        n += e.labelled ? static_cast<std::size_t>(e.labels->count) : 0;
    }
    return n;
}

// Element i of each of the first three arrays belongs to element i of the catalogue list that
// gives the array its size.
struct export_plan {
    std::array<entry_plan, L::header_entries.size()> header;
    std::array<entry_plan, L::global_entries.size()> global;
    std::array<entry_plan, L::voice_entries.size()> voice;
    // The label texts of every entry's table, one entry after the other.
    std::array<string_piece, label_count(L::header_entries) + label_count(L::global_entries) +
                                 label_count(L::voice_entries)>
        labels;
};

// The pieces of every name, label and reason of the catalogue; one that
// does not fit a piece, or would need escaping, stops the build.
consteval export_plan make_export_plan() {
    export_plan plan{};
    // Shared by the three fill calls, so each entry's labels start where the previous entry's
    // ended: tables of 3 and 5 labels get first_label 0 and 3 and leave next at 8. Running past
    // the array would stop the build, since this is evaluated at compile time.
    std::size_t next = 0;
    const auto fill = [&](const auto& list, auto& plans) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const catalogue_entry& e = list[i];
            plans[i].key = quoted_piece<key_piece::capacity>(e.name, "", true);
            // This test is on e.labelled, while element and element_member test e.labels. The two
            // must agree, or an entry would look up its labels at first_label 0, where another
            // entry's texts stand.
            if (!e.labelled) {
                continue;
            }
            plans[i].first_label = next;
            for (int v = 0; v < e.labels->count; ++v) {
                plan.labels[next++] =
                    quoted_piece<string_piece::capacity>(e.labels->entries[v].text, "", false);
            }
        }
    };
    fill(L::header_entries, plan.header);
    fill(L::global_entries, plan.global);
    fill(L::voice_entries, plan.voice);
    return plan;
}

constexpr export_plan plan = make_export_plan();

// The quoted label of value v of an entry with a label table, or nullptr.
const string_piece* label_of(const entry_plan& p, const catalogue_entry& e, std::int64_t v) {
    // With first 1 and a count of 4, value 4 gives position 3, the last label, while 5 gives 4 and
    // 0 gives -1, both nullptr. The subtraction stays signed so that a value below first is seen
    // as negative before the cast to std::size_t.
    const std::int64_t position = v - e.labels->first;
    return position >= 0 && position < e.labels->count
               ? &plan.labels[p.first_label + static_cast<std::size_t>(position)]
               : nullptr;
}

// One element: its number, or, for a field with a label table, its number
// and its label: null for a value outside the table.
void element(writer& w, const entry_plan& p, const catalogue_entry& e, std::int64_t v) {
    // The pointer has to be tested first, because label_of reads through e.labels.
    if (e.labels == nullptr) {
        w.number(v);
    } else {
        w.labelled(v, label_of(p, e, v));
    }
}

// A member of one element, under the entry's name.
void element_member(writer& w, const entry_plan& p, const catalogue_entry& e, std::int64_t v) {
    if (e.labels == nullptr) {
        w.member(p.key, v);
    } else {
        w.labelled_member(p.key, v, label_of(p, e, v));
    }
}

// A header or global entry: a value, an array of values, an array of rows,
// a text, or (unused) an array of bytes.
void entry_value(writer& w, place& a, const entry_plan& p, const catalogue_entry& e) {
    const model_image& model = a.in.model;
    if (e.kind == entry_kind::text) {
        a.field = &e;
        a.text = model_text(model, L::text_field{e.offset, e.rows});
        object<nullptr, &doc::text_value>(w, a);
        return;
    }
    if (e.kind == entry_kind::unused) {
        w.bytes(model.data() + e.offset, e.rows);
        return;
    }
    if (e.rows == 1 && e.cols == 1) {
        element(w, p, e, element_value(model, e, 0));
        return;
    }
    w.begin_array();
    for (std::size_t i = 0; i < e.rows; ++i) {
        if (e.cols == 1) {
            element(w, p, e, element_value(model, e, i));
            continue;
        }
        w.begin_array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            element(w, p, e, element_value(model, e, i, j));
        }
        w.end_array();
    }
    w.end_array();
}

// The header's entries, each under its name.
void header_entries(writer& w, place& a) {
    for (std::size_t i = 0; i < L::header_entries.size(); ++i) {
        w.key(plan.header[i].key);
        if (!left_out(w)) {
            entry_value(w, a, plan.header[i], L::header_entries[i]);
        }
    }
}

// The global area's entries of its own; the per-stop arrays are written
// per stop, each stop's elements in its panning.
void global_entries(writer& w, place& a) {
    for (std::size_t i = 0; i < L::global_entries.size(); ++i) {
        const catalogue_entry& e = L::global_entries[i];
        if (e.region == entry_region::per_stop) {
            continue;
        }
        w.key(plan.global[i].key);
        if (!left_out(w)) {
            entry_value(w, a, plan.global[i], e);
        }
    }
}

// Element k of every global array whose indices name keyboard sections (8)
// or physical keyboards (6), as naming says, under the array's name. Their
// problems are listed under globals only.
void per_keyboard(writer& w, const model_image& model, std::size_t k, indices naming) {
    for (std::size_t i = 0; i < L::global_entries.size(); ++i) {
        const catalogue_entry& e = L::global_entries[i];
        if (!per_keyboard_entry(e, naming)) {
            continue;
        }
        const entry_plan& p = plan.global[i];
        if (e.cols == 1) {
            element_member(w, p, e, element_value(model, e, k));
            continue;
        }
        w.key(p.key);
        w.begin_array();
        for (std::size_t j = 0; j < e.cols; ++j) {
            element(w, p, e, element_value(model, e, k, j));
        }
        w.end_array();
    }
}

// The voice record's entries in one view. (The place is read into locals:
// the writer's bytes could otherwise be its members, read again.)
void voice(writer& w, const place& a, voice_view view) {
    const model_image& model = a.in.model;
    const int k = static_cast<int>(a.k);
    const int s = a.s;
    const std::uint8_t* record = a.d.record.bytes.data();
    for (std::size_t n = 0; n < L::voice_entries.size(); ++n) {
        const catalogue_entry& e = L::voice_entries[n];
        if (!in_view(e, view)) {
            continue;
        }
        const entry_plan& p = plan.voice[n];
        if (e.element_count() == 1 && e.kind != entry_kind::unused) {
            element_member(w, p, e, voice_element_value(model, e, k, s));
            continue;
        }
        w.key(p.key);
        if (e.kind == entry_kind::unused) {
            w.bytes(record + e.offset, e.rows);
        } else {
            w.begin_array();
            for (std::size_t i = 0; i < e.element_count(); ++i) {
                element(w, p, e, voice_element_value(model, e, k, s, i));
            }
            w.end_array();
        }
    }
}

// The stop's elements of the per-stop arrays.
void panning(writer& w, const place& a) {
    const model_image& model = a.in.model;
    const int k = static_cast<int>(a.k);
    const int s = a.s;
    for (const std::size_t n : L::per_stop_entries) {
        const catalogue_entry& e = L::global_entries[n];
        const entry_plan& p = plan.global[n];
        if (e.cols == 1) {
            element_member(w, p, e, per_stop_value(model, e, 0, k, s));
        } else {
            w.key(p.key);
            w.begin_array();
            for (std::size_t o = 0; o < e.rows; ++o) {
                element(w, p, e, per_stop_value(model, e, static_cast<int>(o), k, s));
            }
            w.end_array();
        }
    }
}

// The members of an entries node: the entries of its catalogue list.
template <doc::list List, voice_view View> void entries(writer& w, place& a) {
    if constexpr (List == doc::list::header) {
        header_entries(w, a);
    } else if constexpr (List == doc::list::globals) {
        global_entries(w, a);
    } else if constexpr (List == doc::list::per_stop) {
        panning(w, a);
    } else if constexpr (List == doc::list::voice) {
        voice(w, a, View);
    } else if constexpr (List == doc::list::section_view) {
        per_keyboard(w, a.in.model, a.k, indices::section);
    } else if constexpr (List == doc::list::keyboard_view) {
        per_keyboard(w, a.in.model, a.k, indices::keyboard);
    } else {
        static_assert(List == doc::list::header, "an entries node of no list");
    }
}

// ---- The leaves: the values the program knows ------------------------------

// The byte members of a map stop, and the stop_entry fields they show.
struct stop_byte {
    const doc::member* m;
    std::uint8_t stop_entry::*field;
};
inline constexpr stop_byte stop_bytes[] = {
    {&doc::editor_idx, &stop_entry::editor_idx},
    {&doc::hex_a, &stop_entry::hex_a},
    {&doc::hex_b, &stop_entry::hex_b},
    {&doc::num_a, &stop_entry::num_a},
    {&doc::num_b, &stop_entry::num_b},
    {&doc::alt_count, &stop_entry::alt_count},
    {&doc::file_alt_count, &stop_entry::file_alt_count},
    {&doc::orch_alt_count, &stop_entry::orch_alt_count},
    {&doc::dual_orch_alt_count, &stop_entry::dual_orch_alt_count},
    {&doc::orch_slot, &stop_entry::orch_slot},
    {&doc::dual_orch_slot, &stop_entry::dual_orch_slot}};

// The field of a map stop's byte member m, or nullptr.
constexpr std::uint8_t stop_entry::*stop_byte_of(const doc::member* m) {
    for (const stop_byte& b : stop_bytes) {
        if (b.m == m) {
            return b.field;
        }
    }
    return nullptr;
}

// False for every member: a branch the walk must never take.
template <const doc::member*> constexpr bool no_leaf() {
    return false;
}

// The value of an integer leaf: member M (the item N of it, for an array's)
// of an object (Holder, when it is a node of its own).
template <const doc::node* Holder, const doc::member* M, const doc::node* N>
std::int64_t integer(const place& a) {
    const export_input& in = a.in;
    if constexpr (M == &doc::size) {
        return static_cast<std::int64_t>(in.file_size);
    } else if constexpr (M == &doc::bytes_after_model) {
        return static_cast<std::int64_t>(in.file_size > model_size ? in.file_size - model_size : 0);
    } else if constexpr (M == &doc::header_version) {
        return model_version(in.model);
    } else if constexpr (M == &doc::section_index) {
        return static_cast<std::int64_t>(a.k);
    } else if constexpr (M == &doc::section_number) {
        return static_cast<std::int64_t>(a.k + 1);
    } else if constexpr (M == &doc::stop_index) {
        return a.s;
    } else if constexpr (M == &doc::stop_number) {
        return a.s + 1;
    } else if constexpr (M == &doc::program_numbers) {
        return a.d.program[a.i];
    } else if constexpr (M == &doc::note_range_from) {
        return a.d.note_range_from;
    } else if constexpr (M == &doc::note_range_to) {
        return a.d.note_range_to;
    } else if constexpr (M == &doc::swl_range_from) {
        return a.d.swl_range_from;
    } else if constexpr (M == &doc::swl_range_to) {
        return a.d.swl_range_to;
    } else if constexpr (stop_byte_of(M) != nullptr) {
        return a.map_entry->*stop_byte_of(M);
    } else if constexpr (M == &doc::hex_word) {
        return a.map_entry->hex_word;
    } else if constexpr (M == &doc::timbre_id) {
        return a.alternative->timbre_id;
    } else if constexpr (M == &doc::timbre_class) {
        return (a.alternative->timbre_id >> 16) & 0xFF;
    } else if constexpr (M == &doc::timbre_type) {
        return a.alternative->timbre_type();
    } else if constexpr (M == &doc::param_20) {
        return a.alternative->param_20;
    } else if constexpr (M == &doc::param_28_class) {
        return a.alternative->param_28_class;
    } else if constexpr (M == &doc::sections_read) {
        return in.reader.sections_read;
    } else if constexpr (M == &doc::stop_counts) {
        return in.reader.stop_count[a.i];
    } else if constexpr (M == &doc::next_orch_slot) {
        return in.reader.next_orch_slot;
    } else if constexpr (M == &doc::line) {
        return a.line;
    } else {
        static_assert(no_leaf<M>(), "an integer the export does not know");
        return 0;
    }
}

void optional_text(writer& w, const char* text) {
    if (text != nullptr) {
        w.string(text);
    } else {
        w.null();
    }
}

// Writes any other leaf: member M (the item or alternative N of it) of an
// object (Holder, when it is a node of its own).
template <const doc::node* Holder, const doc::member* M, const doc::node* N>
void leaf(writer& w, const place& a) {
    const export_input& in = a.in;
    if constexpr (M == &doc::program) {
        w.string("organdump-json");
    } else if constexpr (M == &doc::version) {
        w.string(project_version);
    } else if constexpr (M == &doc::file) {
        optional_text(w, in.model_path);
    } else if constexpr (M == &doc::sha256) {
        if (in.sha256.size() == 64) {
            w.identifier_string(in.sha256);
        } else {
            file_digest d;
            file_digest_start(d);
            file_digest_update(d, in.model.data(), in.model.size());
            const std::array<char, 64> digest = file_digest_finish(d);
            w.identifier_string(std::string_view(digest.data(), digest.size()));
        }
    } else if constexpr (N == &doc::after_model_bytes) {
        if (in.tail != nullptr) {
            w.bytes(reinterpret_cast<const std::uint8_t*>(in.tail->data()), in.tail->size());
        } else {
            w.bytes(nullptr, 0);
        }
    } else if constexpr (N == &doc::selected_pointer) {
        w.string(a.pointer);
    } else if constexpr (M == &doc::timbres_dir) {
        optional_text(w, in.timbres_dir);
    } else if constexpr (M == &doc::map_path) {
        optional_text(w, in.map_path);
    } else if constexpr (M == &doc::scope_unnamed_bits) {
        const std::array<std::uint8_t, L::scope_bits.rows> unnamed = scope_unnamed_bits(in.model);
        w.bytes(unnamed.data(), unnamed.size());
    } else if constexpr (M == &doc::text) {
        w.string(a.text);
    } else if constexpr (N == &doc::after_zero_bytes) {
        w.bytes(a.after, a.after_size);
    } else if constexpr (M == &doc::bytes) {
        w.bytes(in.model.data() + a.field->offset, a.field->rows);
    } else if constexpr (M == &doc::section_name) {
        w.string(in.section_names[a.k]);
    } else if constexpr (M == &doc::stop_voice_class) {
        w.string(voice_class_key(a.d.kind));
    } else if constexpr (M == &doc::view) {
        w.string(doc::view_word(a.view));
    } else if constexpr (M == &doc::record_bytes) {
        w.bytes(a.d.record.bytes.data(), a.d.record.bytes.size());
    } else if constexpr (M == &doc::short_name && Holder == &doc::alternative) {
        w.string(a.alternative->short_name);
    } else if constexpr (M == &doc::short_name) {
        w.string(a.map_entry->short_name);
    } else if constexpr (M == &doc::long_name) {
        w.string(a.map_entry->long_name);
    } else if constexpr (M == &doc::tag_char) {
        const stop_entry& e = *a.map_entry;
        w.string(e.tag_char == '\0' ? std::string_view() : std::string_view(&e.tag_char, 1));
    } else if constexpr (M == &doc::file_name) {
        w.string(a.alternative->file_name);
    } else if constexpr (M == &doc::file_state) {
        if (const char* state = doc::file_state_text(a.alternative->file_state); state != nullptr) {
            w.identifier_string(state);
        } else {
            w.null();
        }
    } else if constexpr (M == &doc::timbre_info) {
        w.bytes(a.alternative->timbre_info.data(), a.alternative->timbre_info.size());
    } else if constexpr (M == &doc::type2_data) {
        w.bytes(a.alternative->type2_data.data(), a.alternative->type2_data.size());
    } else if constexpr (M == &doc::section_names) {
        w.string(in.reader.section_name_text[a.i]);
    } else if constexpr (M == &doc::error) {
        w.boolean(a.error);
    } else if constexpr (M == &doc::message_text) {
        w.string(a.message);
    } else if constexpr (M == &doc::path) {
        w.identifier_string(a.problem != nullptr ? problem_pointer(*a.problem).view()
                                                 : std::string_view());
    } else if constexpr (M == &doc::problem_value) {
        if (a.problem != nullptr) {
            w.number(a.problem->value);
        } else {
            w.null();
        }
    } else if constexpr (M == &doc::reason) {
        if (a.problem != nullptr) {
            w.quoted_string(*a.reason);
        } else {
            w.string(*a.reason);
        }
    } else {
        static_assert(no_leaf<M>(), "a leaf the export does not write");
    }
}

// Which alternative of choice M applies (its place among the choices).
template <const doc::member* M> std::size_t choose(writer& w, place& a) {
    const export_input& in = a.in;
    if constexpr (M == &doc::after_model) {
        return in.tail != nullptr || in.file_size <= model_size ? 1 : 0;
    } else if constexpr (M == &doc::after_zero) {
        // The bytes after the first zero, when one of them is not zero.
        const catalogue_entry& e = *a.field;
        a.after = in.model.data() + e.offset + a.text.size() + 1;
        a.after_size = a.text.size() < e.rows ? e.rows - a.text.size() - 1 : 0;
        bool all_zero = true;
        for (std::size_t i = 0; i < a.after_size; ++i) {
            all_zero = all_zero && a.after[i] == 0;
        }
        return all_zero ? 0 : 1;
    } else if constexpr (M == &doc::physical_keyboard) {
        return a.k < L::phys_keyboard_count ? 1 : 0;
    } else if constexpr (M == &doc::voice) {
        // The reading of the stop's own view.
        std::size_t c = 0;
        while (c + 1 < M->value.choices.size() && M->value.choices[c]->view != a.view) {
            ++c;
        }
        return c;
    } else if constexpr (M == &doc::stop_map) {
        // A slot the map names: a stop of a section it read, within its count.
        if (in.map_read && a.k < static_cast<std::size_t>(in.reader.sections_read) &&
            static_cast<std::uint32_t>(a.s) < in.reader.stop_count[a.k]) {
            a.map_entry = &in.stops[a.k][static_cast<std::size_t>(a.s)];
            return 1;
        }
        return 0;
    } else if constexpr (M == &doc::map) {
        return in.map_read && !w.discarding() ? 1 : 0;
    } else {
        static_assert(no_leaf<M>(), "a choice the export does not make");
        return 0;
    }
}

// What entering an object makes for its members: a stop is decoded once.
template <const doc::node* N> void enter(place& a) {
    if constexpr (N == &doc::stop) {
        a.d = decode_stop(a.in.model, static_cast<int>(a.k), a.s);
        a.view = view_of(a.d.record);
    }
}

// Item i of a fixed array M: the section, the stop, or a smaller item.
template <const doc::member* M> void at_item(place& a, std::size_t i) {
    if constexpr (M == &doc::sections) {
        a.k = i;
    } else if constexpr (M == &doc::stops) {
        a.s = static_cast<int>(i);
    } else {
        a.i = i;
    }
}

// A message without its line end.
std::string_view message_text(const std::string& text) {
    // Takes off one line end at most, and tests for an empty text first, since back() needs a
    // character. The result is a view into text, which must outlive it.
    return text.size() != 0 && text.back() == '\n'
               ? std::string_view(text).substr(0, text.size() - 1)
               : std::string_view(text);
}

// ---- The walk ------------------------------------------------------------------

// M's value, or the node N of it (an array's item, a choice's
// alternative), in an object (Holder, when it is a node of its own).
template <const doc::node* Holder, const doc::member* M, const doc::node* N>
void value(writer& w, place& a);

template <const doc::member* M, const doc::node* N> constexpr const doc::node& node_of() {
    if constexpr (N != nullptr) {
        return *N;
    } else {
        return M->value;
    }
}

// A member's key, with its quotes and colon, made when the program is
// compiled.
template <const doc::member* M>
inline constexpr key_piece key_of = quoted_piece<key_piece::capacity>(M->key, "", true);

// One item of the array M whose items the program counts.
template <const doc::node* Holder, const doc::member* M> void item(writer& w, place& a) {
    value<Holder, M, M->value.items>(w, a);
}

// The items of an array whose count the program knows.
template <const doc::node* Holder, const doc::member* M> void items(writer& w, place& a) {
    const export_input& in = a.in;
    if constexpr (M == &doc::selected) {
        for (const char* pointer : *in.selected) {
            a.pointer = pointer;
            item<Holder, M>(w, a);
        }
    } else if constexpr (M == &doc::alternatives) {
        const stop_entry& e = *a.map_entry;
        for (std::size_t j = 0; e.alternatives != nullptr && j < e.alt_count; ++j) {
            a.alternative = &e.alternatives[j];
            item<Holder, M>(w, a);
        }
    } else if constexpr (M == &doc::section_names || M == &doc::stop_counts) {
        for (int k = 0; k < in.reader.sections_read; ++k) {
            a.i = static_cast<std::size_t>(k);
            item<Holder, M>(w, a);
        }
    } else if constexpr (M == &doc::messages) {
        for (const map_message& m : in.reader.messages) {
            if (m.notice) {
                continue; // the report's messages only; the name is in the document as cut
            }
            a.line = m.line;
            a.error = m.error;
            a.message = message_text(m.text);
            item<Holder, M>(w, a);
        }
        if (in.reader.out_of_memory) {
            a.line = 0;
            a.error = true;
            a.message = "Out of memory reading the timbre map";
            item<Holder, M>(w, a);
        }
    } else if constexpr (M == &doc::problems) {
        if (in.file_size > model_size) {
            const std::string reason = "the file holds " +
                                       std::to_string(in.file_size - model_size) +
                                       " bytes after the model's " + std::to_string(model_size);
            a.problem = nullptr;
            a.reason = &reason;
            item<Holder, M>(w, a);
        }
        // A reason is made once for all the problems that share it, in its
        // JSON form: the reasons made so far, each with the first problem it
        // was made for.
        struct made_reason {
            const model_problem* problem;
            std::string text;
        };
        std::vector<made_reason> made;
        const std::vector<model_problem> found = find_problems(in.model);
        for (const model_problem& p : found) {
            const std::string* reason = nullptr;
            for (const made_reason& r : made) {
                if (same_reason(*r.problem, p)) {
                    reason = &r.text;
                    break;
                }
            }
            std::string own; // a reason of its own
            if (reason == nullptr && p.kind == problem_kind::outside_table) {
                made.push_back({&p, writer::quoted(problem_reason(p))});
                reason = &made.back().text;
            } else if (reason == nullptr) {
                own = writer::quoted(problem_reason(p));
                reason = &own;
            }
            a.problem = &p;
            a.reason = reason;
            item<Holder, M>(w, a);
        }
    } else {
        static_assert(no_leaf<M>(), "an array the export does not count");
    }
}

template <const doc::node* Holder, const doc::member* M, const doc::node* N>
void array(writer& w, place& a) {
    constexpr const doc::node& n = node_of<M, N>();
    w.begin_array();
    if constexpr (n.lo == n.hi && n.lo != doc::no_bound) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(n.lo); ++i) {
            at_item<M>(a, i);
            value<Holder, M, n.items>(w, a);
        }
    } else {
        items<Holder, M>(w, a);
    }
    w.end_array();
}

template <const doc::node* Holder, const doc::member* M, const doc::node* N, std::size_t... I>
void choice(writer& w, place& a, std::index_sequence<I...>) {
    const std::size_t c = choose<M>(w, a);
    ((c == I ? value<Holder, M, node_of<M, N>().choices[I]>(w, a) : void()), ...);
}

// A member of an object (Holder, when it is a node of its own): its key
// and value; an entries member without a key gives the entries of its
// list in its stead.
template <const doc::node* Holder, const doc::member* M> void member(writer& w, place& a) {
    constexpr const doc::node& n = M->value;
    if constexpr (n.kind == shape::entries && M->key.empty()) {
        entries<n.from, n.view>(w, a);
    } else {
        if constexpr (M->only_selected) {
            if (a.in.selected == nullptr || !w.selecting()) {
                return;
            }
        }
        if constexpr (n.kind == shape::integer && !n.nullable) {
            w.member(key_of<M>, integer<Holder, M, nullptr>(a));
        } else {
            w.key(key_of<M>);
            value<Holder, M, nullptr>(w, a);
        }
    }
}

template <const doc::member* M, const doc::node* N, std::size_t... I>
void members(writer& w, place& a, std::index_sequence<I...>) {
    (member<N, node_of<M, N>().members[I]>(w, a), ...);
}

template <const doc::member* M, const doc::node* N> void object(writer& w, place& a) {
    w.begin_object();
    if (!w.discarding()) {
        enter<N>(a);
        members<M, N>(w, a, std::make_index_sequence<node_of<M, N>().members.size()>{});
    }
    w.end_object();
}

template <const doc::node* Holder, const doc::member* M, const doc::node* N>
void value(writer& w, place& a) {
    constexpr const doc::node& n = node_of<M, N>();
    if constexpr (n.kind == shape::object) {
        if (!left_out(w)) {
            object<M, N>(w, a);
        }
    } else if constexpr (n.kind == shape::array) {
        if (!left_out(w)) {
            array<Holder, M, N>(w, a);
        }
    } else if constexpr (n.kind == shape::choice) {
        if (!left_out(w)) {
            choice<Holder, M, N>(w, a, std::make_index_sequence<n.choices.size()>{});
        }
    } else if constexpr (n.kind == shape::entries) {
        if (!left_out(w)) {
            w.begin_object();
            entries<n.from, n.view>(w, a);
            w.end_object();
        }
    } else if constexpr (n.kind == shape::scope_flags) {
        w.begin_object();
        for (const scope_flag& flag : scope_flags) {
            w.key(std::string_view(flag.name));
            w.boolean(scope_flag_set(a.in.model, flag));
        }
        w.end_object();
    } else if constexpr (n.kind == shape::constant) {
        w.number(n.const_number);
    } else if constexpr (n.kind == shape::null) {
        w.null();
    } else if constexpr (n.kind == shape::integer && !n.nullable) {
        w.number(integer<Holder, M, N>(a));
    } else {
        leaf<Holder, M, N>(w, a);
    }
}

} // namespace

void write_export(writer& w, const export_input& in) {
    place a{.in = in};
    object<nullptr, &doc::whole>(w, a);
}

// The writer is made without a descriptor and gets no selection, so the whole document gathers in
// its buffer and take() hands it over.
document export_document(const export_input& in, bool pretty) {
    writer w(pretty);
    write_export(w, in);
    return w.take();
}

} // namespace organdump::json
