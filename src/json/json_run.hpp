// The run of organdump-json: command line, model, optional timbre map and
// the document on standard output.
#pragma once

#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

namespace organdump::json {

inline constexpr int json_exit_ok = 0;
inline constexpr int json_exit_unreadable = 1;
inline constexpr int json_exit_usage = 2;

// The state of one run, owned by main (static storage, like organdump's).
struct json_state {
    model_image model{};
    section_name_table section_names{};
    stop_table stops{};
    timbre_map_reader reader{};
};

// Runs organdump-json on an argument vector: the document on standard
// output, messages on standard error; returns the exit status. Never exits
// the process, and lets no exception out.
int run_json(int argc, char** argv, json_state& state);

} // namespace organdump::json
