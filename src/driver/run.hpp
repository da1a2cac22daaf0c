// The run sequence: command line, model loading, timbre map, report, clean-up.
#pragma once

#include "driver/run_state.hpp"

#include <cstdint>

namespace organdump {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = -1; // 255 as the shell sees it

enum class load_result { ok, open_failed, read_failed };

// Reads the first model_size bytes of the file with one read request.
load_result load_model(const char* path, model_image& model);

// A keyboard count as strtol reads it in base 10, clamped to 32 bits.
std::int32_t parse_count(const char* text);

// Runs the whole tool on an argument vector; prints everything on standard
// output (out::standard_output: written to a pipe or a file in 64 KiB
// blocks and at the end, on a terminal at each line end too) and returns
// the exit status, a failure whenever standard output could not be written
// in full. Never exits the process.
int run(int argc, char** argv, run_state& state);

} // namespace organdump
