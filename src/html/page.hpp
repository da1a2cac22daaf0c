// The page of organdump-html: one self-contained HTML5 document that shows
// a model at a glance (header, stop grid, temperaments, tremulants, wind,
// volumes, outputs, problems and, beside a second model, the differences).
#pragma once

#include "html/page_out.hpp"
#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace organdump::html {

struct page_input {
    const model_image& model;
    const section_name_table& section_names;          // the map's names, or keyboard_names
    const stop_table* stops;                          // the map's stops, or nullptr without a map
    int map_sections;                                 // sections the map named
    const model_image* other;                         // model B of --compare, or nullptr
    std::string_view other_path;                      // as given on the command line
    const std::vector<std::string>* difference_lines; // the comparison's lines, or nullptr
};

void write_page(page_out& page, const page_input& in);

// A cheap check of a written page, for the fuzz harness and the tests: the
// elements the page writes open and close in order, and no text outside a
// tag holds a '<' (an unescaped name would). Returns false at the first
// fault.
bool page_well_formed(std::string_view page);

} // namespace organdump::html
