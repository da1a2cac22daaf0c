#include "json/flat.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/document.hpp"
#include "model/keyboards.hpp"
#include "model/model.hpp"
#include "model/settings.hpp"
#include "model/voice.hpp"
#include "output/digits.hpp"
#include "output/text_policy.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace organdump::json {
namespace {

namespace L = layout;
using doc::shape;

// Whether a text reads as a number where an assignment takes one: such a
// label would be read as its digits, not as the label.
bool reads_as_number(std::string_view s) {
    std::int64_t v = 0;
    return out::read_number(s, v);
}

// The label that stands for value v of a labelled entry in the flat form:
// the table's entry for v, when an assignment of that text gives v back
// (it is no number, and no earlier entry has the same text); else nullptr.
const enum_entry* value_label(const catalogue_entry& e, std::int64_t v) {
    const label_table& t = *e.labels;
    const std::int64_t position = v - t.first;
    if (position < 0 || position >= t.count) {
        return nullptr;
    }
    const enum_entry& mine = t.entries[position];
    const std::string_view text(mine.text, mine.length);
    for (std::int64_t i = 0; i < position; ++i) {
        if (std::string_view(t.entries[i].text, t.entries[i].length) == text) {
            return nullptr;
        }
    }
    return reads_as_number(text) ? nullptr : &mine;
}

// The labels that can stand for their values, worked out once a table:
// the first 256 entries of each table the catalogue names (every table is
// smaller).
struct label_forms {
    static constexpr std::size_t tables = 64;
    std::array<const label_table*, tables> table{};
    std::array<std::array<const enum_entry*, 256>, tables> form{};
    std::size_t used = 0;
};

// The flat text in the making: a buffer written through a cursor, with
// room for the longest line made before each line, handed out in blocks of
// 64 KiB or more: to a descriptor, or appended to a text.
struct flat_buffer {
    // The longest line: a pointer (under 128 bytes), a text of 64 bytes in
    // its escaped form or the 63 bytes behind its zero, and a meaning.
    static constexpr std::size_t line_room = 1024;
    static constexpr std::size_t block = 64 * 1024;
    std::unique_ptr<char[]> bytes{new char[block + line_room]};
    std::size_t used = 0;
    int fd = -1;                 // where the blocks go, or
    std::string* sink = nullptr; // the text they are appended to
    int error = 0;               // the errno of a write that failed

    char* line() {
        if (used >= block) [[unlikely]] {
            flush();
        }
        return bytes.get() + used;
    }
    void end_line(char* p) { used = static_cast<std::size_t>(p - bytes.get()); }

