// The page of organdump-html: one self-contained HTML5 document that shows
// a model at a glance (header, stop grid, temperaments, tremulants, wind,
// volumes, outputs, problems and, beside a second model, the differences).
#pragma once

#include "compare/compare.hpp"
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
    const section_name_table& section_names; // the map's names, or keyboard_names
    const stop_table* stops;                 // the map's stops, or nullptr without a map
    int map_sections;                        // sections the map named
    std::string_view other_path;             // model B of --compare, as given on the command line
    // The differences of this model from model B: compare_models(B, this
    // model), the comparison organdump-diff makes of B and this model, in
    // that order. Every mark of a difference on the page comes from it.
    const compare::comparison* comparison;
};

void write_page(page_out& page, const page_input& in);

} // namespace organdump::html
