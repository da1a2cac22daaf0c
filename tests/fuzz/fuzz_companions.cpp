// libFuzzer harness of the companion programs, on the inputs of the run
// harness (fuzz_input.hpp): every input's model, with its map and timbre
// files when it has them, is exported as JSON (which must parse), compared
// with a fixed model (the differing bytes the comparison names must add up
// to the bytes that differ) and written as a page (which must be well
// formed). A short model, which every companion program refuses, is
// exported whole all the same: the checks are of the writers, not of the
// loading. None of the writers writes on standard error (descriptor 2 a
// file in memory while they run). Kept apart from the run harness, whose
// inputs run many times faster than these three writers.
#include "fuzz/fuzz_compare.hpp"
#include "fuzz/fuzz_export.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/fuzz_page.hpp"
#include "fuzz/fuzz_streams.hpp"
#include "fuzz/fuzz_workspace.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    organdump::fuzz::workspace& ws = organdump::fuzz::the_workspace();
    const auto in =
        organdump::fuzz::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    organdump::model_image image{};
    organdump::fuzz::apply_patches(in, image);
    organdump::fuzz::place_timbre_files(ws, in.timbre_files);
    const bool with_map = (in.flags & organdump::fuzz::flag_map) != 0;

    static const organdump::fuzz::run_streams io = organdump::fuzz::make_run_streams();
    organdump::fuzz::capture_standard_error(io);
    organdump::fuzz::check_comparison(image);
    organdump::fuzz::check_export(image, with_map ? ws.timbres.c_str() : nullptr,
                                  with_map ? ws.map.c_str() : nullptr, in.map_text);
    organdump::fuzz::check_page(image, ws.timbres.c_str(), with_map ? ws.map.c_str() : nullptr,
                                in.map_text);
    organdump::fuzz::check_no_message(io, "organdump_fuzz_companions");
    return 0;
}
