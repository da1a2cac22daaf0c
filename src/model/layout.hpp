// Layout of the organ model image, in file order.
//
// Every byte of the image is declared once, in the field catalogue
// (fields.def): each field by name, with its element type, its offset, its
// shape, its label table, its properties and what its indices name, and
// each byte range that no field interprets as a named unused range. From
// that one declaration this header makes the field descriptors that the
// accessors of model.hpp take (none of them casts the image to a struct),
// the run-time entry lists of the catalogue (catalogue.hpp explains how to
// walk them), and the static_asserts at the end, which prove that the lists
// are in file order, that every element lies in its region, that the
// entries cover every byte of the image exactly once, and that a field's
// named indices are as many as its rows.
#pragma once

#include "model/field_props.hpp"
#include "model/image.hpp"
#include "model/label_tables.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "model/fields.def"

namespace organdump::layout {

// A field of N0 x N1 elements of type T. Element (i, j) lies at
// offset + i * row_stride + j * col_stride; a 1-D array uses i only.
// id is the descriptor's place in the catalogue (see entry_of), no_entry
// for a descriptor that the catalogue does not list.
inline constexpr std::size_t no_entry = ~std::size_t{0};
template <typename T, std::size_t N0 = 1, std::size_t N1 = 1> struct field {
    using value_type = T;
    static constexpr std::size_t rows = N0;
    static constexpr std::size_t cols = N1;
    std::size_t offset;
    std::size_t row_stride = sizeof(T) * N1;
    std::size_t col_stride = sizeof(T);
    std::size_t id = no_entry;

    constexpr std::size_t element_offset(std::size_t i, std::size_t j = 0) const {
        return offset + i * row_stride + j * col_stride;
    }
    // One past the last byte of the last element.
    constexpr std::size_t end() const { return element_offset(N0 - 1, N1 - 1) + sizeof(T); }
};

// A text field of `width` bytes holding a zero-terminated string.
struct text_field {
    std::size_t offset;
    std::size_t width;
    std::size_t id = no_entry;
    constexpr std::size_t end() const { return offset + width; }
};

using i8 = std::int8_t;
using u8 = std::uint8_t;
using i16 = std::int16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

inline constexpr std::size_t keyboard_count = 8;
inline constexpr std::size_t phys_keyboard_count = 6;
inline constexpr std::size_t stops_per_keyboard = 32;
inline constexpr std::size_t stop_count = keyboard_count * stops_per_keyboard;

// ---- Regions -------------------------------------------------------------
inline constexpr std::size_t header_offset = 0;
inline constexpr std::size_t header_size = 24;
inline constexpr std::size_t voice_record_size = 192;
inline constexpr std::size_t voice_area_offset = header_offset + header_size;
inline constexpr std::size_t voice_area_size = stop_count * voice_record_size;
inline constexpr std::size_t global_area_offset = voice_area_offset + voice_area_size;
inline constexpr std::size_t per_stop_arrays_offset = 50091;
inline constexpr std::size_t per_stop_arrays_size = 7 * stop_count;
inline constexpr std::size_t per_stop_arrays_end = per_stop_arrays_offset + per_stop_arrays_size;

static_assert(voice_area_offset == 24);
static_assert(global_area_offset == 49176);
static_assert(per_stop_arrays_end == 51883);
static_assert(per_stop_arrays_end <= model_size);

// ---- Field descriptors ------------------------------------------------------
// One field of one signed byte per stop, for each of `outputs` outputs: a
// 1-D array of 256 stops, or 2 rows (output 1, output 2) of 256.
template <std::size_t Outputs>
using per_stop_field =
    std::conditional_t<Outputs == 1, field<i8, stop_count>, field<i8, Outputs, stop_count>>;

// Each descriptor's id: its list's base and its place in the list, from an
// enumeration of the list's names (header 0.., global 1000.., voice 2000..).
inline constexpr std::size_t header_id_base = 0;
inline constexpr std::size_t global_id_base = 1000;
inline constexpr std::size_t voice_id_base = 2000;
#define ORGANDUMP_NAME(name, ...) name,
namespace header_ids {
enum : std::size_t {
    ORGANDUMP_HEADER_FIELDS(ORGANDUMP_NAME, ORGANDUMP_NAME, ORGANDUMP_NAME, ORGANDUMP_NAME,
                            ORGANDUMP_NAME, ORGANDUMP_NAME)
};
}
namespace global_ids {
enum : std::size_t {
    ORGANDUMP_GLOBAL_FIELDS(ORGANDUMP_NAME, ORGANDUMP_NAME, ORGANDUMP_NAME, ORGANDUMP_NAME,
                            ORGANDUMP_NAME, ORGANDUMP_NAME)
};
}
namespace voice_ids {
enum : std::size_t { ORGANDUMP_VOICE_FIELDS(ORGANDUMP_NAME, ORGANDUMP_NAME) };
}
#undef ORGANDUMP_NAME
#define ORGANDUMP_ID(name) (ORGANDUMP_ID_BASE + ORGANDUMP_IDS::name)

#define ORGANDUMP_FIELD(name, T, at, labels, props)                                                \
    inline constexpr field<T> name{.offset = at, .id = ORGANDUMP_ID(name)};
#define ORGANDUMP_ARRAY(name, T, n, at, labels, props, indices)                                    \
    inline constexpr field<T, n> name{.offset = at, .id = ORGANDUMP_ID(name)};
#define ORGANDUMP_GRID(name, T, rows, cols, at, row_stride, col_stride, labels, props, indices)    \
    inline constexpr field<T, rows, cols> name{at, row_stride, col_stride, ORGANDUMP_ID(name)};
#define ORGANDUMP_TEXT(name, width, at)                                                            \
    inline constexpr text_field name{at, width, ORGANDUMP_ID(name)};
#define ORGANDUMP_STOPS(name, outputs, at, labels, props, indices)                                 \
    inline constexpr per_stop_field<outputs> name{.offset = at, .id = ORGANDUMP_ID(name)};
#define ORGANDUMP_UNUSED(name, at, size)                                                           \
    inline constexpr field<u8, size> name{.offset = at, .id = ORGANDUMP_ID(name)};
#define ORGANDUMP_EXPAND(list)                                                                     \
    list(ORGANDUMP_FIELD, ORGANDUMP_ARRAY, ORGANDUMP_GRID, ORGANDUMP_TEXT, ORGANDUMP_STOPS,        \
         ORGANDUMP_UNUSED)

// ---- model_header (0 to 23) ----------------------------------------------
#define ORGANDUMP_ID_BASE header_id_base
#define ORGANDUMP_IDS header_ids
ORGANDUMP_EXPAND(ORGANDUMP_HEADER_FIELDS)
#undef ORGANDUMP_ID_BASE
#undef ORGANDUMP_IDS

// ---- Global settings area (49176 to 56615) -------------------------------
// Tremulants: 8 keyboards x 4 tremulants of 4 interleaved bytes. The
// per-stop arrays hold one byte per stop, keyboard-major (stop = 32 * k + s);
// the external-output arrays hold output 1 then output 2.
#define ORGANDUMP_ID_BASE global_id_base
#define ORGANDUMP_IDS global_ids
ORGANDUMP_EXPAND(ORGANDUMP_GLOBAL_FIELDS)
#undef ORGANDUMP_ID_BASE
#undef ORGANDUMP_IDS

// ---- Voice area (24 to 49175) --------------------------------------------
// 8 keyboards x 32 stops of one 192-byte voice record each, keyboard 0 first;
// record (k, s) starts at 24 + 6144 k + 192 s.
inline constexpr std::size_t keyboard_voices_size = stops_per_keyboard * voice_record_size;
inline constexpr field<u8, keyboard_count, keyboard_voices_size> voice_area{voice_area_offset};

constexpr std::size_t voice_record_offset(std::size_t k, std::size_t s) {
    return voice_area_offset + k * keyboard_voices_size + s * voice_record_size;
}

// The fields of one voice record, at offsets relative to the record's start.
namespace voice {

inline constexpr field<u8, voice_record_size> record_bytes{0};

#define ORGANDUMP_VFIELD(name, view, T, n, at, labels, props)                                      \
    inline constexpr field<T, n> name{.offset = at, .id = voice_id_base + voice_ids::name};
#define ORGANDUMP_VUNUSED(name, view, at, size)                                                    \
    inline constexpr field<u8, size> name{.offset = at, .id = voice_id_base + voice_ids::name};
ORGANDUMP_VOICE_FIELDS(ORGANDUMP_VFIELD, ORGANDUMP_VUNUSED)
#undef ORGANDUMP_VFIELD
#undef ORGANDUMP_VUNUSED
#undef ORGANDUMP_ID

} // namespace voice

// Element I of a record-relative voice field, in every record at once: an
// 8 x 32 model field whose element (k, s) lies in record (k, s).
template <std::size_t I = 0, typename T, std::size_t N>
constexpr field<T, keyboard_count, stops_per_keyboard> voice_area_field(const field<T, N>& f) {
    static_assert(I < N);
    return {voice_area_offset + f.element_offset(I), keyboard_voices_size, voice_record_size};
}

#undef ORGANDUMP_FIELD
#undef ORGANDUMP_ARRAY
#undef ORGANDUMP_GRID
#undef ORGANDUMP_TEXT
#undef ORGANDUMP_STOPS
#undef ORGANDUMP_UNUSED

// ---- Run-time entries ------------------------------------------------------
// Where an entry lies: the header, a voice record (record-relative offsets),
// the global settings area, or the per-stop arrays within it.
enum class entry_region : std::uint8_t { header, voice, global, per_stop };

// Which reading of a voice record an entry belongs to; none outside the
// voice records.
enum class voice_view : std::uint8_t { none, common, pm, orchestra };

// A value field, a text field (bytes up to the first zero), or bytes that
// no field interprets.
enum class entry_kind : std::uint8_t { value, text, unused };

// The stored form of one element; texts and unused ranges are u8 bytes.
enum class value_type : std::uint8_t { i8, u8, i16, i32, u32 };

template <typename T> constexpr value_type value_type_of() {
    static_assert(std::is_same_v<T, i8> || std::is_same_v<T, u8> || std::is_same_v<T, i16> ||
                  std::is_same_v<T, i32> || std::is_same_v<T, u32>);
    return std::is_same_v<T, i8>    ? value_type::i8
           : std::is_same_v<T, u8>  ? value_type::u8
           : std::is_same_v<T, i16> ? value_type::i16
           : std::is_same_v<T, i32> ? value_type::i32
                                    : value_type::u32;
}

// What each stored form can hold and how the documents name it, by the
// form's place in value_type.
struct value_type_facts {
    const char* name; // "i8", as the layout document and the schema say
    std::int64_t least;
    std::int64_t greatest;
};
inline constexpr value_type_facts value_types[] = {
    {"i8", INT8_MIN, INT8_MAX},    {"u8", 0, UINT8_MAX},   {"i16", INT16_MIN, INT16_MAX},
    {"i32", INT32_MIN, INT32_MAX}, {"u32", 0, UINT32_MAX},
};
constexpr const value_type_facts& facts_of(value_type t) {
    return value_types[static_cast<std::size_t>(t)];
}
static_assert(std::size(value_types) == 5 && facts_of(value_type::i16).least == INT16_MIN &&
              facts_of(value_type::u32).greatest == UINT32_MAX);

// One entry of the catalogue. Element (i, j), 0 <= i < rows, 0 <= j < cols,
// lies at offset + i * row_stride + j * col_stride and takes element_size
// bytes; a 1-D array has cols 1, a single value rows and cols 1.
struct catalogue_entry {
    const char* name;
    entry_region region;
    voice_view view;
    entry_kind kind;
    value_type type;
    bool is_signed;
    std::size_t offset; // from the image's start; from the record's for region voice
    std::size_t element_size;
    std::size_t rows;
    std::size_t cols;
    std::size_t row_stride;
    std::size_t col_stride;
    const label_table* labels; // nullptr: the value has no label table
    // labels != nullptr, as the declaration says it: for the code that runs
    // when the program is compiled, which cannot compare a table's address
    // with nullptr in every build (with the null-pointer sanitizer the
    // compiler does not take an object's address to be non-null).
    bool labelled;
    // What a value means beside its number, as the field's row declares it.
    field_props props;
    // What each index of the first dimension names, as the row declares it
    // (indices::counted for a field of one value, a text and bytes).
    indices row_indices;

