#include "json/flat.hpp"

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/keyboards.hpp"
#include "model/model.hpp"
#include "model/settings.hpp"
#include "model/voice.hpp"
#include "output/text_policy.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace organdump::json {
namespace {

namespace L = layout;

// Whether a text reads as a number where an assignment takes one: an
// optional sign, then decimal digits, or 0x and hexadecimal digits (at
// most 16). Such a label would be read as its digits, not as the label.
bool reads_as_number(std::string_view s) {
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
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
    return error == std::errc() && end == s.data() + s.size();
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

void append_number(std::string& out, std::int64_t v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void append_index(std::string& out, std::size_t i) {
    out.push_back('/');
    append_number(out, static_cast<std::int64_t>(i));
}

void append_meaning(std::string& out, std::string_view meaning) {
    if (meaning.empty()) {
        return;
    }
    out.append("\t# ");
    out::append_text(out, meaning, out::text_context::message);
}

struct flat_writer {
    std::string out;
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

    // One line of a value element: the pointer is in out from `start`.
    void value(const catalogue_entry& e, std::int64_t v) {
        out.push_back('=');
        if (e.labels != nullptr) {
            if (const enum_entry* l = label(e, v); l != nullptr) {
                out.append(l->text, l->length);
                out.push_back('\n');
                return;
            }
        }
        append_number(out, v);
        if (!means_its_number(e)) {
            const meaning_text m = shown_meaning(e, v, keyboard_names);
            append_meaning(out, m.c_str());
        }
        out.push_back('\n');
    }

    // A text field: its text, then the bytes behind its zero.
    void text(std::string_view pointer, const model_image& model, const catalogue_entry& e) {
        const std::string_view t = model_text(model, L::text_field{e.offset, e.rows});
        out.append(pointer);
        out.push_back('=');
        out::append_text(out, t, out::text_context::message);
        out.push_back('\n');
        out.append(pointer);
        out.append("/after_zero=");
        const std::uint8_t* after = model.data() + e.offset + t.size() + 1;
        const std::size_t after_size = t.size() < e.rows ? e.rows - t.size() - 1 : 0;
        bool all_zero = true;
        for (std::size_t i = 0; i < after_size; ++i) {
            all_zero = all_zero && after[i] == 0;
        }
        if (all_zero) {
            out.append("null\n");
            return;
        }
        out.push_back('[');
        for (std::size_t i = 0; i < after_size; ++i) {
            if (i != 0) {
                out.push_back(',');
            }
            append_number(out, after[i]);
        }
        out.append("]\n");
    }

    // A header or global entry, under `base` ("/header/", "/globals/").
    void entry(std::string_view base, const model_image& model, const catalogue_entry& e) {
        std::string pointer(base);
        pointer.append(e.name);
        if (e.kind == entry_kind::text) {
            text(pointer, model, e);
            return;
        }
        const bool unused = e.kind == entry_kind::unused;
        for (std::size_t i = 0; i < e.rows; ++i) {
            for (std::size_t j = 0; j < e.cols; ++j) {
                out.append(pointer);
                if (unused || e.cols != 1) {
                    append_index(out, i);
                } else if (e.rows != 1) {
                    append_index(out, i);
                }
                if (!unused && e.cols != 1) {
                    append_index(out, j);
                }
                value(e, element_value(model, e, i, j));
            }
        }
    }

    void header(const model_image& model) {
        for (const catalogue_entry& e : L::header_entries) {
            if (e.offset == L::scope_bits.offset) {
                continue; // its flags and unnamed bits follow
            }
            if (e.offset == L::version_word.offset) {
                // The version number is the word's upper 24 bits.
                out.append("/header/");
                out.append(e.name);
                out.push_back('=');
                append_number(out, element_value(model, e, 0));
                out.append("\t# version ");
                append_number(out, model_version(model));
                out.push_back('\n');
                continue;
            }
            entry("/header/", model, e);
        }
        for (const scope_flag& flag : scope_flags) {
            out.append("/header/scope/");
            out.append(flag.name);
            out.append(scope_flag_set(model, flag) ? "=true\n" : "=false\n");
        }
        const std::array<std::uint8_t, L::scope_bits.rows> unnamed = scope_unnamed_bits(model);
        for (std::size_t i = 0; i < unnamed.size(); ++i) {
            out.append("/header/scope_unnamed_bits");
            append_index(out, i);
            out.push_back('=');
            append_number(out, unnamed[i]);
            out.push_back('\n');
        }
    }

    void globals(const model_image& model) {
        for (const catalogue_entry& e : L::global_entries) {
            if (e.region != entry_region::per_stop) {
                entry("/globals/", model, e);
            }
        }
    }

    void stop(const model_image& model, int k, int s) {
        std::string prefix = "/sections/";
        append_number(prefix, k);
        prefix.append("/stops/");
        append_number(prefix, s);
        const voice_record record = read_voice_record(model, k, s);
        const voice_view view = view_of(record);
        const catalogue_entry& kind_entry = L::entry_of<L::voice::voice_kind>();
        const std::string voice = prefix + "/voice/";
        out.append(voice);
        out.append(kind_entry.name);
        out.push_back('=');
        append_number(out, voice_element_value(model, kind_entry, k, s));
        append_meaning(out, std::string(voice_class_text(classify(record))) + " voice");
        out.push_back('\n');
        for (const catalogue_entry& e : L::voice_entries) {
            if (!in_view(e, view) || &e == &kind_entry) {
                continue;
            }
            const bool indexed = e.kind == entry_kind::unused || e.element_count() != 1;
            for (std::size_t i = 0; i < e.element_count(); ++i) {
                out.append(voice);
                out.append(e.name);
                if (indexed) {
                    append_index(out, i);
                }
                value(e, voice_element_value(model, e, k, s, i));
            }
        }
        const std::string panning = prefix + "/panning/";
        for (const std::size_t n : L::per_stop_entries) {
            const catalogue_entry& e = L::global_entries[n];
            const std::size_t outputs = e.cols == 1 ? 1 : e.rows;
            for (std::size_t o = 0; o < outputs; ++o) {
                out.append(panning);
                out.append(e.name);
                if (e.cols != 1) {
                    append_index(out, o);
                }
                value(e, per_stop_value(model, e, static_cast<int>(o), k, s));
            }
        }
    }
};

} // namespace

std::string flat_text(const model_image& model) {
    flat_writer w;
    w.out.reserve(4u << 20);
    w.header(model);
    w.globals(model);
    for (int k = 0; k < static_cast<int>(L::keyboard_count); ++k) {
        for (int s = 0; s < static_cast<int>(L::stops_per_keyboard); ++s) {
            w.stop(model, k, s);
        }
    }
    return std::move(w.out);
}

} // namespace organdump::json
