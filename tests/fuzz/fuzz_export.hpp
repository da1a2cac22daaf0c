// The export's part of the fuzz harness: each input's model (and map) as a
// JSON document, which must parse.
#pragma once

#include "model/image.hpp"

#include <string_view>

namespace organdump::fuzz {

// Exports the model, and with a map the map read to its end from map_text
// (in memory, as if read from map_path), compact or indented by the model's
// first bit, and aborts unless the document parses as JSON. timbres_dir and
// map_path are nullptr without a map.
void check_export(const model_image& model, const char* timbres_dir, const char* map_path,
                  std::string_view map_text);

} // namespace organdump::fuzz