    constexpr std::size_t element_count() const { return rows * cols; }
    constexpr std::size_t element_offset(std::size_t i, std::size_t j = 0) const {
        return offset + i * row_stride + j * col_stride;
    }
    // One past the last byte of the last element.
    constexpr std::size_t end() const { return element_offset(rows - 1, cols - 1) + element_size; }
};

// Whether a declaration names a label table: from the type of its argument,
// a table's address or nullptr.
constexpr bool names_table(std::nullptr_t) {
    return false;
}
constexpr bool names_table(const label_table*) {
    return true;
}

template <typename T, std::size_t N0, std::size_t N1>
constexpr catalogue_entry entry_of(const char* name, entry_region region, voice_view view,
                                   entry_kind kind, const field<T, N0, N1>& f,
                                   const label_table* labels, bool labelled,
                                   const field_props& props, indices row_indices) {
    return {name,     region,    view,  kind,       value_type_of<T>(), std::is_signed_v<T>,
            f.offset, sizeof(T), N0,    N1,         f.row_stride,       f.col_stride,
            labels,   labelled,  props, row_indices};
}

// A text field: its width bytes as rows of one.
constexpr catalogue_entry entry_of(const char* name, entry_region region, const text_field& f) {
    catalogue_entry e =
        entry_of(name, region, voice_view::none, entry_kind::text, field<u8>{f.offset}, nullptr,
                 false, props::none, indices::counted);
    e.rows = f.width;
    return e;
}

#define ORGANDUMP_ARRAY(name, T, n, offset, labels, props, indices)                                \
    entry_of(#name, region, voice_view::none, entry_kind::value, name, labels,                     \
             names_table(labels), props, indices),
#define ORGANDUMP_FIELD(name, T, offset, labels, props)                                            \
    ORGANDUMP_ARRAY(name, T, 1, offset, labels, props, indices::counted)
#define ORGANDUMP_GRID(name, T, rows, cols, offset, row_stride, col_stride, labels, props,         \
                       indices)                                                                    \
    ORGANDUMP_ARRAY(name, T, rows, offset, labels, props, indices)
