// The run sequence: command line, model loading, timbre map, report, clean-up.
#pragma once

#include "driver/run_state.hpp"
#include "model/load.hpp"
#include "output/print.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace organdump {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = -1; // 255 as the shell sees it

// A keyboard count as strtol reads it in base 10, clamped to 32 bits.
std::int32_t parse_count(const char* text);

// Where a run takes its model and its map from when not from the files its
// arguments name (the fuzz harness keeps both in memory): model_bytes, when
// set, are the model file's model_length bytes; map, when set, is the open
// stream of the map named by argument 5, which the run then owns and closes
// in every case; output, when set, receives the run's output in place of
// standard output.
struct run_sources {
    const std::uint8_t* model_bytes = nullptr;
    std::size_t model_length = 0;
    std::FILE* map = nullptr;
    out::memory_sink* output = nullptr; // the run's output, instead of standard output
};

// Prints the map reader's messages, then the out-of-memory message if the
// reading stopped for it, where the report shows them. With terminal set,
// the control bytes of each message (the names it quotes from the files)
// are shown escaped, its line end kept.
void print_map_messages(const timbre_map_reader& reader, bool terminal);

// Runs the whole tool on an argument vector; prints everything on standard
// output (out::standard_output: written to a pipe or a file in 64 KiB
// blocks and at the end, on a terminal, as state.terminal tells, at each line
// end too; into sources.output instead when set) and returns the exit
// status, a failure whenever the output could not be written in full. Never
// exits the process.
int run(int argc, char** argv, run_state& state, const run_sources& sources = {});

} // namespace organdump
