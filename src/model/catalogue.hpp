// The field catalogue at run time: every byte of an organ model image as a
// named entry, for programs that walk the whole model (the export, the
// comparison of two models).
//
// How a program walks every entry:
//
//   1. The header and the global settings area (absolute offsets):
//        for (const catalogue_entry& e : layout::header_entries) ...
//        for (const catalogue_entry& e : layout::global_entries) ...
//      Both lists are in file order. e.region is header, global or per_stop
//      (the per-stop arrays int_pan, ext_pan, ext_pan_from, ext_pan_to lie
//      in the global area and are listed among its entries); e.kind says
//      whether the entry is a value field, a text field or a named unused
//      range ("unused_4_7": bytes that no field interprets). Element (i, j)
//      of an entry, 0 <= i < e.rows, 0 <= j < e.cols, lies at
//      e.element_offset(i, j) and is read with element_value(model, e, i, j).
//      A text field is e.rows bytes (cols 1); model_text() gives its text.
//
//   2. The voice records, 8 sections x 32 stops (record-relative offsets):
//        for (int k = 0; k < 8; ++k) for (int s = 0; s < 32; ++s)
//            for (const catalogue_entry& e : layout::voice_entries)
//                if (in_view(e, view_of(read_voice_record(model, k, s)))) ...
//      e.view is common (read by every voice), pm (the PM voice's reading,
//      voice_kind 0) or orchestra (the orchestra voice's reading); each view
//      with the common entries covers the 192-byte record exactly once, and
//      each view's entries are in record order. in_view(e, voice_view::pm)
//      and in_view(e, voice_view::orchestra) select one reading whatever the
//      stop holds. voice_element_offset(e, k, s, i) is the absolute offset of
//      element i of e in record (k, s); voice_element_value(model, e, k, s, i)
//      reads it.
//
//   3. Per stop, the per-stop arrays: element (o, 32 k + s) of ext_pan,
//      ext_pan_from and ext_pan_to is stop (k, s) on external output o + 1
//      (row 0 output 1, row 1 output 2); element 32 k + s of int_pan is stop
//      (k, s). per_stop_element_offset(e, o, k, s) gives the absolute offset
//      (o must be 0 for int_pan), per_stop_value(model, e, o, k, s) the value.
//      decode_stop (voice.hpp) gives a stop's record with its panning.
//
// Labels: e.labels is the entry's label table (label_tables.hpp) or nullptr;
// entry_label(e, v) is the label of value v, nullptr when the entry has no
// table or the table holds no entry for v (the report then shows "?v",
// through output/labels.hpp). e.labels->name is the table's name.
//
// Names: e.name is the field's name, the one the tool uses everywhere else
// (layout::pitch is the descriptor of the entry named "pitch"). Code that
// needs one entry reaches it from the descriptor when it is compiled:
// layout::entry_of<layout::pitch>(), so that a misspelt name does not
// compile; find_entry is for a name that comes from outside the program.
//
// Properties: e.props is what the field's row declares a value to mean
// beside its number (field_props.hpp); settings.hpp turns a value into its
// meaning by them. e.row_indices is what each index of the first dimension
// names (a keyboard section, an external output...), as the row declares;
// element_name (settings.hpp) gives the name.
#pragma once

#include "model/image.hpp"
#include "model/layout.hpp"
#include "model/voice.hpp"

#include <cstddef>
#include <cstdint>

