// Loading an organ model image from a file, a pipe or any open descriptor.
// The bytes are read, never mapped: a file that shrinks while it is read
// gives a short model, not a fault.
#pragma once

#include "model/image.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace organdump {

enum class load_result { ok, open_failed, read_failed };

// The most bytes after the model that a program keeps: organdump-json
// carries them in its export, organdump-edit writes them back; a file
// with more after its model is not edited, and its export does not carry
// them.
inline constexpr std::size_t model_tail_limit = std::size_t{1} << 20;

// What a loading found. error is the errno of a failed open or read, 0 when
// the input simply ended before a whole model; bytes counts the model bytes
// read. longer tells that the input holds more than a model: one byte past
// the model is asked for, never more.
struct model_load {
    load_result result = load_result::read_failed;
    int error = 0;
    std::size_t bytes = 0;
    bool longer = false;
};

// Reads a model from an open descriptor, which stays open: one read request
// (the model and the byte past it) for a regular file, as many as a pipe
// needs to deliver them.
model_load load_model_from(int fd, model_image& model);

// The reading of both loadings: the model, and one byte past it asked for,
// which `past` receives when there is one (longer).
model_load load_model_and_next_byte(int fd, model_image& model, unsigned char& past);

// Opens the file, reads its model as load_model_from does and closes it.
model_load load_model_file(const char* path, model_image& model);

// A model file as a whole, beyond its model: its length and the SHA-256 of
// all its bytes, for the provenance of what a program writes about it.
struct model_file_facts {
    std::uint64_t size = 0;        // the whole input's length when read_to_end
    std::array<char, 64> sha256{}; // of those bytes, in lower-case hex (when digested)
    bool read_to_end = false;      // false: a character device that held more than a model
    // With length_digest_and_tail or length_and_tail: the bytes after the
    // model, when the input was read to its end and they are no more than
    // model_tail_limit (tail_kept), else empty.
    std::string tail;
    bool tail_kept = false;
};

// What a whole loading works out: the file's length alone, or its length
// and its digest, with the bytes after the model or without them; or its
// length and those bytes, without the digest.
enum class file_facts { length, length_and_digest, length_digest_and_tail, length_and_tail };

// Reads the model as load_model_from does, then the length of the whole
// input, and with length_and_digest its SHA-256; facts are set when the
// result is ok. The digest needs every byte: the rest of the input is read
// to its end in blocks, digested and counted, never kept; so are the
// bytes after the model (kept, up to model_tail_limit). The length alone
// of a regular file is its size (fstat), nothing more is read; a pipe is
// read to its end to count its bytes. A character device (which may never
// end, as /dev/zero) is read no further than the byte past the model. A
// read error after the model is a failed load: the file's length and
// digest are unknown.
model_load load_whole_model_from(int fd, model_image& model, model_file_facts& facts,
                                 file_facts wanted);

// Opens the file and reads it as load_whole_model_from does.
model_load load_whole_model_file(const char* path, model_image& model, model_file_facts& facts,
                                 file_facts wanted);

// load_model_file's result alone.
load_result load_model(const char* path, model_image& model);

} // namespace organdump
