#include "json/json_run.hpp"

#include "cli/front_door.hpp"
#include "cli/messages.hpp"
#include "json/export.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace organdump::json {
namespace {

constexpr cli::option_entry options[] = {
    {"pretty", 0, nullptr, "indent the document by two spaces"},
};

constexpr cli::program program = {
    "organdump-json",
    "[--pretty] <raw organ model file> [<timbres bin directory> <timbre map file>]",
    "Writes everything an organ model file holds as one JSON document on standard\n"
    "output: the header, every global setting, the voice record and panning of\n"
    "all 8 x 32 stops, the bytes no field interprets, and with a timbre map its\n"
    "section and stop names, alternatives and messages. A model file named -\n"
    "is read from standard input.\n",
    options,
    1,
    "Exit status: 0 success, 1 the model or the map cannot be read, 2 wrong\n"
    "command line. See organdump-json(1).\n",
    json_exit_usage,
    json_exit_unreadable,
};

int run_steps(int argc, char** argv, json_state& state) {
    const cli::command_line line = cli::parse_command_line(program, argc, argv);
    if (const int answered = cli::answer_without_run(program, line); answered >= 0) {
        return answered;
    }
    if (const std::string problem = cli::operand_count_problem(line, 1); !problem.empty()) {
        return cli::wrong_command_line(program, problem);
    }
    const bool pretty = line.given[0] != 0;
    const char* model_path = line.operands[0];
    if (!cli::load_model_operand(program, model_path, state.model)) {
        return json_exit_unreadable;
    }
    const bool with_map = line.operand_count == 3;
    const char* timbres_dir = with_map ? line.operands[1] : nullptr;
    const char* map_path = with_map ? line.operands[2] : nullptr;
    if (with_map) {
        if (!cli::read_timbre_map_file(program, timbres_dir, map_path, state.section_names,
                                       state.stops, state.reader)) {
            return json_exit_unreadable;
        }
    } else {
        clear_stop_table(state.stops);
        state.section_names = keyboard_names;
    }

    const document doc =
        export_document(export_input{model_path, state.model, timbres_dir, map_path, with_map,
                                     state.section_names, state.stops, state.reader},
                        pretty);
    free_stop_table(state.stops, stop_table_sections);
    if (std::fwrite(doc.bytes.get(), 1, doc.size, stdout) != doc.size || std::fflush(stdout) != 0) {
        cli::report(program, std::string("cannot write the document: ") + std::strerror(errno));
        return json_exit_unreadable;
    }
    return json_exit_ok;
}

} // namespace

int run_json(int argc, char** argv, json_state& state) {
    try {
        return run_steps(argc, argv, state);
    } catch (...) {
        return cli::failure_status(program);
    }
}

} // namespace organdump::json
