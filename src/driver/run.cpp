#include "driver/run.hpp"

#include "output/print.hpp"
#include "report/report.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace organdump {

load_result load_model(const char* path, model_image& model) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        return load_result::open_failed;
    }
    const ssize_t got = ::read(fd, model.data(), model.size());
    ::close(fd);
    return got == static_cast<ssize_t>(model.size()) ? load_result::ok : load_result::read_failed;
}

std::int32_t parse_count(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<std::int32_t>(value);
}

namespace {

// The count must lie in 0 to upper; compared unsigned, so that every
// negative value fails.
bool count_in_range(std::int32_t value, std::uint32_t upper) {
    return static_cast<std::uint32_t>(value) <= upper;
}

// Every way out of a run: the output is written out, and a report or
// message that could not be written in full (a full disk, a closed pipe)
// turns the status into a failure. Nothing more is printed then, as there
// is nowhere to print it.
int finish(int status) {
    if (!out::end_run()) {
        return exit_failure;
    }
    return status;
}

// The run sequence; returns the status before the output is checked.
int run_steps(int argc, char** argv, run_state& state) {
    if (argc != 4 && argc != 6) {
        out::print<"Usage: %s <raw organ model file> <keyb number> <keyb physical number> "
                   "[<timbres bin directory> <timbre map file>]\n">(
            argc > 0 && argv[0] != nullptr ? argv[0] : "organdump");
        return exit_failure;
    }
    const char* model_path = argv[1];
    switch (load_model(model_path, state.organ_model)) {
    case load_result::open_failed:
        out::print<"Failed opening %s.\n">(model_path);
        return exit_failure;
    case load_result::read_failed:
        out::print<"Failed reading %s.\n">(model_path);
        return exit_failure;
    case load_result::ok:
        break;
    }
    clear_stop_table(state.stops);
    state.section_names = keyboard_names;

    state.keyb_number = parse_count(argv[2]);
    if (!count_in_range(state.keyb_number, 8)) {
        out::print<"Wrong keyb number (%d)\n">(state.keyb_number);
        return exit_failure;
    }
    state.keyb_phys_number = parse_count(argv[3]);
    if (!count_in_range(state.keyb_phys_number, 6)) {
        out::print<"Wrong phys keyb number (%d)\n">(state.keyb_phys_number);
        return exit_failure;
    }

    if (argc == 6) {
        // A map that cannot be opened is ignored, and the timbres directory
        // with it. One that opens stays open until the clean-up.
        state.timbre_map = std::fopen(argv[5], "r");
        if (state.timbre_map != nullptr) {
            std::setvbuf(state.timbre_map, state.timbre_map_buffer, _IOFBF,
                         sizeof state.timbre_map_buffer);
        }
        if (state.timbre_map != nullptr &&
            !read_timbre_map(state.timbre_map, argv[4], state.keyb_number, state.section_names,
                             state.stops, state.map_reader)) {
            state.timbre_map = nullptr; // closed, and everything released, by the reader
            return exit_failure;
        }
    }

    print_report(report_input{state.organ_model, state.keyb_number, state.keyb_phys_number,
                              state.section_names, state.stops, state.timbre_map != nullptr});

    free_stop_table(state.stops, state.keyb_number);
    if (state.timbre_map != nullptr) {
        std::fclose(state.timbre_map);
        state.timbre_map = nullptr;
    }
    return exit_ok;
}

} // namespace

int run(int argc, char** argv, run_state& state) {
    out::begin_run();
    return finish(run_steps(argc, argv, state));
}

} // namespace organdump
