// The export's part of the fuzz harness: each input's model (and map) as a
// JSON document, which must parse.
#pragma once

#include "model/image.hpp"

namespace organdump::fuzz {

// Exports the model, and with a map path the map read to its end, compact
// or indented by the model's first bit, and aborts unless the document
// parses as JSON. timbres_dir and map_path are
// nullptr without a map.
void check_export(const model_image& model, const char* timbres_dir, const char* map_path);

} // namespace organdump::fuzz
