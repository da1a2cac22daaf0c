// The organdump-html page of a fuzzed input: the model (beside an all-zero
// model B, so that the comparison's marks are written too) and, when the
// input has one, its timbre map, written and checked for well-formed markup
// (page_well_formed: elements closed in order, no '<' that starts no tag,
// quoted attribute values). A fault aborts, which the fuzzer reports.
#pragma once

#include "compare/compare.hpp"
#include "fuzz/fuzz_workspace.hpp"
#include "html/page.hpp"
#include "kit/page_check.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace organdump::fuzz {

inline void check_page(const model_image& model, const char* timbres_dir, const char* map_path,
                       std::string_view map_text) {
    struct page_state {
        model_image zero{};
        section_name_table section_names{};
        stop_table stops{};
        timbre_map_reader reader{};
    };
    auto state = std::make_unique<page_state>();
    state->section_names = keyboard_names;
    bool map_read = false;
    if (map_path != nullptr) {
        std::FILE* map = open_map_text(map_text);
        if (map != nullptr) {
            map_read = read_whole_timbre_map(map, map_path, timbres_dir, state->section_names,
                                             state->stops, state->reader);
            if (map_read) {
                std::fclose(map);
            }
        }
    }
    const compare::model_names names =
        map_read ? compare::names_from_map(state->section_names, state->stops)
                 : compare::plain_names();
    const compare::comparison comparison = compare::compare_models(state->zero, model, names, {});
    html::page_out page;
    html::write_page(page, html::page_input{model, state->section_names,
                                            map_read ? &state->stops : nullptr,
                                            map_read ? state->reader.sections_read : 0, "zero.bin",
                                            &comparison});
    free_stop_table(state->stops, stop_table_sections);
    if (!html::page_well_formed(page.text)) {
        std::abort();
    }
}

} // namespace organdump::fuzz
