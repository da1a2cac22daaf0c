/*
 * Runs one command line from option parsing to exit status, taking one of three paths: a
 * description of the document that needs no model, the flat form of one model, or the JSON export
 * of one or more models. run_steps settles option conflicts first, then load fills the caller's
 * json_state and a model_file_facts, and input_of ties both to the map's tables for the writer. A
 * single document is loaded, and its selection tried, before output starts; with --lines each
 * model is loaded into the same state just before its document is written. The stop table outlives
 * every export and is freed after the last one.
 */
#include "json/json_run.hpp"

#include "cli/front_door.hpp"
#include "cli/messages.hpp"
#include "model/document.hpp"
#include "model/json_pointer.hpp"
#include "model/pointer_resolve.hpp"
#include "json/describe.hpp"
#include "json/export.hpp"
#include "json/flat.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace organdump::json {
namespace {

// The values index line.given, line.value and line.values, and also the options table below, so an
// enumerator and its table row must keep the same position.
enum option_index {
    opt_pretty,
    opt_lines,
    opt_select,
    opt_timbres,
    opt_map,
    opt_layout,
    opt_schema,
    opt_flat
};

// The rows stand in the order of option_index. A third field of nullptr marks an option without a
// value; the others name the value they take.
constexpr cli::option_entry options[] = {
    {"pretty", 0, nullptr, "indent the document by two spaces"},
    {"lines", 0, nullptr,
     "one compact document a line for each MODEL\n(JSON Lines), each with its provenance"},
    {"select", 0, "POINTER",
     "keep only the member at this JSON pointer\n(and the provenance); up to 64 times"},
    {"timbres", 0, "DIR", "the timbres bin directory of --map's map"},
    {"map", 0, "FILE", "the timbre map file, read once for every model"},
    {"layout", 0, nullptr, "write where every source member's bytes lie"},
    {"schema", 0, nullptr, "write the JSON Schema of the document"},
    {"flat", 0, nullptr,
     "write every source member of the model one a line,\nPOINTER=VALUE, as organdump-edit -f "
     "reads it"},
};

// The option count is worked out from the table, eight rows giving 8, so a new row needs no change
// here. The two exit codes at the end belong to the program's description, next to the help text
// that explains them.
constexpr cli::program program = {
    "organdump-json",
    "[--pretty] [--select POINTER]... <raw organ model file>\n"
    "                      [<timbres bin directory> <timbre map file>]\n"
    "  or:  organdump-json --lines [--select POINTER]... [--timbres DIR --map FILE]\n"
    "                      MODEL...\n"
    "  or:  organdump-json --layout | --schema [--pretty]\n"
    "  or:  organdump-json --flat <raw organ model file>",
    "Writes everything an organ model file holds as one JSON document on standard\n"
    "output: its provenance (size and SHA-256 of the file), the header, every\n"
    "global setting, the voice record and panning of all 8 x 32 stops, the bytes\n"
    "no field interprets, and with a timbre map its section and stop names,\n"
    "alternatives and messages. A model file named - is read from standard input.\n",
    options,
    static_cast<int>(sizeof options / sizeof options[0]),
    "Exit status: 0 success, 1 a model or the map cannot be read, 2 wrong\n"
    "command line. See organdump-json(1).\n",
    json_exit_usage,
    json_exit_unreadable,
};

// Takes an errno value, as write_flat and the writer's finish return it. A failed write ends with
// the same status as an unreadable model.
int write_failed(int error) {
    cli::report(program, std::string("cannot write the document: ") + std::strerror(error));
    return json_exit_unreadable;
}

// Loads one model whole: its bytes, the file's length and SHA-256, and the
// warning of a file longer than a model. A character device that holds
// more than a model (it may never end) is read no further: its length and
// digest are of the bytes read.
bool load(const char* path, json_state& state, model_file_facts& facts,
          file_facts wanted = file_facts::length_digest_and_tail) {
    // The state's model is overwritten on each call, so whatever refers to it shows the newest
    // model.
    model_load loaded;
    if (!cli::load_whole_model_operand(program, path, state.model, loaded, facts, wanted)) {
        return false;
    }
    // The three cases run from most to least known: the extra bytes were kept, they were counted
    // to the end but not kept, or reading stopped early. With 10 bytes after the model, facts.size
    // - model_size gives the 10 that is reported.
    if (loaded.longer && facts.tail_kept) {
        cli::report(program, cli::model_name(path) + ": " +
                                 std::to_string(facts.size - model_size) +
                                 " bytes after the model's " + std::to_string(model_size) +
                                 " are not interpreted; /model/after_model holds them");
    } else if (loaded.longer && facts.read_to_end) {
        cli::report(program, cli::model_name(path) + ": " +
                                 std::to_string(facts.size - model_size) +
                                 " bytes after the model's " + std::to_string(model_size) +
                                 " are ignored (more than the " + std::to_string(model_tail_limit) +
                                 " that /model/after_model carries)");
    } else if (loaded.longer) {
        // No count is given here, since the size covers only the bytes that were read.
        cli::report(program, cli::model_name(path) + ": the bytes after the model's " +
                                 std::to_string(model_size) + " are ignored");
    }
    return true;
}

// Gathers views, not copies: the result refers to the model and tables in state, to the digest and
// tail in facts, and to the list of pointers. All of them must outlive it, and a later load into
// the same state or facts changes what it shows.
export_input input_of(const char* path, const json_state& state, const model_file_facts& facts,
                      const char* timbres_dir, const char* map_path, bool with_map,
                      const std::vector<const char*>& selected) {
    return export_input{path,
                        state.model,
                        timbres_dir,
                        map_path,
                        with_map,
                        state.section_names,
                        state.stops,
                        state.reader,
                        facts.size,
                        std::string_view(facts.sha256.data(), facts.sha256.size()),
                        facts.tail_kept ? &facts.tail : nullptr,
                        &selected};
}

// Whether every pointer of --select (the first `asked` of the selection)
// names a member of the document of in; else says which does not.
bool selection_names_members(const export_input& in, const selection& chosen, std::size_t asked,
                             const std::vector<const char*>& pointers) {
    // A trial export through a writer without a descriptor: nothing reaches standard output, and
    // only the record of which selected pointers were met is used. It costs one full pass over the
    // document.
    writer probe(false);
    probe.select(chosen);
    write_export(probe, in);
    bool all = true;
    for (std::size_t p = 0; p < asked; ++p) {
        // Bit p of reached() belongs to the p-th pointer. With two asked and binary 01 reached,
        // pointer 0 is passed over and pointer 1 reported. This needs the selection to hold the
        // pointers in the order of --select.
        if ((probe.reached() >> p & 1) != 0) {
            continue;
        }
        // The loop goes on after a miss, so one run reports every pointer that names nothing.
        all = false;
        const pointer::resolution r = pointer::resolve(pointers[p]);
        // An unknown pointer gets the resolver's own explanation; any other was understood but has
        // no member in this particular document.
        cli::report(program, "--select: " + (r.state == pointer::status::unknown
                                                 ? r.problem
                                                 : "no member " + cli::shown(pointers[p]) +
                                                       " in the document"));
    }
    return all;
}

int run_steps(int argc, char** argv, json_state& state) {
    const cli::command_line line = cli::parse_command_line(program, argc, argv);
    // Zero or more is a finished exit status; a negative answer means the run goes on.
    if (const int answered = cli::answer_without_run(program, line); answered >= 0) {
        return answered;
    }
    const bool pretty = line.given[opt_pretty] != 0;
    const bool lines = line.given[opt_lines] != 0;
    const bool describe = line.given[opt_layout] != 0 || line.given[opt_schema] != 0;
    if (describe) {
        if (line.given[opt_layout] != 0 && line.given[opt_schema] != 0) {
            return cli::wrong_command_line(program, "--layout and --schema exclude each other");
        }
        if (line.operand_count != 0 || lines || line.given[opt_select] != 0 ||
            line.given[opt_map] != 0 || line.given[opt_timbres] != 0) {
            return cli::wrong_command_line(
                program, std::string(line.given[opt_layout] != 0 ? "--layout" : "--schema") +
                             " takes no model and no other option "
                             "but --pretty");
        }
        writer w(pretty, STDOUT_FILENO);
        if (line.given[opt_layout] != 0) {
            write_layout(w);
        } else {
            write_schema(w);
        }
        w.end_line();
        // The write's outcome is known only from finish, so it comes after the last line end.
        const int error = w.finish();
        return error == 0 ? json_exit_ok : write_failed(error);
    }
    if (line.given[opt_flat] != 0) {
        if (pretty || lines || line.given[opt_select] != 0 || line.given[opt_map] != 0 ||
            line.given[opt_timbres] != 0) {
            return cli::wrong_command_line(program,
                                           "--flat writes every source member of one model: "
                                           "no other option");
        }
        if (line.operand_count != 1) {
            return cli::wrong_command_line(
                program, line.operand_count == 0 ? "a model file is needed"
                                                 : "--flat takes one model file and no more");
        }
        // The flat form writes the bytes after the model, not the digest.
        model_file_facts loaded;
        if (!load(line.operands[0], state, loaded, file_facts::length_and_tail)) {
            return json_exit_unreadable;
        }
        // A file no longer than a model passes its tail, so an empty one is written as []. A
        // longer file whose tail was not kept passes nullptr, which is written as null.
        const int error = write_flat(
            state.model, loaded.tail_kept || loaded.size <= model_size ? &loaded.tail : nullptr,
            STDOUT_FILENO);
        return error == 0 ? json_exit_ok : write_failed(error);
    }
    if (lines && pretty) {
        return cli::wrong_command_line(program, "--lines writes compact documents: no --pretty");
    }
    // Only these two are refused when repeated, as one map serves the whole run; --select may come
    // again.
    for (const int i : {opt_timbres, opt_map}) {
        if (line.given[i] > 1) {
            return cli::wrong_command_line(program, std::string("option --") +
                                                        options[i].long_name +
                                                        " is given more than once");
        }
    }
    // True when exactly one of the two was given: the map file and its directory are useless
    // apart.
    if ((line.given[opt_map] != 0) != (line.given[opt_timbres] != 0)) {
        return cli::wrong_command_line(program, "--map and --timbres go together");
    }
    selection chosen;
    for (const char* pointer : line.values[opt_select]) {
        // A ~ that escapes nothing: the resolver's words, as organdump-edit
        // gives them for its paths.
        if (json_pointer::read(pointer).problem == json_pointer::fault::tilde) {
            return cli::wrong_command_line(program,
                                           "--select: " + pointer::resolve(pointer).problem);
        }
        if (!chosen.add(pointer)) {
            return cli::wrong_command_line(program, "--select takes a JSON pointer such as "
                                                    "/globals/pitch (at most 64): " +
                                                        cli::shown(pointer));
        }
    }
    // What is always kept: the provenance, and the selection's own list.
    const std::size_t asked = chosen.pointers.size();
    // Provenance is added only to a selection that has pointers; with none, the selection stays
    // empty. The count in asked was taken before, so these additions are not checked as the user's
    // own.
    if (!chosen.pointers.empty()) {
        for (const doc::member* m : doc::provenance) {
            chosen.add(json_pointer::join(m->key));
        }
    }
    const bool map_options = line.given[opt_map] != 0;
    const char* timbres_dir = map_options ? line.value[opt_timbres] : nullptr;
    const char* map_path = map_options ? line.value[opt_map] : nullptr;
    // With --lines every operand is a model, so a map can come only from the options; the form
    // with three operands belongs to the single document.
    if (lines) {
        if (line.operand_count == 0) {
            return cli::wrong_command_line(program, "a model file is needed");
        }
        // Standard input holds one model: a second "-" would find it used up.
        if (const std::string problem =
                cli::standard_input_problem(line.operand_list.data(), line.operand_list.size());
            !problem.empty()) {
            return cli::wrong_command_line(program, problem);
        }
    } else if (map_options) {
        if (line.operand_count != 1) {
            return cli::wrong_command_line(program, line.operand_count == 0
                                                        ? "a model file is needed"
                                                        : "with --map, one model file and no more");
        }
    } else if (const std::string problem = cli::operand_count_problem(line, 1); !problem.empty()) {
        return cli::wrong_command_line(program, problem);
    } else if (line.operand_count == 3) {
        // The older of the two ways to say the same thing as --timbres and --map: operand 0 is the
        // model, 1 the directory, 2 the map file.
        timbres_dir = line.operands[1];
        map_path = line.operands[2];
    }
    // Follows the path, not the option, so it holds for both ways of naming a map.
    const bool with_map = map_path != nullptr;

    // Everything is read and checked before the first byte goes out: the
    // map, then (for one document) the model.
    model_file_facts loaded;
    if (!lines && !load(line.operands[0], state, loaded)) {
        return json_exit_unreadable;
    }
    if (with_map) {
        if (!cli::read_timbre_map_file(program, timbres_dir, map_path, state.section_names,
                                       state.stops, state.reader)) {
            return json_exit_unreadable;
        }
    } else {
        // Without a map the export still receives a stop table and section names, and the table is
        // still freed at the end, so both are set here: an emptied table and the keyboards' own
        // names.
        clear_stop_table(state.stops);
        state.section_names = keyboard_names;
    }

    const std::vector<const char*>& selected = line.values[opt_select];
    // A pointer of --select that names no member is told before the first
    // document goes out: against that document.
    bool checked = asked == 0;
    // Runs before the real writer exists, so a wrong pointer leaves standard output empty.
    if (!lines && !checked) {
        checked = true;
        if (!selection_names_members(input_of(line.operands[0], state, loaded, timbres_dir,
                                              map_path, with_map, selected),
                                     chosen, asked, selected)) {
            free_stop_table(state.stops, stop_table_sections);
            return json_exit_usage;
        }
    }
    // One writer serves all documents, so the selection is set once and a write error is asked for
    // once, at the end.
    writer w(pretty, STDOUT_FILENO);
    w.select(chosen);
    int status = json_exit_ok;
    if (lines) {
        for (const char* path : line.operand_list) {
            // An unreadable model is skipped, not fatal: of three models with the second
            // unreadable, two lines are written and the status is still json_exit_unreadable.
            if (!load(path, state, loaded)) {
                status = json_exit_unreadable;
                continue;
            }
            const export_input in =
                input_of(path, state, loaded, timbres_dir, map_path, with_map, selected);
            // Checks against the first model that loads, and marks it done beforehand so that
            // later models are not tried. A pointer met there but absent from a later model ends
            // nothing.
            if (!checked) {
                checked = true;
                if (!selection_names_members(in, chosen, asked, selected)) {
                    free_stop_table(state.stops, stop_table_sections);
                    return json_exit_usage;
                }
            }
            write_export(w, in);
            // The line end after each compact document is what makes the output JSON Lines.
            w.end_line();
        }
    } else {
        write_export(w, input_of(line.operands[0], state, loaded, timbres_dir, map_path, with_map,
                                 selected));
        w.end_line();
    }
    // Must stay behind the last write_export, whose input refers to this table.
    free_stop_table(state.stops, stop_table_sections);
    if (const int error = w.finish(); error != 0) {
        return write_failed(error);
    }
    return status;
}

} // namespace

// Stops every exception here and turns it into an exit status. The state is the caller's, and the
// model and the map's tables are read into it.
int run_json(int argc, char** argv, json_state& state) {
    try {
        return run_steps(argc, argv, state);
    } catch (...) {
        return cli::failure_status(program);
    }
}

} // namespace organdump::json
