// The export of an organ model (and, optionally, its timbre map) as one JSON
// document: every byte of the model under its catalogue name.
#pragma once

#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"
#include "output/json_writer.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
};

// The visible text form of bytes: 0x20 to 0x7E as they are, except the
// backslash, which is doubled; every other byte as \xHH (two upper-case hex
// digits). Pure ASCII, so valid UTF-8, and the bytes can be recovered.
std::string visible_text(std::string_view bytes);

// The document, compact or indented by two spaces.
document export_document(const export_input& in, bool pretty);

} // namespace organdump::json
