// The run of organdump-diff: command line, the two models, the optional
// timbre map that names the stops, the comparison and its output.
#pragma once

#include "compare/compare.hpp"
#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "model/load.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cstdint>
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

// A model as the document names it: the operand and what its reading
// found beyond the model.
struct model_input {
    const char* path = nullptr;
    model_file_facts facts{};
};

// The bytes after a model's 56616, which are not compared.
constexpr std::uint64_t bytes_after_model(const model_input& in) {
    return in.facts.size > model_size ? in.facts.size - model_size : 0;
}

// The state of one run, owned by main.
struct diff_state {
    model_image model_a{};
    model_image model_b{};
    model_input input_a{};
    model_input input_b{};
    section_name_table section_names{};
    stop_table stops{};
    timbre_map_reader map_reader{}; // section names of a map point into it
};

// The JSON document of a comparison (see organdump-diff(1)), compact or
// indented, newline included.
std::string json_document(const comparison& c, const model_input& a, const model_input& b,
                          bool pretty);

// The differences of b against a as a JSON Patch (RFC 6902) of
// organdump-json's export of a, which makes it an export of b: "[]" when
// there are none; newline included. ignore_unused leaves out the bytes
// that no field interprets.
std::string patch_document(const model_image& a, const model_image& b, bool ignore_unused);

// The JSON Schema of that document (doc/organdump-diff.schema.json), made
// from the document's description (diff_format.hpp), newline included.
std::string schema_document();

// Runs organdump-diff on an argument vector: data on standard output,
// messages on standard error; returns the exit status. Never exits the
// process.
int run_diff(int argc, char** argv, diff_state& state);

} // namespace organdump::diff
