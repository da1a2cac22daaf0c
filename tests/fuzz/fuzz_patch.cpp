// libFuzzer harness of organdump-edit's patch reader. An input that starts
// with "[" is a patch; any other is an input of the run harness
// (fuzz_input.hpp), whose model gives the patch organdump-diff --patch
// writes from the fixed model to it, one byte of it changed when the
// input's flags say so. Then:
// - the reader never fails but with a message, and its messages and the
//   conflicts' reach a terminal escaped (no control byte);
// - a patch organdump-diff wrote, unchanged, is read, turns the fixed model
//   into the input's model, and leaves that model as it is;
// - organdump-edit's run entry with --patch on the fixed model as a file
//   ends in 0, 1 or 2, writes nothing when the reader refused the patch,
//   and what it writes on standard error passes the terminal check
//   (fuzz_terminal.hpp).
#include "diff/diff_run.hpp"
#include "edit/edit_run.hpp"
#include "edit/patch.hpp"
#include "fuzz/fuzz_compare.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/fuzz_merge.hpp"
#include "fuzz/fuzz_streams.hpp"
#include "fuzz/fuzz_terminal.hpp"
#include "fuzz/fuzz_workspace.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

bool escaped(std::string_view text) {
    return organdump::fuzz::terminal_safe(text) && text.find('\n') == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace organdump;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const model_image& fixed = fuzz::fixed_model();
    std::string patch;
    bool written_by_diff = false;
    static model_image target{};
    if (!input.empty() && input[0] == '[') {
        patch = std::string(input);
    } else {
        const fuzz::run_input in = fuzz::decode(input);
        target.fill(0);
        fuzz::apply_patches(in, target);
        patch = diff::patch_document(fixed, target, false);
        written_by_diff = (in.flags & 1) == 0 || patch.size() < 4;
        if (!written_by_diff) {
            patch[(in.flags * 7919u + in.keyb) % patch.size()] = static_cast<char>(in.phys);
        }
    }

    edit::parsed_patch parsed;
    const edit::patch_problem problem = edit::read_patch(patch, parsed);
    fuzz::require(escaped(problem.text));
    fuzz::require(!written_by_diff || problem.text.empty());
    if (problem.text.empty()) {
        static model_image model{};
        model = fixed;
        edit::findings f;
        edit::apply_patch(parsed, model, f);
        for (const std::string& conflict : f.refusals) {
            fuzz::require(escaped(conflict));
        }
        if (written_by_diff) {
            fuzz::require(f.refusals.empty() && model == target);
            edit::findings again;
            edit::apply_patch(parsed, model, again);
            fuzz::require(again.refusals.empty() && model == target);
        }
    }

    // The program, on files on tmpfs, without the device's flush (a cost of
    // the device, not of the program).
    static const bool no_fsync = ::setenv("ORGANDUMP_EDIT_NO_FSYNC", "1", 1) == 0;
    (void)no_fsync;
    fuzz::workspace& ws = fuzz::the_workspace();
    const std::string model_path = ws.dir + "/patched-model.bin";
    const std::string patch_path = ws.dir + "/model.patch.json";
    const std::string out_path = ws.dir + "/patched-out.bin";
    fuzz::write_file(model_path,
                     std::string(reinterpret_cast<const char*>(fixed.data()), fixed.size()));
    fuzz::write_file(patch_path, patch);
    ::unlink(out_path.c_str());
    std::string args[] = {"organdump-edit", "-q",      "--patch", patch_path, "-o",
                          out_path,         model_path};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), nullptr};
    static const fuzz::run_streams io = fuzz::make_run_streams();
    fuzz::capture_standard_error(io);
    const int status = edit::run_edit(7, argv);
    const std::string err = fuzz::released_standard_error(io);
    if (!fuzz::terminal_safe(err)) {
        std::fprintf(stderr, "organdump_fuzz_patch: a control byte reached standard error:\n%s",
                     err.c_str());
        std::abort();
    }
    fuzz::require(status == 0 || status == 1 || status == 2);
    fuzz::require(problem.text.empty() || ::access(out_path.c_str(), F_OK) != 0);
    return 0;
}
