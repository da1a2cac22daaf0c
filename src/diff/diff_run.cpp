/*
 * Carries one comparison of two model files from the command line to the exit status. The options
 * are checked first, then both models are loaded, then the timbre map when one is given, and only
 * then is the form of the answer chosen: a patch, a short answer from the bytes alone, a collected
 * comparison, or a list of lines written out as it is made. Text not yet written is handed back in
 * one string, which is written and flushed at the end, so that a failed write can still turn the
 * status into trouble. The models, names and map reader live in a state object that the caller
 * owns.
 */
#include "diff/diff_run.hpp"

#include "cli/front_door.hpp"
#include "cli/messages.hpp"
#include "compare/lines.hpp"
#include "output/text_policy.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace organdump::diff {
namespace {

// The order of the rows matters: the option constants below are indices into this table, and parse
// reads line.given through them.
constexpr cli::option_entry option_table[] = {
    {"brief", 'q', nullptr, "say only whether the models differ"},
    {"json", 0, nullptr, "print the differences as one JSON document"},
    {"ignore-unused", 0, nullptr, "leave out the bytes that no field interprets"},
    {"pretty", 0, nullptr, "indent the JSON document (with --json)"},
    {"silent", 's', nullptr, "print nothing, only the exit status says"},
    {"patch", 0, nullptr,
     "print the differences as a JSON Patch (RFC 6902)\nthat turns organdump-json's export of A "
     "into\none of B (organdump-edit --patch applies it)"},
};
// Each constant is the position of its row in option_table. Inserting or moving a row without
// renumbering these would make one option act as another.
constexpr int option_brief = 0;
constexpr int option_json = 1;
constexpr int option_ignore_unused = 2;
constexpr int option_pretty = 3;
constexpr int option_silent = 4;
constexpr int option_patch = 5;

// The 6 after option_table is its number of rows and has to grow with it. The help text also says
// 56616 in words, apart from model_size.
constexpr cli::program program = {
    "organdump-diff",
    "[options] <model A> <model B>\n"
    "                      [<timbres bin directory> <timbre map file>]",
    "Names every field that differs between two organ model files, one line each in\n"
    "file order, a stop's lines together under its heading, then a summary line.\n"
    "With a timbre map the sections and stops are named from it; the map only\n"
    "names, it is never compared. One of the two model files may be -, standard\n"
    "input. Only the first 56616 bytes of each file are compared; bytes after them\n"
    "draw a warning and a note in the summary.\n",
    option_table,
    6,
    "Exit status: 0 if the models are identical, 1 if they differ, 2 on trouble.\n",
    exit_trouble,
    exit_trouble,
};

// The command line after parse has accepted it; the flags start out false, so a default object
// means the plain list of lines.
struct options {
    bool brief = false;
    bool json = false;
    bool ignore_unused = false;
    bool pretty = false;
    bool silent = false;
    bool patch = false;
    // The two models, then the map's directory and the map file. These are pointers, not copies,
    // so the texts behind them must last for the whole run. A path_count of 4 is how the later
    // steps know that a map was given.
    const char* paths[4] = {};
    int path_count = 0;
};

// Reads the command line; returns -1 when it is good and the run goes on,
// else the status of the answer given (help, version, a wrong line).
int parse(int argc, char** argv, options& o) {
    const cli::command_line line = cli::parse_command_line(program, argc, argv);
    // A status of 0 or more means that the question was answered here, with help for instance, and
    // no model is read. A negative value lets the run go on.
    if (const int answered = cli::answer_without_run(program, line); answered >= 0) {
        return answered;
    }
    o.brief = line.given[option_brief] != 0;
    o.json = line.given[option_json] != 0;
    o.ignore_unused = line.given[option_ignore_unused] != 0;
    o.pretty = line.given[option_pretty] != 0;
    o.silent = line.given[option_silent] != 0;
    o.patch = line.given[option_patch] != 0;
    // The chain names the first clash it finds: --patch --json --pretty complains about --json.
    // Its last text is reached only when --pretty is the sole clash.
    if (o.patch && (o.brief || o.json || o.silent || o.pretty)) {
        return cli::wrong_command_line(program, o.brief  ? "--patch and --brief exclude each other"
                                                : o.json ? "--patch and --json exclude each other"
                                                : o.silent
                                                    ? "--patch and --silent exclude each other"
                                                    : "--pretty goes with --json");
    }
    if (o.brief && o.json) {
        return cli::wrong_command_line(program, "--brief and --json exclude each other");
    }
    // When --brief and --json are both given, the check above has already answered, so at most one
    // of them is set here and the message names the right one.
    if (o.silent && (o.brief || o.json)) {
        return cli::wrong_command_line(program, o.brief ? "--silent and --brief exclude each other"
                                                        : "--silent and --json exclude each other");
    }
    if (o.pretty && !o.json) {
        return cli::wrong_command_line(program, "--pretty goes with --json");
    }
    // The count has to pass before the copy below, because paths has four places and the loop does
    // not check against that.
    if (const std::string problem = cli::operand_count_problem(line, 2); !problem.empty()) {
        return cli::wrong_command_line(program, problem);
    }
    o.path_count = line.operand_count;
    for (int i = 0; i < o.path_count; ++i) {
        o.paths[i] = line.operands[i];
    }
    // Standard input holds one model: a second "-" would find it used up.
    if (const std::string problem = cli::standard_input_problem(o.paths, 2); !problem.empty()) {
        return cli::wrong_command_line(program, problem);
    }
    return -1;
}

// Warns of the bytes after a model, which are not compared.
void warn_if_longer(const model_load& loaded, const model_input& in) {
    if (!loaded.longer) {
        return;
    }
    const std::string name = cli::model_name(in.path);
    // The exact count is known only when the file was read to its end; a file of 56716 bytes then
    // gives 100. Otherwise the message says that there are more bytes without saying how many.
    if (in.facts.read_to_end) {
        cli::report(program, name + ": " + std::to_string(bytes_after_model(in)) +
                                 " bytes after the model's " + std::to_string(model_size) +
                                 " are not compared");
    } else {
        cli::report(program, name + ": the bytes after the model's " + std::to_string(model_size) +
                                 " are not compared");
    }
}

// "Models A and B differ", the names as a difference line shows them.
void append_differ_line(std::string& out, const options& o) {
    out.append("Models ");
    out::append_text(out, o.paths[0], out::text_context::diff_line);
    out.append(" and ");
    out::append_text(out, o.paths[1], out::text_context::diff_line);
    out.append(" differ\n");
}

// Writes out to standard output and empties it; false when it failed.
bool write_out(std::string& out) {
    // An empty text counts as written. The string is cleared on failure too, so the same text
    // cannot go out twice.
    const bool ok = out.empty() || std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    out.clear();
    return ok;
}

// Does the work and returns the exit status. Text still to be written is left in out, and written
// turns false when a block sent directly to standard output failed. The returns of exit_trouble
// all come before the first such block, so trouble found here leaves no half-printed list.
int run_steps(const options& o, diff_state& state, std::string& out, bool& written) {
    // Each file's length, and its digest for the document, which shows it.
    state.input_a.path = o.paths[0];
    state.input_b.path = o.paths[1];
    // Only the JSON document shows a digest, so the other forms ask for the length alone.
    const file_facts wanted = o.json ? file_facts::length_and_digest : file_facts::length;
    model_load loaded_a;
    model_load loaded_b;
    // The second model is not loaded when the first one failed, and the run ends with trouble
    // before anything is compared.
    if (!cli::load_whole_model_operand(program, o.paths[0], state.model_a, loaded_a,
                                       state.input_a.facts, wanted) ||
        !cli::load_whole_model_operand(program, o.paths[1], state.model_b, loaded_b,
                                       state.input_b.facts, wanted)) {
        return exit_trouble;
    }
    warn_if_longer(loaded_a, state.input_a);
    warn_if_longer(loaded_b, state.input_b);
    // Compares the whole images, unused bytes included, whatever --ignore-unused says. The code
    // below has to allow for that before it takes "not same" as the answer.
    const bool same = state.model_a == state.model_b;
    if (o.patch) {
        // The patch carries no map names, yet a given map is still read, and a failure there is
        // trouble. The caller drops out on trouble, so the patch already made is not printed.
        out = patch_document(state.model_a, state.model_b, o.ignore_unused);
        if (o.path_count == 4 &&
            !cli::read_timbre_map_file(program, o.paths[2], o.paths[3], state.section_names,
                                       state.stops, state.map_reader)) {
            return exit_trouble;
        }
        free_stop_table(state.stops, o.path_count == 4 ? state.map_reader.sections_read : 0);
        // The status follows the patch itself, not the byte comparison: an empty JSON array means
        // there is nothing to change, also when the images differ only in what the patch leaves
        // out.
        return out == "[]\n" ? exit_same : exit_differ;
    }
    const compare::bytes_after after{bytes_after_model(state.input_a),
                                     bytes_after_model(state.input_b)};
    // The map is read whatever the models hold: one that cannot be read is
    // trouble also when they are identical. Its warnings go to standard
    // error.
    model_names names = plain_names();
    // Stays 0 without a map, which tells free_stop_table that no section of the table was filled.
    int sections = 0;
    if (o.path_count == 4) {
        if (!cli::read_timbre_map_file(program, o.paths[2], o.paths[3], state.section_names,
                                       state.stops, state.map_reader)) {
            return exit_trouble;
        }
        sections = state.map_reader.sections_read;
        names = names_from_map(state.section_names, state.stops);
    }
    // Equal images need no comparison by fields. For --brief and --silent, unequal bytes settle
    // the answer too, unless --ignore-unused is set: then the only difference may lie in an
    // ignored byte, and the fields have to be compared below.
    if (same || ((o.brief || o.silent) && !o.ignore_unused)) {
        if (o.silent) {
            // Nothing on standard output: the status says it all.
        } else if (!same) {
            // Only --brief gets here: unequal models enter this branch with --brief or --silent,
            // and the silent case is taken above.
            append_differ_line(out, o);
        } else if (o.json) {
            // Identical models still get a full document, with an empty list and zero counts. The
            // flag is set by hand because no comparison ran to set it.
            comparison none;
            none.unused_ignored = o.ignore_unused;
            out = json_document(none, state.input_a, state.input_b, o.pretty);
        } else if (!o.brief && after.any()) {
            // Identical models print nothing in the plain form unless a file is longer than the
            // model; then the summary says how many bytes were left out.
            comparison none;
            none.unused_ignored = o.ignore_unused;
            out = compare::summary_line(none, after);
        }
        free_stop_table(state.stops, sections);
        return same ? exit_same : exit_differ;
    }
    compare_options how;
    how.ignore_unused = o.ignore_unused;
    int status = exit_same;
    // JSON needs the whole list before it can write its document. The other two come here only
    // with --ignore-unused, where an empty list means that nothing but unused bytes differed.
    if (o.json || o.brief || o.silent) {
        const comparison c = compare_models(state.model_a, state.model_b, names, how);
        status = c.differences.empty() ? exit_same : exit_differ;
        if (o.silent) {
            // Nothing on standard output.
        } else if (o.json) {
            out = json_document(c, state.input_a, state.input_b, o.pretty);
        } else if (status == exit_differ) {
            append_differ_line(out, o);
        }
    } else {
        // Area by area, the lines written out as they come, in blocks of
        // at most 32 KiB (a line that needs more goes out on its own),
        // grouped by stop: each voice record's lines followed by its stop's
        // values from the global settings area, compared stop by stop.
        comparison c;
        c.differences.reserve(1024); // more than the largest area gives
        constexpr std::size_t block = 32 * 1024;
        // Twice the block size, because the buffer is emptied once it holds a block. At least 32
        // KiB are therefore free before each line, and only a line with a larger bound can fail to
        // fit.
        std::size_t capacity = 2 * block; // left uncleared: only what is written is touched
        std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(capacity);
        std::size_t used = 0;
        compare::line_group group;
        // Adds one line to the buffer. It relies on the differences coming in grouped order, since
        // group remembers the last stop to decide when a heading is due.
        const auto emit = [&](const difference& d) {
            // Has to come before the write, once per difference: it updates group and returns a
            // bound that includes a heading.
            const std::size_t bound = compare::prepare_grouped_line(d, group);
            // With 30000 bytes used and a bound of 40000, the sum passes 65536, so the 30000 go
            // out first and the line starts at the front. The buffer is empty by then, so a larger
            // one can replace it without copying.
            if (used + bound > capacity) {
                // The write stands before "&& written" so that it is tried each time, while an
                // earlier failure still keeps written false.
                written = std::fwrite(buffer.get(), 1, used, stdout) == used && written;
                used = 0;
                if (bound > capacity) {
                    capacity = bound;
                    buffer = std::make_unique_for_overwrite<char[]>(capacity);
                }
            }
            // The writer returns the end of the line, so its distance from the buffer's start is
            // the new fill, which may be well below the bound.
            used = static_cast<std::size_t>(
                compare::write_grouped_line(buffer.get() + used, d, group) - buffer.get());
            if (used >= block) {
                written = std::fwrite(buffer.get(), 1, used, stdout) == used && written;
                used = 0;
            }
        };
        constexpr int stops = static_cast<int>(layout::stops_per_keyboard);
        for (int area = 0; area < area_count; ++area) {
            // These areas hold values of single stops. They are compared together with the stop's
            // voice record below, so taking them here as well would list them twice.
            if (compare::area_of_stops(area)) {
                continue;
            }
            compare_area(state.model_a, state.model_b, names, how, area, c);
            // Area 0 is the header and the voice records start at 1, hence the subtraction. With
            // 32 stops to a keyboard, area 38 gives 37 / 32 = 1 and 37 % 32 = 5: section 1, stop
            // 5, both counted from 0. The results are appended to c after the record's own, which
            // puts them under the same heading.
            if (area > 0 && area <= compare::voice_area_count) {
                compare::compare_stop_values(state.model_a, state.model_b, names, how,
                                             (area - 1) / stops, (area - 1) % stops, c);
            }
            for (const difference& d : c.differences) {
                emit(d);
            }
            // Once a difference has been seen, a later area without one must not set the status
            // back.
            status = c.differences.empty() ? status : exit_differ;
            // Only the list is emptied, so that the next area does not print it again. The counts
            // in c have to survive, because the summary after the loop is made from them.
            c.differences.clear();
        }
        // What is left, less than a block, goes to the caller with the summary behind it, so the
        // order on standard output is kept.
        out.assign(buffer.get(), used);
        if (status == exit_differ || after.any()) {
            out.append(compare::summary_line(c, after));
        }
    }
    // Released only now because the names used throughout the comparison were made from this
    // table.
    free_stop_table(state.stops, sections);
    return status;
}

// Joins the parsing, the work and the final write, and is the one place where a write failure
// becomes a status.
int run_all(int argc, char** argv, diff_state& state) {
    options o;
    if (const int answered = parse(argc, argv, o); answered >= 0) {
        return answered;
    }
    std::string out;
    bool written = true;
    const int status = run_steps(o, state, out, written);
    if (status == exit_trouble) {
        return status;
    }
    // The remaining text is written first, then the blocks sent earlier are checked. The flush is
    // needed because standard output is buffered: a full disk may show only there. A failure
    // replaces the status 0 or 1 with trouble, since a cut-off list must not pass for a complete
    // answer.
    if (!write_out(out) || !written || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        cli::report(program, std::string("cannot write the output: ") + std::strerror(errno));
        return exit_trouble;
    }
    return status;
}

} // namespace

// The entry point. Any exception from the steps, such as running out of memory, ends here as a
// status and does not reach the caller.
int run_diff(int argc, char** argv, diff_state& state) {
    try {
        return run_all(argc, argv, state);
    } catch (...) {
        return cli::failure_status(program);
    }
}

} // namespace organdump::diff