namespace organdump {

using layout::catalogue_entry;
using layout::entry_kind;
using layout::entry_region;
using layout::value_type;
using layout::voice_view;

// The global arrays whose indices name keyboard sections (naming
// indices::section) or physical keyboards (indices::keyboard), as their
// rows in fields.def say: the arrays that a section's keyboard and
// physical_keyboard show, element k of each.
constexpr bool per_keyboard_entry(const catalogue_entry& e, indices naming) {
    return e.kind == entry_kind::value && e.region == entry_region::global &&
           e.row_indices == naming;
}

// The view that a voice record's own voice_kind selects: PM for 0, the
// orchestra reading for every other value (an empty voice included).
constexpr voice_view view_of_kind(std::int64_t voice_kind) {
    return voice_kind == 0 ? voice_view::pm : voice_view::orchestra;
}
constexpr voice_view view_of(const voice_record& v) {
    return view_of_kind(v.voice_kind);
}

// The view of a voice class; an empty voice has none of its own, so it
// takes the view of its voice_kind (see view_of).
constexpr voice_view view_of(voice_class kind) {
    return kind == voice_class::pm ? voice_view::pm : voice_view::orchestra;
}

// Whether a voice entry belongs to a view: the common entries belong to
// both.
constexpr bool in_view(const catalogue_entry& e, voice_view view) {
    return e.view == voice_view::common || e.view == view;
}

// The element at an absolute offset, read with the entry's type and sign.
constexpr std::int64_t read_element(const model_image& model, const catalogue_entry& e,
                                    std::size_t offset) {
    switch (e.type) {
    case value_type::i8:
        return read_le<std::int8_t>(model, offset);
    case value_type::u8:
        return read_le<std::uint8_t>(model, offset);
    case value_type::i16:
        return read_le<std::int16_t>(model, offset);
    case value_type::i32:
        return read_le<std::int32_t>(model, offset);
    case value_type::u32:
        return read_le<std::uint32_t>(model, offset);
    }
    return 0;
}

// Element (i, j) of a header or global entry; an element outside the
// entry's shape reads as 0.
constexpr std::int64_t element_value(const model_image& model, const catalogue_entry& e,
                                     std::size_t i, std::size_t j = 0) {
    if (i >= e.rows || j >= e.cols || e.region == entry_region::voice) {
        return 0;
    }
    return read_element(model, e, e.element_offset(i, j));
}

// Absolute offset of element i of a voice entry in record (k, s); the
// caller keeps k, s and i inside the model and the entry.
constexpr std::size_t voice_element_offset(const catalogue_entry& e, int k, int s,
                                           std::size_t i = 0) {
    return layout::voice_record_offset(static_cast<std::size_t>(k), static_cast<std::size_t>(s)) +
           e.element_offset(i);
}

// Element i of a voice entry in record (k, s); 0 outside the model or the
// entry.
constexpr std::int64_t voice_element_value(const model_image& model, const catalogue_entry& e,
                                           int k, int s, std::size_t i = 0) {
    if (e.region != entry_region::voice || !stop_in_range(k, s) || i >= e.element_count()) {
        return 0;
    }
    return read_element(model, e, voice_element_offset(e, k, s, i));
}

// Absolute offset of stop (k, s) on output o (0 or 1; 0 for int_pan) of a
// per-stop entry.
constexpr std::size_t per_stop_element_offset(const catalogue_entry& e, int o, int k, int s) {
    const std::size_t stop = stop_index(k, s);
    return e.cols == 1 ? e.element_offset(stop)
                       : e.element_offset(static_cast<std::size_t>(o), stop);
}

// The value of stop (k, s) on output o of a per-stop entry; 0 outside the
// model, the entry's outputs, or for an entry that is not per stop.
constexpr std::int64_t per_stop_value(const model_image& model, const catalogue_entry& e, int o,
                                      int k, int s) {
    const std::size_t outputs = e.cols == 1 ? 1 : e.rows;
    if (e.region != entry_region::per_stop || !stop_in_range(k, s) || o < 0 ||
        static_cast<std::size_t>(o) >= outputs) {
        return 0;
    }
    return read_element(model, e, per_stop_element_offset(e, o, k, s));
}

// The label of value v of an entry, or nullptr.
constexpr const char* entry_label(const catalogue_entry& e, std::int64_t v) {
    return e.labels == nullptr ? nullptr : find_label(*e.labels, v);
}

// An entry by a name that comes from outside the program, in a list, or
// nullptr.
template <typename List>
constexpr const catalogue_entry* find_entry(const List& list, const char* name) {
    for (const catalogue_entry& e : list) {
        const char* a = e.name;
        const char* b = name;
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == *b) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace organdump
