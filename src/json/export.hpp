// The export of an organ model (and, optionally, its timbre map) as one JSON
// document: every byte of the model under its catalogue name.
#pragma once

#include "model/document.hpp"
#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "output/json_writer.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::json {

// What the export reads: the model, and the map's stop table and reader
// when a map was read (map_read).
struct export_input {
    const char* model_path;
    const model_image& model;
    const char* timbres_dir; // nullptr without a map
    const char* map_path;    // nullptr without a map
    bool map_read;
    const section_name_table& section_names;
    const stop_table& stops;
    const timbre_map_reader& reader;
    // The model file's whole length and the SHA-256 of all its bytes (hex);
    // without them the model's own.
    std::uint64_t file_size = model_size;
    std::string_view sha256 = {};
    // The bytes after the model, when the export carries them (a file
    // longer than a model, read to its end, with no more than
    // model_tail_limit after the model); nullptr: none carried (null for a
    // longer file).
    const std::string* tail = nullptr;
    // The pointers of --select, said in the document's selected member when
    // the writer keeps a selection.
    const std::vector<const char*>* selected = nullptr;
};

// The document's format number.
inline constexpr int format_number = doc::format_number;

// Writes the document through w (compact or indented as w is made, into
// its buffer or to its descriptor, whole or as its selection keeps it).
void write_export(writer& w, const export_input& in);

// The document, compact or indented by two spaces. Every text of the
// files is written in the text policy's json form (output/text_policy.hpp):
// valid UTF-8 as it is, control bytes, bytes of no character and the
// characters that reorder a line as \xHH; a text field's bytes beside it.
document export_document(const export_input& in, bool pretty);

} // namespace organdump::json
