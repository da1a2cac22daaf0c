// libFuzzer harness of the three-way merge, on the inputs of the run
// harness (fuzz_input.hpp): every input's model is merged with the fixed
// model as base and a mix of the two as the other side, in memory, with
// the merge's promises checked (fuzz_merge.hpp); then organdump-merge's
// run entry merges the same three as files on tmpfs, and its status and
// output must be the merge's, and what it writes on standard error (a
// file in memory for the run) must pass the terminal check
// (fuzz_terminal.hpp). The key of the mix is the input's flags byte.
#include "fuzz/fuzz_merge.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/fuzz_streams.hpp"
#include "fuzz/fuzz_terminal.hpp"
#include "fuzz/fuzz_workspace.hpp"
#include "merge/merge_run.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace organdump;
    fuzz::workspace& ws = fuzz::the_workspace();
    const auto in = fuzz::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    model_image image{};
    fuzz::apply_patches(in, image);
    fuzz::check_merges(image, in.flags);

    // The program on the same three files.
    const model_image& base = fuzz::fixed_model();
    const model_image theirs = fuzz::theirs_of(base, image, in.flags);
    static model_image merged;
    const std::size_t conflicts = fuzz::check_merge(base, image, theirs, merged);
    const auto text = [](const model_image& m) {
        return std::string(reinterpret_cast<const char*>(m.data()), m.size());
    };
    const std::string base_path = ws.dir + "/base.bin";
    const std::string ours_path = ws.dir + "/ours.bin";
    const std::string theirs_path = ws.dir + "/theirs.bin";
    const std::string out_path = ws.dir + "/merged.bin";
    fuzz::write_file(base_path, text(base));
    fuzz::write_file(ours_path, text(image));
    fuzz::write_file(theirs_path, text(theirs));
    std::string args[] = {"organdump-merge", "-q",      "-o",       out_path,
                          base_path,         ours_path, theirs_path};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), nullptr};
    static merge::merge_state state;
    static const fuzz::run_streams io = fuzz::make_run_streams();
    fuzz::capture_standard_error(io);
    const int status = merge::run_merge(7, argv, state);
    const std::string err = fuzz::released_standard_error(io);
    if (!fuzz::terminal_safe(err)) {
        std::fprintf(stderr, "organdump_fuzz_merge: a control byte reached standard error:\n%s",
                     err.c_str());
        std::abort();
    }
    fuzz::require(status == (conflicts == 0 ? merge::exit_merged : merge::exit_conflicts));
    fuzz::require(read_whole(out_path) == text(merged));
    return 0;
}
