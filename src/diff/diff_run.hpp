// The run of organdump-diff: command line, the two models, the optional
// timbre map that names the stops, the comparison and its output.
#pragma once

#include "compare/compare.hpp"
#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

#include <string>

namespace organdump::diff {

// The comparison's records and calls, as this program names them.
using compare::area_count;
using compare::compare_area;
using compare::compare_models;
using compare::compare_options;
using compare::comparison;
using compare::diff_side;
using compare::difference;
using compare::difference_kind;
using compare::model_names;
using compare::names_from_map;
using compare::plain_names;

// Exit statuses, as cmp and diff have them.
inline constexpr int exit_same = 0;
inline constexpr int exit_differ = 1;
inline constexpr int exit_trouble = 2;

// The state of one run, owned by main.
struct diff_state {
    model_image model_a{};
    model_image model_b{};
    section_name_table section_names{};
    stop_table stops{};
    timbre_map_reader map_reader{}; // section names of a map point into it
};

// The JSON document of a comparison (see organdump-diff(1)), newline
// included.
std::string json_document(const comparison& c, const char* path_a, const char* path_b);

// Runs organdump-diff on an argument vector: data on standard output,
// messages on standard error; returns the exit status. Never exits the
// process.
int run_diff(int argc, char** argv, diff_state& state);

} // namespace organdump::diff