#define ORGANDUMP_TEXT(name, width, offset) entry_of(#name, region, name),
#define ORGANDUMP_STOPS(name, outputs, offset, labels, props, indices)                             \
    entry_of(#name, entry_region::per_stop, voice_view::none, entry_kind::value, name, labels,     \
             names_table(labels), props, indices),
#define ORGANDUMP_UNUSED(name, offset, size)                                                       \
    entry_of(#name, region, voice_view::none, entry_kind::unused, name, nullptr, false,            \
             props::none, indices::counted),

namespace detail {
template <std::size_t N>
constexpr std::array<catalogue_entry, N> entries(const catalogue_entry (&e)[N]) {
    std::array<catalogue_entry, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = e[i];
    }
    return out;
}
constexpr catalogue_entry header_list[] = {
#define region entry_region::header
    ORGANDUMP_EXPAND(ORGANDUMP_HEADER_FIELDS)
#undef region
};
constexpr catalogue_entry global_list[] = {
#define region entry_region::global
    ORGANDUMP_EXPAND(ORGANDUMP_GLOBAL_FIELDS)
#undef region
};
#define ORGANDUMP_VFIELD(name, view, T, n, offset, labels, props)                                  \
    entry_of(#name, entry_region::voice, voice_view::view, entry_kind::value, voice::name, labels, \
             names_table(labels), props, indices::counted),
