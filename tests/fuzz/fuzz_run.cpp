// libFuzzer harness: drives one whole run of the tool (model bytes, both
// counts, optionally a timbre map and timbre files) through the same run()
// the executable calls, in process and in memory where the run allows it:
// the model and the map come from memory, the report goes into a memory
// stream, and only the timbre files are files, in a folder on tmpfs, written
// when they change. Besides crashes, leaks and sanitizer findings it checks
// what a run prints: a failure ends in its one message line, after nothing
// but warnings; the same input, run again, prints the same bytes; and
// nothing is written on standard error (descriptor 2 a file in memory for
// the run), where organdump writes nothing.
#include "driver/run.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/fuzz_streams.hpp"
#include "fuzz/fuzz_workspace.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using organdump::model_size;
using organdump::fuzz::workspace;

struct run_outcome {
    int status;
    std::string_view out; // valid until the next run
};

// Room for the largest report an input can give: the stops of eight
// sections and a warning for each timbre line of the longest input.
constexpr std::size_t report_capacity = 8 * 1024 * 1024;

// One run with its output in memory. The run state and the
// report buffer are the same for every run, as fresh memory for each would
// cost more than the run itself: run() sets every part of the state it
// reads, as main's one state needs.
run_outcome run_once(const organdump::fuzz::run_input& in, const workspace& ws,
                     const organdump::model_image& image, std::size_t model_length) {
    std::string keyb = std::to_string(in.keyb);
    std::string phys = std::to_string(in.phys);
    std::string program = "organdump";
    std::string model = ws.model;
    std::string timbres = ws.timbres;
    std::string map = ws.map;
    std::vector<char*> argv{program.data(), model.data(), keyb.data(), phys.data()};
    organdump::run_sources sources{image.data(), model_length, nullptr};
    const bool with_map = (in.flags & organdump::fuzz::flag_map) != 0;
    if (with_map || (in.flags & organdump::fuzz::flag_missing_map) != 0) {
        argv.push_back(timbres.data());
        argv.push_back(map.data());
    }
    argv.push_back(nullptr);
    if (with_map) {
        // An empty buffer is no stream to fmemopen; /dev/null is an empty map.
        sources.map = in.map_text.empty() ? std::fopen("/dev/null", "r")
                                          : ::fmemopen(const_cast<char*>(in.map_text.data()),
                                                       in.map_text.size(), "r");
        if (sources.map == nullptr) {
            std::abort();
        }
    }

    static const auto text = std::make_unique<char[]>(report_capacity);
    static const auto state = std::make_unique<organdump::run_state>();
    organdump::out::memory_sink report{text.get(), report_capacity, 0};
    sources.output = &report;
    state->terminal = (in.flags & organdump::fuzz::flag_terminal) != 0;
    static const organdump::fuzz::run_streams io = organdump::fuzz::make_run_streams();
    organdump::fuzz::capture_standard_error(io);
    const int status =
        organdump::run(static_cast<int>(argv.size() - 1), argv.data(), *state, sources);
    organdump::fuzz::check_no_message(io, "organdump_fuzz_run");
    if (report.used >= report_capacity) {
        std::fprintf(stderr, "organdump_fuzz_run: the report outgrew its buffer\n");
        std::abort();
    }
    return {status, std::string_view(text.get(), report.used)};
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A failed run prints warnings of the map reading, if any, then its one
// message line, and nothing of a report.
void check_failure_output(std::string_view out) {
    if (out.empty() || out.back() != '\n') {
        std::abort();
    }
    out.remove_suffix(1);
    const std::size_t last_start =
        out.rfind('\n') == std::string_view::npos ? 0 : out.rfind('\n') + 1;
    const std::string_view last = out.substr(last_start);
    constexpr std::string_view failures[] = {
        "Usage: ",
        "Failed opening ",
        "Failed reading ",
        "Wrong keyb number (",
        "Wrong phys keyb number (",
        "Error reading TIMBRE_MAP_VERSION line",
        "Error reading SECTION_INFO line",
        "Error reading STOP line",
        "Timbre filename read failed!",
        "Too many stops in SECTION_INFO line (",
        "Out of memory reading the timbre map",
    };
    if (std::none_of(std::begin(failures), std::end(failures),
                     [&](std::string_view f) { return starts_with(last, f); })) {
        std::abort();
    }
    std::string_view before = out.substr(0, last_start);
    while (!before.empty()) {
        const std::size_t end = before.find('\n');
        const std::string_view line = before.substr(0, end);
        if (!starts_with(line, "---------------- Illegal ") &&
            !starts_with(line, "Warning! unable to read ")) {
            std::abort();
        }
        before.remove_prefix(end + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    workspace& ws = organdump::fuzz::the_workspace();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto in = organdump::fuzz::decode(bytes);

    organdump::model_image image{};
    const std::size_t reach = organdump::fuzz::apply_patches(in, image);
    const bool short_model = (in.flags & organdump::fuzz::flag_short_model) != 0;
    const std::size_t model_length = short_model ? reach : model_size;
    organdump::fuzz::place_timbre_files(ws, in.timbre_files);

    const run_outcome first = run_once(in, ws, image, model_length);
    // A run ends in a report or a failure, nothing else.
    if (first.status == organdump::exit_failure) {
        check_failure_output(first.out);
    } else if (first.status != organdump::exit_ok) {
        std::abort();
    }
    // One input in eight, chosen by its bytes so that a finding repeats: the
    // same input run again prints the same bytes and ends alike.
    if (std::hash<std::string_view>{}(bytes) % 8 == 0) {
        const std::string first_out(first.out);
        const run_outcome again = run_once(in, ws, image, model_length);
        if (again.status != first.status || again.out != first_out) {
            std::abort();
        }
    }
    return 0;
}
