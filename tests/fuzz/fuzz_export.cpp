/*
 * Turns one model, with its map when that can be read, into a JSON document and aborts the process
 * if nlohmann-json rejects the text; the stop table and the reader are made anew for each call.
 */
#include "fuzz/fuzz_export.hpp"
#include "fuzz/fuzz_streams.hpp"
#include "fuzz/fuzz_workspace.hpp"

#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"
#include "json/export.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace organdump::fuzz {
namespace {

void parse_or_abort(std::string_view text) {
    // accept() only checks the syntax and returns false on bad text instead of throwing, so the
    // abort below is what the fuzzer sees as a crash.
    if (!nlohmann::json::accept(text)) {
        ::dprintf(fuzzer_error_descriptor(),
                  "organdump-json wrote a document that does not parse\n");
        std::abort();
    }
}

} // namespace

void check_export(const model_image& model, const char* timbres_dir, const char* map_path,
                  std::string_view map_text) {
    auto stops = std::make_unique<stop_table>();
    auto reader = std::make_unique<timbre_map_reader>();
    // A copy for each call, so nothing done to it while the map is read reaches keyboard_names or
    // the next input.
    section_name_table names = keyboard_names;
    bool map_read = false;
    if (map_path != nullptr) {
        std::FILE* map = open_map_text(map_text);
        if (map != nullptr) {
            map_read = read_whole_timbre_map(map, map_path, timbres_dir, names, *stops, *reader);
            if (map_read) {
                std::fclose(map);
            }
        }
    }
    // A map that did not open or read leaves both paths null and map_read false, as if none was
    // given.
    const json::export_input in{"model.bin",
                                model,
                                map_read ? timbres_dir : nullptr,
                                map_read ? map_path : nullptr,
                                map_read,
                                names,
                                *stops,
                                *reader};
    // A first byte of 3 passes true, 2 passes false. The temporary document lives until the full
    // expression ends, so its view stays valid during the parse.
    parse_or_abort(json::export_document(in, (model[0] & 1) != 0).view());
    // Comes after the export, which is handed this table, and runs with or without a map.
    free_stop_table(*stops, stop_table_sections);
}

} // namespace organdump::fuzz