#define ORGANDUMP_VUNUSED(name, view, offset, size)                                                \
    entry_of(#name, entry_region::voice, voice_view::view, entry_kind::unused, voice::name,        \
             nullptr, false, props::none, indices::counted),
constexpr catalogue_entry voice_list[] = {
    ORGANDUMP_VOICE_FIELDS(ORGANDUMP_VFIELD, ORGANDUMP_VUNUSED)};
#undef ORGANDUMP_VFIELD
#undef ORGANDUMP_VUNUSED

} // namespace detail

#undef ORGANDUMP_FIELD
#undef ORGANDUMP_ARRAY
#undef ORGANDUMP_GRID
#undef ORGANDUMP_TEXT
#undef ORGANDUMP_STOPS
#undef ORGANDUMP_UNUSED
#undef ORGANDUMP_EXPAND

// The header's entries and the global settings area's (per-stop arrays
// included), each in file order; the voice record's entries, each view in
// record order.
inline constexpr auto header_entries = detail::entries(detail::header_list);
inline constexpr auto global_entries = detail::entries(detail::global_list);
inline constexpr auto voice_entries = detail::entries(detail::voice_list);

// The places in global_entries of the per-stop arrays (an element a stop),
// in file order.
inline constexpr std::size_t per_stop_entry_count = [] {
    std::size_t n = 0;
    for (const catalogue_entry& e : global_entries) {
        n += e.region == entry_region::per_stop ? 1 : 0;
    }
    return n;
}();
inline constexpr std::array<std::size_t, per_stop_entry_count> per_stop_entries = [] {
    std::array<std::size_t, per_stop_entry_count> list{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < global_entries.size(); ++i) {
        if (global_entries[i].region == entry_region::per_stop) {
            list[n++] = i;
        }
    }
    return list;
}();