    void flush() {
        if (sink != nullptr) {
            sink->append(bytes.get(), used);
        }
        std::size_t done = 0;
        while (sink == nullptr && error == 0 && done < used) {
            const ssize_t n = ::write(fd, bytes.get() + done, used - done);
            if (n < 0 && errno != EINTR) {
                error = errno;
            } else if (n > 0) {
                done += static_cast<std::size_t>(n);
            }
        }
        used = 0;
    }
};

// The decimal texts of -128 to 255, the values of most elements, made once.
struct small_number_texts {
    std::array<std::array<char, 4>, 384> text{};
    std::array<std::uint8_t, 384> size{};
    small_number_texts() {
        for (int v = -128; v < 256; ++v) {
            char digits[8];
            const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
            const auto n = static_cast<std::size_t>(end - digits);
            std::memcpy(text[static_cast<std::size_t>(v + 128)].data(), digits, n);
            size[static_cast<std::size_t>(v + 128)] = static_cast<std::uint8_t>(n);
        }
    }
};
const small_number_texts small_numbers;

char* put_number(char* p, std::int64_t v) {
    if (v >= -128 && v < 256) {
        const auto i = static_cast<std::size_t>(v + 128);
        std::memcpy(p, small_numbers.text[i].data(), 4);
        return p + small_numbers.size[i];
    }
    return std::to_chars(p, p + 24, v).ptr;
}

char* put(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// A meaning behind its tab and "# ", in the message form; nothing for none.
char* put_meaning(char* p, std::string_view meaning) {
    if (meaning.empty()) {
        return p;
    }
    p = put(p, "\t# ");
    return out::write_text(p, meaning, out::text_context::message);
}

// A pointer up to and with the entry's name ("/sections/1/stops/4/voice/
// volumes"), copied whole: a fixed 128 bytes of which `size` count.
struct pointer_head {
    std::array<char, 128> bytes{};
    std::size_t size = 0;

    pointer_head(std::string_view base, const char* name) {
        const std::string_view n(name);
        const std::size_t count = std::min(base.size() + n.size(), bytes.size());
        std::memcpy(bytes.data(), base.data(), std::min(base.size(), count));
        std::memcpy(bytes.data() + std::min(base.size(), count), n.data(),
                    count - std::min(base.size(), count));
        size = count;
    }
    char* put(char* p) const {
        std::memcpy(p, bytes.data(), bytes.size());
        return p + size;
    }
};

// The pointer of the place the walk is at, each token followed by '/':
// a fixed 128 bytes of which `size` count (a longer pointer is cut).
struct path_text {
    std::array<char, 128> bytes{'/'};
    std::size_t size = 1;

    std::string_view view() const { return std::string_view(bytes.data(), size); }
    // Without its last '/'.
    std::string_view pointer() const { return std::string_view(bytes.data(), size - 1); }
    // Adds a token; what pop() takes the path back to.
    std::size_t push(std::string_view token) {
        const std::size_t at = size;
        if (bytes.size() - size < 2) {
            return at;
        }
        const std::size_t n = std::min(token.size(), bytes.size() - size - 1);
        std::memcpy(bytes.data() + size, token.data(), n);
        size += n;
        bytes[size++] = '/';
        return at;
    }
    std::size_t push(std::size_t index) {
        char digits[32];
        const char* end = put_number(digits, static_cast<std::int64_t>(index));
        return push(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    void pop(std::size_t at) { size = at; }
};

// Whether a node is a source or holds one (an outside object such as the
// model's provenance may: its after_model).
constexpr bool holds_source(const doc::node& n) {
    if (n.r != doc::role::outside) {
        return n.r == doc::role::source;
    }
    for (const doc::member* m : n.members) {
        if (holds_source(m->value)) {
            return true;
        }
    }
    return false;
}

struct flat_writer {
    flat_buffer out;
    label_forms labels;

    // The form of value v of a labelled entry, from the table's forms.
    const enum_entry* label(const catalogue_entry& e, std::int64_t v) {
        std::size_t n = 0;
        while (n < labels.used && labels.table[n] != e.labels) {
            ++n;
        }
        const std::int64_t position = v - e.labels->first;
        if (n == labels.used) {
            if (n == label_forms::tables || e.labels->count > 256) {
                return value_label(e, v);
            }
            labels.table[n] = e.labels;
            for (int i = 0; i < e.labels->count; ++i) {
                labels.form[n][static_cast<std::size_t>(i)] = value_label(e, e.labels->first + i);
            }
            ++labels.used;
        }
        return position >= 0 && position < e.labels->count
                   ? labels.form[n][static_cast<std::size_t>(position)]
                   : nullptr;
    }

    // The rest of a value element's line from p, where its pointer ends:
    // its value, its meaning and the line end.
    char* value(char* p, const catalogue_entry& e, std::int64_t v) {
        *p++ = '=';
        if (means_its_number(e)) {
            p = put_number(p, v);
        } else if (const enum_entry* l = e.labels != nullptr ? label(e, v) : nullptr;
                   l != nullptr) {
            p = put(p, std::string_view(l->text, l->length));
        } else {
            p = put_number(p, v);
            const meaning_text m = shown_meaning(e, v, keyboard_names);
            p = put_meaning(p, m.c_str());
        }
        *p++ = '\n';
        return p;
    }

    // One element's line: its pointer (the head, then its indices) and the
    // rest.
    void element(const pointer_head& head, int indices, std::size_t i, std::size_t j,
                 const catalogue_entry& e, std::int64_t v) {
        char* p = head.put(out.line());
        if (indices > 0) {
            *p++ = '/';
            p = put_number(p, static_cast<std::int64_t>(i));
        }
        if (indices > 1) {
            *p++ = '/';
            p = put_number(p, static_cast<std::int64_t>(j));
        }
        out.end_line(value(p, e, v));
    }

    // A text field: its text, then the bytes behind its zero.
    void text(const pointer_head& head, const model_image& model, const catalogue_entry& e) {
        const std::string_view t = model_text(model, L::text_field{e.offset, e.rows});
        char* p = head.put(out.line());
        *p++ = '=';
        p = out::write_text(p, t, out::text_context::message);
        *p++ = '\n';
        p = head.put(p);
        *p++ = '/';
        p = put(p, doc::after_zero.key);
        *p++ = '=';
        const std::uint8_t* after = model.data() + e.offset + t.size() + 1;
        const std::size_t after_size = t.size() < e.rows ? e.rows - t.size() - 1 : 0;
        bool all_zero = true;
        for (std::size_t i = 0; i < after_size; ++i) {
            all_zero = all_zero && after[i] == 0;
        }
        if (all_zero) {
            p = put(p, "null");
        } else {
            *p++ = '[';
            for (std::size_t i = 0; i < after_size; ++i) {
                if (i != 0) {
                    *p++ = ',';
                }
                p = put_number(p, after[i]);
            }
            *p++ = ']';
        }
        *p++ = '\n';
        out.end_line(p);
    }

    // The walk of the document's description (model/document.hpp), over
    // its source members only, in its order: the place it is at.
    const model_image* model = nullptr;
    const std::string* tail = nullptr;
    path_text path;
    int k = 0;                            // the section
    int s = 0;                            // the stop
    voice_view view = voice_view::common; // the stop's
    const char* voice_class = "";         // the stop's voice class, in words

    // A header or global entry, under the path ("/header/", "/globals/").
    void entry(const catalogue_entry& e) {
        const pointer_head head(path.view(), e.name);
        if (e.kind == entry_kind::text) {
            text(head, *model, e);
            return;
        }
        // Indices for the dimensions of more than one element; a range of
        // unused bytes is an array also of one.
        const int indices = e.kind == entry_kind::unused ? 1
                            : e.cols != 1                ? 2
                            : e.rows != 1                ? 1
                                                         : 0;
        for (std::size_t i = 0; i < e.rows; ++i) {
            for (std::size_t j = 0; j < e.cols; ++j) {
                element(head, indices, i, j, e, element_value(*model, e, i, j));
            }
        }
    }

    // The bytes of the file after the model, as the export's after_model
    // gives them, a line of any length written a piece at a time.
    void after_model() {
        char* p = put(put(out.line(), path.pointer()), "=");
        if (tail == nullptr) {
            out.end_line(put(p, "null\n"));
            return;
        }
        *p++ = '[';
        for (std::size_t i = 0; i < tail->size(); ++i) {
            if (i % 128 == 0) {
                out.end_line(p);
                p = out.line();
            }
            if (i != 0) {
                *p++ = ',';
            }
            p = put_number(p, static_cast<std::uint8_t>((*tail)[i]));
        }
        out.end_line(put(p, "]\n"));
    }

    void header_entries() {
        for (const catalogue_entry& e : L::header_entries) {
            if (doc::set_by_scope(e)) {
                continue; // its flags and unnamed bits follow
            }
            if (e.offset == L::version_word.offset) {
                // The version number is the word's upper 24 bits.
                char* p = put(pointer_head(path.view(), e.name).put(out.line()), "=");
                p = put_number(p, element_value(*model, e, 0));
                p = put(p, "\t# version ");
                p = put_number(p, model_version(*model));
                *p++ = '\n';
                out.end_line(p);
                continue;
            }
            entry(e);
        }
    }

    void scope() {
        for (const scope_flag& flag : scope_flags) {
            char* p = put(out.line(), path.view());
            p = put(p, flag.name);
            out.end_line(put(p, scope_flag_set(*model, flag) ? "=true\n" : "=false\n"));
        }
    }

    // Bytes of the program's making, each on a line under its index.
    void bytes(const std::uint8_t* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            char* p = put(out.line(), path.view());
            p = put_number(p, static_cast<std::int64_t>(i));
            *p++ = '=';
            p = put_number(p, data[i]);
            *p++ = '\n';
            out.end_line(p);
        }
    }

    // The voice record's entries in the stop's view, its voice_kind first.
    // (The walk's place is read into locals: the lines written through
    // the buffer's bytes could otherwise be its members, read again.)
    void voice() {
        const model_image& m = *model;
        const int k = this->k;
        const int s = this->s;
        const voice_view view = this->view;
        const std::string_view base = path.view();
        const catalogue_entry& kind_entry = L::entry_of<L::voice::voice_kind>();
        char* p = put(pointer_head(base, kind_entry.name).put(out.line()), "=");
        p = put_number(p, voice_element_value(m, kind_entry, k, s));
        p = put_meaning(p, voice_class);
        out.end_line(put(p, " voice\n"));
        for (const catalogue_entry& e : L::voice_entries) {
            if (!in_view(e, view) || &e == &kind_entry) {
                continue;
            }
            const pointer_head head(base, e.name);
            const int indices = e.kind == entry_kind::unused || e.element_count() != 1 ? 1 : 0;
            for (std::size_t i = 0; i < e.element_count(); ++i) {
                element(head, indices, i, 0, e, voice_element_value(m, e, k, s, i));
            }
        }
    }

    void panning() {
        const model_image& m = *model;
        const int k = this->k;
        const int s = this->s;
        const std::string_view base = path.view();
        for (const std::size_t n : L::per_stop_entries) {
            const catalogue_entry& e = L::global_entries[n];
            const pointer_head head(base, e.name);
            const std::size_t outputs = e.cols == 1 ? 1 : e.rows;
            for (std::size_t o = 0; o < outputs; ++o) {
                element(head, e.cols != 1 ? 1 : 0, o, 0, e,
                        per_stop_value(m, e, static_cast<int>(o), k, s));
            }
        }
    }

    // The entries of an entries node's list.
    void entries(const doc::node& n) {
        switch (n.from) {
        case doc::list::header:
            header_entries();
            break;
        case doc::list::globals:
            for (const catalogue_entry& e : L::global_entries) {
                if (e.region != entry_region::per_stop) {
                    entry(e);
                }
            }
            break;
        case doc::list::per_stop:
            panning();
            break;
        case doc::list::voice:
            voice();
            break;
        case doc::list::none:
        case doc::list::section_view:  // derived
        case doc::list::keyboard_view: // derived
            break;
        }
    }

    void walk(const doc::node& n) {
        switch (n.kind) {
        case shape::object:
            for (const doc::member* m : n.members) {
                member(*m);
            }
            break;
        case shape::array:
            for (std::int64_t i = 0; i < n.lo; ++i) {
                const std::size_t at = path.push(static_cast<std::size_t>(i));
                if (n.items == &doc::section) {
                    k = static_cast<int>(i);
                } else if (n.items == &doc::stop) {
                    s = static_cast<int>(i);
                    const voice_record record = read_voice_record(*model, k, s);
                    view = view_of(record);
                    voice_class = voice_class_text(classify(record));
                }
                walk(*n.items);
                path.pop(at);
            }
            break;
        case shape::choice:
            // The voice record's reading in the stop's view.
            for (const doc::node* c : n.choices) {
                if (c->kind == shape::entries && c->view == view) {
                    entries(*c);
                }
            }
            break;
        case shape::entries:
            entries(n);
            break;
        case shape::scope_flags:
            scope();
            break;
        default:
            break;
        }
    }

    // A member that is a source or holds one, under its key; the entries
    // of an entries member without a key in its stead.
    void member(const doc::member& m) {
        if (!holds_source(m.value)) {
            return;
        }
        if (m.key.empty()) {
            entries(m.value);
            return;
        }
        const std::size_t at = path.push(m.key);
        if (&m == &doc::after_model) {
            after_model();
        } else if (&m == &doc::scope_unnamed_bits) {
            const std::array<std::uint8_t, L::scope_bits.rows> unnamed = scope_unnamed_bits(*model);
            bytes(unnamed.data(), unnamed.size());
        } else {
            walk(m.value);
        }
        path.pop(at);
    }
};

void write_flat_form(flat_writer& w, const model_image& model, const std::string* tail) {
    w.model = &model;
    w.tail = tail;
    w.walk(doc::whole);
    w.out.flush();
}

} // namespace

int write_flat(const model_image& model, const std::string* tail, int fd) {
    flat_writer w;
    w.out.fd = fd;
    write_flat_form(w, model, tail);
    return w.out.error;
}

std::string flat_text(const model_image& model, const std::string* tail) {
    std::string text;
    flat_writer w;
    w.out.sink = &text;
    write_flat_form(w, model, tail);
    return text;
}

} // namespace organdump::json
