// Loading an organ model image from a file, a pipe or any open descriptor.
// The bytes are read, never mapped: a file that shrinks while it is read
// gives a short model, not a fault.
#pragma once

#include "model/image.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace organdump {

enum class load_result { ok, open_failed, read_failed };

// What a loading found. error is the errno of a failed open or read, 0 when
// the input simply ended before a whole model; bytes counts the model bytes
// read. longer tells that the input holds more than a model: one byte past
// the model is asked for, never more.
struct model_load {
    load_result result = load_result::read_failed;
    int error = 0;
    std::size_t bytes = 0;
    bool longer = false;
    // Only from a whole reading (load_model_whole_from): the input's whole
    // length and the SHA-256 of all its bytes, in lower-case hex.
    std::uint64_t file_size = 0;
    std::array<char, 64> sha256{};
};

// Reads a model from an open descriptor, which stays open: one read request
// (the model and the byte past it) for a regular file, as many as a pipe
// needs to deliver them.
model_load load_model_from(int fd, model_image& model);

// Opens the file, reads its model as load_model_from does and closes it.
model_load load_model_file(const char* path, model_image& model);

// Reads a model as load_model_from does, then the rest of the input to its
// end, in 64 KiB blocks that are counted and hashed but not kept: file_size
// and sha256 are the whole input's, longer that it holds more than a model.
model_load load_model_whole_from(int fd, model_image& model);

// Opens the file, reads it as load_model_whole_from does and closes it.
model_load load_model_whole_file(const char* path, model_image& model);

// load_model_file's result alone.
load_result load_model(const char* path, model_image& model);

} // namespace organdump