// The catalogue entry of a field descriptor, found when the program is
// compiled: entry_of<layout::pitch>() is the entry named "pitch",
// entry_of<layout::voice::pg_0>() the voice entry named "pg_0". A name that
// is not a field does not compile, nor does a descriptor that the catalogue
// does not list (layout::voice_area).
template <const auto& F> constexpr const catalogue_entry& entry_of() {
    constexpr std::size_t id = F.id;
    static_assert(id < header_id_base + header_entries.size() ||
                      (id >= global_id_base && id < global_id_base + global_entries.size()) ||
                      (id >= voice_id_base && id < voice_id_base + voice_entries.size()),
                  "entry_of: the descriptor is not a field of the catalogue");
    constexpr const catalogue_entry& e = id >= voice_id_base ? voice_entries[id - voice_id_base]
                                         : id >= global_id_base
                                             ? global_entries[id - global_id_base]
                                             : header_entries[id];
    static_assert(e.offset == F.offset, "entry_of: a descriptor's id names its own entry");
    return e;
}

// The properties that a field's row declares.
template <const auto& F> constexpr const field_props& props_of() {
    return entry_of<F>().props;
}

// How many indices a naming has: the rows of every field whose indices it
// names (the proof below). The tables of the names (settings.cpp) hold as
// many.
constexpr std::size_t index_count(indices n) {
    switch (n) {
    case indices::counted:
        return 0;
    case indices::section:
        return keyboard_count;
    case indices::keyboard:
        return phys_keyboard_count;
    case indices::custom:
    case indices::midi_filter:
    case indices::reversible:
        return 4;
    case indices::output:
        return 28;
    case indices::insert:
        return 29;
    case indices::ext_output:
        return 2;
    }
    return 0;
}

// ---- Proofs ---------------------------------------------------------------
namespace proof {

// Every field whose indices are named has as many rows as its naming has
// names, and only a field of more than one row is named.
template <std::size_t N> constexpr bool indices_fit(const std::array<catalogue_entry, N>& list) {
    for (const catalogue_entry& e : list) {
        if (e.row_indices != indices::counted &&
            (e.kind != entry_kind::value || e.rows != index_count(e.row_indices))) {
            return false;
        }
    }
    return true;
}

// Start offsets strictly increase and every entry has bytes and lies inside
// [begin, end).
template <std::size_t N>
constexpr bool in_order_within(const std::array<catalogue_entry, N>& list, std::size_t begin,
                               std::size_t end, voice_view view = voice_view::none) {
    std::size_t last = 0;
    bool first = true;
    for (const catalogue_entry& e : list) {
        if (view != voice_view::none && e.view != view && e.view != voice_view::common) {
            continue;
        }
        if (e.element_count() == 0 || e.offset < begin || e.end() > end ||
            (!first && e.offset <= last)) {
            return false;
        }
        last = e.offset;
        first = false;
    }
    return true;
}

// Every byte of [begin, end) belongs to exactly one element of one entry
// (of the view, for a voice record): the entries are disjoint, interleaved
// ones included, and leave no byte out.
template <std::size_t N>
constexpr bool covers_once(const std::array<catalogue_entry, N>& list, std::size_t begin,
                           std::size_t end, voice_view view = voice_view::none) {
    std::array<std::uint8_t, 8192> seen{};
    if (end - begin > seen.size()) {
        return false;
    }
    for (const catalogue_entry& e : list) {
        if (view != voice_view::none && e.view != view && e.view != voice_view::common) {
            continue;
        }
        for (std::size_t i = 0; i < e.rows; ++i) {
            for (std::size_t j = 0; j < e.cols; ++j) {
                for (std::size_t b = 0; b < e.element_size; ++b) {
                    const std::size_t at = e.element_offset(i, j) + b;
                    if (at < begin || at >= end || seen[at - begin] != 0) {
                        return false;
                    }
                    seen[at - begin] = 1;
                }
            }
        }
    }
    for (std::size_t at = 0; at < end - begin; ++at) {
        if (seen[at] == 0) {
            return false;
        }
    }
    return true;
}

// The per-stop entries, and only they, fill [first, last).
template <std::size_t N>
constexpr bool per_stop_entries_fill(const std::array<catalogue_entry, N>& list, std::size_t first,
                                     std::size_t last) {
    for (const catalogue_entry& e : list) {
        const bool inside = e.offset >= first && e.end() <= last;
        if ((e.region == entry_region::per_stop) != inside) {
            return false;
        }
        if (e.region == entry_region::per_stop && e.cols * e.rows % stop_count != 0) {
            return false;
        }
    }
    return true;
}

} // namespace proof

