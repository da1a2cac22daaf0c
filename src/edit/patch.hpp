// A JSON Patch (RFC 6902) of a model, as organdump-diff --patch writes it:
// an array of test and replace operations on the members of the export
// document (organdump-json), each path a pointer of the export and each
// value in the form the export writes at that pointer. The patch is read
// once (read_patch): each source member's value is checked and turned into
// the bits it sets in the image; applying it to a model (apply_patch) is
// then a comparison and a store of those bits, operation by operation.
//
// What a model is to the operations:
//   test P V      the model holds V at P, or the new value that the patch's
//                 replace of P then writes (a model the patch has already
//                 reached is no conflict); otherwise a conflict, named with
//                 the value expected and the value found
//   replace P V   the value is stored at P
// A derived member (a label, a text's bytes, a stop's record_bytes,
// voice_class, view and decoded values, a section's keyboard copies of the
// global arrays, the header's version and scope_bits) may be replaced
// alongside its source, which sets it: it is checked to be derived from a
// member the patch replaces, and not stored. A stop's voice record as a
// whole is a member too (/sections/K/stops/S/voice, the object of one
// view's members), as the patch of a stop whose view changes gives it. A
// text's parts (.../text, .../after_zero, .../after_zero/N) are taken as a
// script writes them, each against the other part the model holds, as an
// RFC 6902 implementation applies them to the export.
//
// Use:
//   parsed_patch p;
//   if (const patch_problem bad = read_patch(text, p); !bad.text.empty()) ... refuse
//   findings f;
//   apply_patch(p, model, f);   // f.refusals: the model's conflicts
#pragma once

#include "edit/apply.hpp"
#include "edit/import_stream.hpp"
#include "edit/store.hpp"
#include "model/image.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::edit {

struct patch_operation {
    bool test = false;    // test, else replace
    bool derived = false; // a derived member: only checked
    std::string path;     // as the patch gives it
    std::string source;   // a derived member: the pointer of what sets it
    member_place place;   // a source member
    // The bits the value sets, bytes [first, first + size) of the image.
    std::size_t first = 0;
    std::vector<std::uint8_t> mask;
    std::vector<std::uint8_t> bits;
    int paired = -1; // a test: the replace of the same path after it
    // A part of a text field (.../text, .../after_zero, .../after_zero/N),
    // whose bytes depend on the other part the model holds: stored through
    // the setter, model by model. text: the text in its text form, or the
    // byte's value; after: the bytes behind the zero.
    enum class text_part : std::uint8_t { none, text, after_zero, after_zero_byte };
    text_part part = text_part::none;
    std::string text;
    byte_list after;
};

struct parsed_patch {
    std::vector<patch_operation> operations;
};

// What is wrong with a patch: the message, and whether the text is no JSON
// at all (trouble) rather than a patch that cannot be applied (refused).
struct patch_problem {
    std::string text;
    bool trouble = false;
};

// Reads a patch; the first problem found, or an empty text.
patch_problem read_patch(std::string_view text, parsed_patch& out);

// Applies a patch to a model: f.refusals gets each conflict (the model is
// then to be left unwritten); otherwise the model holds the patched values.
void apply_patch(const parsed_patch& p, model_image& model, findings& f);

} // namespace organdump::edit
