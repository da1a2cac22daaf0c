#include "driver/run.hpp"

#include "output/print.hpp"
#include "output/shown_text.hpp"
#include "report/report.hpp"
#include "timbre_map/stop_table.hpp"
#include "timbre_map/timbre_map.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace organdump {

void print_map_messages(const timbre_map_reader& reader, bool terminal) {
    std::string shown;
    for (const map_message& m : reader.messages) {
        if (m.notice) {
            continue; // the report prints its own messages only
        }
        if (!terminal) {
            out::print_formatted(m.text);
            continue;
        }
        std::string_view body = m.text;
        const bool line_end = !body.empty() && body.back() == '\n';
        if (line_end) {
            body.remove_suffix(1);
        }
        shown.resize(shown_capacity(body.size()));
        shown.resize(write_shown(body, shown.data()));
        if (line_end) {
            shown.push_back('\n');
        }
        out::print_formatted(shown);
    }
    if (reader.out_of_memory) {
        out::print<"Out of memory reading the timbre map\n">();
    }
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

// A name from the command line as a message shows it: on a terminal with
// its control bytes escaped, as the names of the files are.
std::string shown_argument(const char* text, bool terminal) {
    if (!terminal) {
        return text;
    }
    const std::string_view raw = text;
    std::string shown(shown_capacity(raw.size()), '\0');
    shown.resize(write_shown(raw, shown.data()));
    return shown;
}

// The run sequence; returns the status before the output is checked.
int run_steps(int argc, char** argv, run_state& state, const run_sources& sources,
              bool& map_taken) {
    if (argc != 4 && argc != 6) {
        out::print<"Usage: %s <raw organ model file> <keyb number> <keyb physical number> "
                   "[<timbres bin directory> <timbre map file>]\n">(
            shown_argument(argc > 0 && argv[0] != nullptr ? argv[0] : "organdump", state.terminal)
                .c_str());
        return exit_failure;
    }
    const char* model_path = argv[1];
    load_result loaded = load_result::read_failed;
    if (sources.model_bytes != nullptr) {
        if (sources.model_length >= state.organ_model.size()) {
            std::memcpy(state.organ_model.data(), sources.model_bytes, state.organ_model.size());
            loaded = load_result::ok;
        }
    } else {
        loaded = load_model(model_path, state.organ_model);
    }
    switch (loaded) {
    case load_result::open_failed:
        out::print<"Failed opening %s.\n">(shown_argument(model_path, state.terminal).c_str());
        return exit_failure;
    case load_result::read_failed:
        out::print<"Failed reading %s.\n">(shown_argument(model_path, state.terminal).c_str());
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
        if (sources.map != nullptr) {
            state.timbre_map = sources.map;
        } else {
            state.timbre_map = std::fopen(argv[5], "r");
            if (state.timbre_map != nullptr) {
                std::setvbuf(state.timbre_map, state.timbre_map_buffer, _IOFBF,
                             sizeof state.timbre_map_buffer);
            }
        }
        map_taken = true;
        if (state.timbre_map != nullptr) {
            const bool read = read_timbre_map(state.timbre_map, argv[5], argv[4], state.keyb_number,
                                              state.section_names, state.stops, state.map_reader);
            print_map_messages(state.map_reader, state.terminal);
            if (!read) {
                state.timbre_map = nullptr; // closed, and everything released, by the reader
                return exit_failure;
            }
        }
        if (state.timbre_map != nullptr && state.terminal) {
            for (int s = 0; s < state.keyb_number; ++s) {
                const auto si = static_cast<std::size_t>(s);
                write_shown(state.section_names[si], state.section_name_shown[si]);
                state.section_names[si] = state.section_name_shown[si];
            }
        }
    }

    print_report(report_input{state.organ_model, state.keyb_number, state.keyb_phys_number,
                              state.section_names, state.stops, state.timbre_map != nullptr,
                              state.terminal});

    free_stop_table(state.stops, state.keyb_number);
    if (state.timbre_map != nullptr) {
        std::fclose(state.timbre_map);
        state.timbre_map = nullptr;
    }
    return exit_ok;
}

} // namespace

int run(int argc, char** argv, run_state& state, const run_sources& sources) {
    out::begin_run(state.terminal, sources.output);
    bool map_taken = false;
    const int status = run_steps(argc, argv, state, sources, map_taken);
    if (sources.map != nullptr && !map_taken) {
        // A failure before the map's turn: the stream handed in is still
        // the run's to close.
        std::fclose(sources.map);
    }
    return finish(status);
}

} // namespace organdump
