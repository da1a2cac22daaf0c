// The run of organdump-merge: command line, the three models, their merge
// and its safe writing.
#pragma once

#include "compare/merge.hpp"
#include "model/image.hpp"

#include <string>

namespace organdump::merge {

// Exit statuses.
inline constexpr int exit_merged = 0;
inline constexpr int exit_conflicts = 1;
inline constexpr int exit_trouble = 2;

// The most bytes a model file may hold after its model; a longer file is
// trouble (a device that never ends, as /dev/zero, among them).
inline constexpr std::size_t max_bytes_after = 16 * 1024 * 1024;

// The state of one run, owned by main.
struct merge_state {
    model_image base{};
    model_image ours{};
    model_image theirs{};
    model_image merged{};
    // The bytes after each model, merged as one member.
    std::string base_after;
    std::string ours_after;
    std::string theirs_after;
};

// Runs organdump-merge on an argument vector: messages on standard error,
// the merge into OURS or the output; returns the exit status. Never exits
// the process.
int run_merge(int argc, char** argv, merge_state& state);

} // namespace organdump::merge
