// The grammar of paths: a JSON pointer into organdump-json's document,
// naming the source member that holds an element of the model (its bytes,
// or for the scope byte its bits). Every program that names a place in a
// model for a reader or a script writes it from here: the export's problems,
// organdump-diff --json, the page's data attributes. Pointers are read back
// by pointer_resolve.hpp (organdump-edit's --set) and, token by token, by
// the --select filter of output/json_writer.hpp.
//
// The pointers, as the export places the members:
//   /header/version_word, /header/unused_4_7/1     header entries
//   /header/scope/pitch_bit                        a named scope flag
//   /header/scope_unnamed_bits/5                   the bits of scope byte 5 that carry no flag
//   /globals/temperament_idx, /globals/enc_map/3   global entries, one index per
//   /globals/trem_depth/1/2                        dimension of more than one element
//   /globals/model_name                            a text field (model_name and
//                                                  model_subname lie under globals)
//   /globals/unused_52641_56615/59                 a byte of an unused range (always an array)
//   /sections/1/stops/4/voice/volumes/1            a voice entry of stop 4 of section 1
//   /sections/1/stops/4/voice                      the voice record as a whole
//   /sections/1/stops/4/panning/int_pan            a per-stop entry; its output, where
//   /sections/1/stops/4/panning/ext_pan/1          there are two, as the index
// Sections and stops count from 0 here, as the document's arrays do.
//
// Use:
//
//   const model_pointer_text p = model_pointer(&layout::entry_of<layout::pitch>());
//   p.view() == "/globals/pitch"
//   model_pointer(&e, k, s, i)        // element i of voice entry e in stop (k, s)
//   model_pointer(nullptr, k, s)      // the record of stop (k, s)
#pragma once

#include "model/catalogue.hpp"
#include "model/decode.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace organdump {

// A pointer's text: short by construction (names shorter than 64 bytes,
// numbers of a few digits), so held in place; written by the pointer
// writer (model/json_pointer.hpp).
struct model_pointer_text {
    std::array<char, 128> bytes{};
    std::size_t size = 0;

    constexpr std::string_view view() const { return std::string_view(bytes.data(), size); }

    // What does not fit is dropped; the rest is copied at once.
    constexpr void append(std::string_view s) {
        const std::size_t n = std::min(s.size(), bytes.size() - size);
        std::copy_n(s.data(), n, bytes.data() + size);
        size += n;
    }
};

// The pointer of an element of the model:
//   e      its catalogue entry; nullptr names the voice record of stop
//          (k, s) as a whole
//   k, s   the keyboard section (0 to 7) and stop (0 to 31) of a voice or
//          per-stop entry; not used elsewhere
//   i, j   the element: of a header or global value entry its row and
//          column as the catalogue counts them (indices appear only for
//          the dimensions of more than one element); of an unused range
//          the byte's index in the range; of a voice entry element i; of a
//          per-stop entry the output i (0 for int_pan); of scope_bits byte
//          i and bit j: the flag that bit carries, or the byte's unnamed
//          bits when it carries none. Not used for a text field.
constexpr model_pointer_text model_pointer(const catalogue_entry* e, int k = -1, int s = -1,
                                           std::size_t i = 0, std::size_t j = 0) {
    model_pointer_text t;
    namespace P = json_pointer;
    const auto stop_prefix = [&] {
        P::append_stop(t, static_cast<std::size_t>(k), static_cast<std::size_t>(s));
    };
    if (e == nullptr) {
        stop_prefix();
        P::append_token(t, doc::voice.key);
        return t;
    }
    switch (e->region) {
    case entry_region::voice:
        stop_prefix();
        P::append(t, doc::voice.key, e->name);
        if (e->kind == entry_kind::unused || e->element_count() != 1) {
            P::append_index(t, i);
        }
        return t;
    case entry_region::per_stop:
        stop_prefix();
        P::append(t, doc::panning.key, e->name);
        if (e->cols != 1) {
            P::append_index(t, i);
        }
        return t;
    case entry_region::header:
        if (e->offset == layout::scope_bits.offset) {
            for (const scope_flag& flag : scope_flags) {
                if (flag.byte == i && flag.bit == j) {
                    P::append(t, doc::header.key, doc::scope.key, flag.name);
                    return t;
                }
            }
            P::append(t, doc::header.key, doc::scope_unnamed_bits.key, i);
            return t;
        }
        P::append_token(t, doc::header.key);
        break;
    case entry_region::global:
        P::append_token(t, doc::globals.key);
        break;
    }
    P::append_token(t, e->name);
    if (e->kind == entry_kind::text) {
        return t;
    }
    if (e->kind == entry_kind::unused) {
        P::append_index(t, i);
    } else if (e->cols != 1) {
        P::append_index(t, i);
        P::append_index(t, j);
    } else if (e->rows != 1) {
        P::append_index(t, i);
    }
    return t;
}

} // namespace organdump
