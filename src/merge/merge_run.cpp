/*
 * Reads three model files whole, merges them field by field, writes the result and then reports
 * the conflicts, with the outcome told by the exit status. Control runs straight through run_all:
 * the command line is checked first, then the inputs are read into the caller's merge_state, then
 * compare::merge_models chooses the model image to write, while the bytes after the model are
 * merged here as one value. Writing comes after all reading, so OURS can be both an input and the
 * file replaced. Pointers to the chosen image and trailing bytes lead into merge_state, which must
 * therefore outlive the run.
 */
#include "merge/merge_run.hpp"

#include "cli/front_door.hpp"
#include "cli/messages.hpp"
#include "cli/safe_write.hpp"
#include "compare/lines.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace organdump::merge {
namespace {

// A row's position is its index into the given and value arrays of the parsed command line, so the
// two constants below must follow any reordering. The null in the quiet row stands where output
// has OUT: that option takes no value.
constexpr cli::option_entry option_table[] = {
    {"output", 'o', "OUT", "write the merge to OUT (- for standard output) instead of\nOURS"},
    {"quiet", 'q', nullptr, "list no conflicts (the status still tells them)"},
};
constexpr int option_output = 0;
constexpr int option_quiet = 1;

// Shared by the parser, the usage refusals, the reports and the last-resort failure handler, so
// they speak for the same program.
constexpr cli::program program = {
    "organdump-merge",
    "[options] <BASE> <OURS> <THEIRS>",
    "Merges the changes that two organ model files, OURS and THEIRS, made to their\n"
    "common ancestor BASE, field by field: a field that one side changed is taken\n"
    "from it; one that both changed alike is taken; one that both changed to\n"
    "different values is a conflict, listed on standard error, and keeps OURS's\n"
    "value. Scope flags merge flag by flag and unnamed bytes byte by byte; a text is\n"
    "one field, and so is a stop's voice record when a side changes its voice\n"
    "class. The bytes after the model merge as one field. The merge replaces OURS\n"
    "(a temporary file beside it, renamed over it once it is whole), as a git merge\n"
    "driver does: organdump-merge %O %A %B. One input may be -, standard input.\n",
    option_table,
    2,
    "Exit status: 0 merged, 1 merged with conflicts, 2 trouble (nothing written).\n",
    exit_trouble,
    exit_trouble,
};

// Filled by parse. A null output means that the merge replaces OURS; the pointers own nothing and
// are not freed here.
struct options {
    const char* output = nullptr;
    bool quiet = false;
    const char* base = nullptr;
    const char* ours = nullptr;
    const char* theirs = nullptr;
};

// Returns -1 when the run should go on, otherwise the exit status to end with. Requests answered
// without a run are handled before the operands are counted, so they need no model files.
int parse(int argc, char** argv, options& o) {
    const cli::command_line line = cli::parse_command_line(program, argc, argv);
    if (const int answered = cli::answer_without_run(program, line); answered >= 0) {
        return answered;
    }
    if (line.given[option_output] != 0) {
        o.output = line.value[option_output];
    }
    o.quiet = line.given[option_quiet] != 0;
    if (line.operand_count < 3) {
        return cli::wrong_command_line(program,
                                       "three model files are needed: BASE, OURS and THEIRS");
    }
    if (line.operand_count > 3) {
        return cli::wrong_command_line(program, "too many arguments");
    }
    o.base = line.operands[0];
    o.ours = line.operands[1];
    o.theirs = line.operands[2];
    // Counts the operands that name standard input: "- ours -" gives 2 and is refused below, "-
    // ours theirs" gives 1 and passes.
    int standard = 0;
    for (const char* operand : {o.base, o.ours, o.theirs}) {
        standard += cli::is_standard_input(operand) ? 1 : 0;
    }
    // Standard input holds one model: a second "-" would find it used up.
    if (standard > 1) {
        return cli::wrong_command_line(program, "only one model can be read from standard input");
    }
    // Standard input has no file to replace, so OURS may be "-" only together with -o.
    if (o.output == nullptr && cli::is_standard_input(o.ours)) {
        return cli::wrong_command_line(
            program, "the merge replaces OURS: give it as a file, or give -o OUT");
    }
    if (o.output != nullptr && o.output[0] == '\0') {
        return cli::wrong_command_line(program, "-o needs a file name");
    }
    return -1;
}

// Reads a model operand whole: its model into model, the bytes after it
// into after. On failure prints "cannot open NAME: <error>", "cannot read
// NAME: <error>", "cannot read NAME: not a whole model (56616 bytes)" or
// "cannot read NAME: more than N bytes after the model" and returns false.
bool read_model(const char* operand, model_image& model, std::string& after) {
    const bool standard = cli::is_standard_input(operand);
    const int fd = standard ? STDIN_FILENO : ::open(operand, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        cli::report(program,
                    "cannot open " + cli::model_name(operand) + ": " + std::strerror(errno));
        return false;
    }
    // The reason arrives as a finished string, so the text for errno is made before close can
    // change errno. Standard input is left open, as it was not opened here.
    const auto fail = [&](const std::string& reason) {
        if (!standard) {
            ::close(fd);
        }
        cli::report(program, "cannot read " + cli::model_name(operand) + ": " + reason);
        return false;
    };
    // Into the model first, then the rest in blocks.
    std::size_t have = 0;
    after.clear();
    char block[65536];
    for (;;) {
        // A read is never asked to cross the end of the model, so the two parts need no splitting.
        // With a model of 56616 bytes, a first read that returns 4096 is followed by a request for
        // 52520; once the model is full, reads go to block.
        const bool in_model = have < model_size;
        char* into = in_model ? reinterpret_cast<char*>(model.data()) + have : block;
        const std::size_t room = in_model ? model_size - have : sizeof block;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail(std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        // Short reads are normal for pipes, hence the running count. The limit on trailing bytes
        // is tested before appending, so after never grows past max_bytes_after, however long the
        // input is.
        if (in_model) {
            have += static_cast<std::size_t>(n);
        } else if (after.size() + static_cast<std::size_t>(n) > max_bytes_after) {
            return fail("more than " + std::to_string(max_bytes_after) + " bytes after the model");
        } else {
            after.append(block, static_cast<std::size_t>(n));
        }
    }
    // End of input came inside the model; an empty file ends here too, with have at 0.
    if (have < model_size) {
        return fail("not a whole model (" + std::to_string(model_size) + " bytes)");
    }
    if (!standard) {
        ::close(fd);
    }
    return true;
}

// The conflicts as lines on standard error, then how many there were.
void list_conflicts(const compare::merge_outcome& m, const merge_state& state,
                    bool after_conflict) {
    for (const compare::merge_conflict& c : m.conflicts) {
        const model_pointer_text pointer = compare::difference_pointer(c.member);
        const compare::conflict_texts t = compare::conflict_side_texts(c);
        cli::report(program, "conflict at " + std::string(pointer.view()) + ": base " + t.base +
                                 ", ours " + t.ours + ", theirs " + t.theirs);
    }
    if (after_conflict) {
        cli::report(program, "conflict in the bytes after the model: base " +
                                 std::to_string(state.base_after.size()) + " bytes, ours " +
                                 std::to_string(state.ours_after.size()) + " bytes, theirs " +
                                 std::to_string(state.theirs_after.size()) + " bytes");
    }
    // The trailing bytes count as one conflict whatever their length: two fields and the trailing
    // bytes make 3. At zero nothing is printed.
    const std::size_t count = m.conflicts.size() + (after_conflict ? 1 : 0);
    if (count > 0) {
        cli::report(program, std::to_string(count) + (count == 1 ? " conflict" : " conflicts") +
                                 ": OURS's value kept at each");
    }
}

// Returns the exit status. Anything that stops the run before the write succeeds gives a status
// without touching the conflict list.
int run_all(int argc, char** argv, merge_state& state) {
    options o;
    if (const int answered = parse(argc, argv, o); answered >= 0) {
        return answered;
    }
    const bool to_stdout = o.output != nullptr && cli::is_standard_input(o.output);
    // Tested before any input is read, so the refusal does not wait on standard input.
    if (to_stdout && ::isatty(STDOUT_FILENO) == 1) {
        cli::report(program,
                    "standard output is a terminal: a model is written to a file or a pipe");
        return exit_trouble;
    }
    // A file size limit makes a write fail (EFBIG) instead of ending the
    // run, so that the temporary file is removed.
    std::signal(SIGXFSZ, SIG_IGN);
    // The chain stops at the first input that fails, so one run reports one unreadable model.
    if (!read_model(o.base, state.base, state.base_after) ||
        !read_model(o.ours, state.ours, state.ours_after) ||
        !read_model(o.theirs, state.theirs, state.theirs_after)) {
        return exit_trouble;
    }
    compare::merge_outcome m;
    compare::merge_models(state.base, state.ours, state.theirs, state.merged, m);
    // The bytes after the model: one member.
    const std::string* after = &state.ours_after;
    bool after_conflict = false;
    // If OURS left the trailing bytes alone, THEIRS's are taken; if THEIRS left them alone or made
    // the same change, OURS's stay; otherwise it is a conflict and OURS's stay. When all three are
    // equal the pointer must still be that of ours_after, because the test for an untouched OURS
    // below compares addresses, not contents.
    if (state.ours_after == state.base_after) {
        after = state.theirs_after == state.ours_after ? &state.ours_after : &state.theirs_after;
    } else if (state.theirs_after != state.base_after && state.theirs_after != state.ours_after) {
        after_conflict = true;
    }
    const int status = m.conflicts.empty() && !after_conflict ? exit_merged : exit_conflicts;
    // OURS is the merge: it stays untouched. Otherwise the merge is written
    // first: when it cannot be, the run is trouble and its conflicts are
    // not told.
    const bool to_ours = o.output == nullptr;
    // With -o the merge is written even if it equals OURS, since OUT has to come into being.
    if (!to_ours || m.result != &state.ours || after != &state.ours_after) {
        // The model's bytes as they are when nothing follows them.
        std::string whole;
        // The model is joined with the trailing bytes only when there are some. Then data points
        // into whole, which is declared outside the branch so that it lives until the write is
        // done.
        const std::uint8_t* data = m.result->data();
        std::size_t size = model_size;
        if (!after->empty()) {
            whole.assign(reinterpret_cast<const char*>(data), model_size);
            whole.append(*after);
            data = reinterpret_cast<const std::uint8_t*>(whole.data());
            size = whole.size();
        }
        std::vector<std::string> notices;
        const std::string problem =
            to_stdout ? cli::write_standard_output(data, size)
                      : cli::write_file(to_ours ? o.ours : o.output, data, size, true, notices);
        // Notices are passed on before the result is looked at, so they appear even when the write
        // failed. An empty problem text means success.
        for (const std::string& notice : notices) {
            cli::report(program, notice);
        }
        if (!problem.empty()) {
            cli::report(program, problem);
            return exit_trouble;
        }
    }
    // Quiet drops the closing count as well as the list; the status was settled before and stays
    // the same.
    if (!o.quiet) {
        list_conflicts(m, state, after_conflict);
    }
    return status;
}

} // namespace

// Turns any exception, such as a failed allocation while trailing bytes are gathered, into an exit
// status, so none reaches main.
int run_merge(int argc, char** argv, merge_state& state) {
    try {
        return run_all(argc, argv, state);
    } catch (...) {
        return cli::failure_status(program);
    }
}

} // namespace organdump::merge
