// Loading an organ model image from a file.
#pragma once

#include "model/image.hpp"

namespace organdump {

enum class load_result { ok, open_failed, read_failed };

// Reads the first model_size bytes of the file: one read request for a regular
// file, as many as a pipe needs to deliver them.
load_result load_model(const char* path, model_image& model);

} // namespace organdump