// The regions follow each other and fill the image: header, voice area,
// global settings area.
static_assert(header_offset == 0 && header_offset + header_size == voice_area_offset);
static_assert(voice_area.offset == voice_area_offset && voice_area.end() == global_area_offset);
static_assert(voice_record_size == 192 && keyboard_voices_size == 6144);
static_assert(voice_record_offset(keyboard_count - 1, stops_per_keyboard - 1) == 48984);
static_assert(voice_record_offset(keyboard_count - 1, stops_per_keyboard - 1) + voice_record_size ==
              global_area_offset);
static_assert(voice_area_field<voice_record_size - 1>(voice::record_bytes).end() ==
              global_area_offset);
static_assert(voice_area_field(voice::id_num).element_offset(2, 5) ==
              voice_record_offset(2, 5) + 4);

// Each list is in file (record) order and covers its region exactly once.
static_assert(proof::in_order_within(header_entries, header_offset, voice_area_offset));
static_assert(proof::covers_once(header_entries, header_offset, voice_area_offset));
static_assert(proof::in_order_within(global_entries, global_area_offset, model_size));
static_assert(proof::covers_once(global_entries, global_area_offset, model_size));
static_assert(proof::in_order_within(voice_entries, 0, voice_record_size, voice_view::pm));
static_assert(proof::covers_once(voice_entries, 0, voice_record_size, voice_view::pm));
static_assert(proof::in_order_within(voice_entries, 0, voice_record_size, voice_view::orchestra));
static_assert(proof::covers_once(voice_entries, 0, voice_record_size, voice_view::orchestra));

// What the indices of each field name fits the field's rows.
static_assert(proof::indices_fit(header_entries) && proof::indices_fit(global_entries) &&
              proof::indices_fit(voice_entries));

// The per-stop arrays fill their region exactly, between the internal
// subwoofer compensation and the external-input routers.
static_assert(proof::per_stop_entries_fill(global_entries, per_stop_arrays_offset,
                                           per_stop_arrays_end));
static_assert(int_pan.offset == per_stop_arrays_offset);
static_assert(int_subwoofer_vol_comp.end() == per_stop_arrays_offset);
static_assert(ext_pan.offset == int_pan.end() && ext_pan_from.offset == ext_pan.end());
static_assert(ext_pan_to.offset == ext_pan_from.end() && ext_pan_to.end() == per_stop_arrays_end);
static_assert(extin_router_first.offset == per_stop_arrays_end);

// The PM signature word is the bytes that an orchestra voice reads as its
// program numbers, voice_kind and the byte behind it.
static_assert(voice::signature.offset == voice::pg_0.offset &&
              voice::signature.end() == voice::unused_3.end());
static_assert(voice::voice_kind.offset == 2 && voice::id_num.offset == 4);
static_assert(voice::record_bytes.end() == voice_record_size);

// The interleaved tremulant bytes.
static_assert(trem_speed.offset == trem_depth.offset + 1 &&
              trem_shape.offset == trem_depth.offset + 3);
static_assert(trem_depth.col_stride == 4 && trem_depth.row_stride == 4 * trem_depth.cols);
// The reverb arrays start 128 bytes apart; reverb_amount has room for 32.
static_assert(reverb_er.offset == reverb_amount.offset + 128);
static_assert(reverb_dg.offset == reverb_er.offset + 128);
static_assert(reverb_amount.end() == swellbox_range_table_idx.offset);

} // namespace organdump::layout
