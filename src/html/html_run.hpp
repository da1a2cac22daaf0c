// The run of organdump-html: command line, models, timbre map, page.
#pragma once

#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

#include <string>
#include <vector>

namespace organdump::html {

inline constexpr int html_exit_ok = 0;
inline constexpr int html_exit_unreadable = 1;
inline constexpr int html_exit_usage = 2;

struct html_state {
    model_image model{};
    model_image other{}; // the old model of --compare
    section_name_table section_names{};
    stop_table stops{};
    timbre_map_reader map_reader{};
    int map_sections = 0;
};

// Runs the program on an argument vector: the page on standard output,
// messages on standard error; returns the exit status.
int run_html(int argc, char** argv, html_state& state);

} // namespace organdump::html
