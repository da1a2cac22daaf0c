// The page of organdump-html: one self-contained HTML5 document that shows
// a model as a technician reads it (the model, its problems, beside an old
// model the changes from it, the stop grid, and the settings).
#pragma once

#include "compare/compare.hpp"
#include "compare/lines.hpp"
#include "html/page_out.hpp"
#include "model/image.hpp"
#include "model/keyboards.hpp"
#include "timbre_map/stop_table.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::html {

struct page_input {
    const model_image& model;
    const section_name_table& section_names; // the map's names, or keyboard_names
    const stop_table* stops;                 // the map's stops, or nullptr without a map
    int map_sections;                        // sections the map named
    std::string_view other_path;             // the old model of --compare, as given
    // The changes from the old model to this one: compare_models(old, this
    // model), the comparison `organdump-diff OLD THIS` makes, old first.
    // Every mark of a difference on the page comes from it.
    const compare::comparison* comparison;
    std::string_view model_path = {}; // this model's file as given on the command line
    std::string_view written = {};    // when the page was written: "2026-12-21 11:30 UTC"
    // This model's file beyond its model: its length (size_known false: a
    // device that held more than a model and was read no further, whose
    // length is unknown) and, beside an old model, the bytes after each
    // model, which the comparison leaves out (old first, as it compares).
    std::uint64_t file_size = model_size;
    bool size_known = true;
    compare::bytes_after compared_after = {};
};

void write_page(page_out& page, const page_input& in);

} // namespace organdump::html
