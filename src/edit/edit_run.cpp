#include "edit/edit_run.hpp"

#include "cli/front_door.hpp"
#include "cli/messages.hpp"
#include "cli/safe_write.hpp"
#include "compare/compare.hpp"
#include "compare/lines.hpp"
#include "edit/apply.hpp"
#include "edit/patch.hpp"
#include "edit/store.hpp"
#include "model/document.hpp"
#include "model/image.hpp"
#include "model/json_pointer.hpp"
#include "model/load.hpp"
#include "model/pointer_resolve.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace organdump::edit {
namespace {

constexpr cli::option_entry option_table[] = {
    {"output", 'o', "OUT", "write the edited model to OUT\n(- for standard output)"},
    {"in-place", 0, "SUFFIX",
     "replace MODEL, keeping a copy of it named MODEL\nfollowed by SUFFIX when one is given", true},
    {"import", 0, "DOCUMENT",
     "build the model from an organdump-json export\n(format 3) instead of editing one\n(- for "
     "standard input)"},
    {"dry-run", 'n', nullptr, "apply everything, write nothing"},
    {"force", 0, nullptr,
     "allow a value outside its label table, a keyboard\nnumber naming no section, a byte of an "
     "unused\nrange, a text without its zero, a model file\nshorter than a model; with --import, "
     "let the\nsource members win over derived members that\ndisagree with them"},
    {"quiet", 'q', nullptr, "print nothing on success"},
    {"edit", 'e', "PATH=VALUE",
     "an assignment (repeatable); every operand is\nthen a model, and --in-place edits each"},
    {"patch", 0, "FILE",
     "apply a JSON Patch of organdump-diff --patch\n(- for standard input); every operand is then\n"
     "a model, and --in-place edits each"},
    {"file", 'f', "FILE",
     "read assignments from FILE, one a line, before\nthose of -e (- for standard input); "
     "every\noperand is then a model, and --in-place edits\neach; organdump-json --flat "
     "writes such a file"},
};
constexpr int option_output = 0;
constexpr int option_in_place = 1;
constexpr int option_import = 2;
constexpr int option_dry_run = 3;
constexpr int option_force = 4;
constexpr int option_quiet = 5;
constexpr int option_edit = 6;
constexpr int option_patch = 7;
constexpr int option_file = 8;

constexpr cli::program program = {
    "organdump-edit",
    "[options] (-o <OUT> | --in-place[=<SUFFIX>]) <MODEL>\n"
    "                      <PATH=VALUE>...\n"
    "   or: organdump-edit [options] ([-f <FILE>] [-e <PATH=VALUE>]...\n"
    "                      | --patch <FILE>)\n"
    "                      (-o <OUT> <MODEL> | --in-place[=<SUFFIX>] <MODEL>...)\n"
    "   or: organdump-edit [options] -o <OUT> --import <DOCUMENT>",
    "Sets fields of an organ model file by their JSON pointers in the export of\n"
    "organdump-json (/globals/pitch=100, /sections/1/stops/4/voice/volumes/1=100),\n"
    "or builds a model from a whole export document, and writes the result safely:\n"
    "a temporary file beside OUT, renamed over it once it is whole. What changed is\n"
    "printed as organdump-diff prints it. MODEL is never opened for writing.\n",
    option_table,
    static_cast<int>(sizeof option_table / sizeof option_table[0]),
    "VALUE is a number (decimal, 0x hexadecimal, a sign), a label of the field's\n"
    "table (also in another case), or true or false for a scope flag, each with\n"
    "or without blanks around it; a text, taken as it is (\\xHH and \\\\ escapes);\n"
    "or a JSON array for a whole array. In a FILE, blank lines and lines that\n"
    "start with # are skipped, and a tab followed by # ends an assignment (what\n"
    "follows is a comment).\n"
    "\n"
    "With -e, -f or --patch every operand is a model: each is edited and written\n"
    "on its own, and has its line on standard error.\n"
    "\n"
    "Exit status: 0 written (with --dry-run: writable; with several models: all of\n"
    "them), 1 refused (nothing written; with several models: any of them), 2 trouble.\n",
    exit_trouble,
    exit_trouble,
};

struct options {
    const char* output = nullptr;
    bool in_place = false;
    const char* suffix = nullptr;
    const char* import = nullptr;
    bool dry_run = false;
    bool force = false;
    bool quiet = false;
    const char* model = nullptr;
    const char* file = nullptr;
    std::vector<const char*> assignments;
    const char* patch = nullptr;
    // -e, -f or --patch: every operand is a model.
    bool many = false;
    std::vector<const char*> models;
};

int parse(int argc, char** argv, options& o) {
    const cli::command_line line = cli::parse_command_line(program, argc, argv);
    if (const int answered = cli::answer_without_run(program, line); answered >= 0) {
        return answered;
    }
    // An option with an argument given twice would drop one of them.
    for (const int i : {option_output, option_in_place, option_import, option_patch, option_file}) {
        if (line.given[i] > 1) {
            return cli::wrong_command_line(program, std::string("option --") +
                                                        option_table[i].long_name +
                                                        " is given more than once");
        }
    }
    if (line.given[option_output] != 0) {
        o.output = line.value[option_output];
    }
    o.in_place = line.given[option_in_place] != 0;
    o.suffix = o.in_place ? line.value[option_in_place] : nullptr;
    o.import = line.given[option_import] != 0 ? line.value[option_import] : nullptr;
    o.dry_run = line.given[option_dry_run] != 0;
    o.force = line.given[option_force] != 0;
    o.quiet = line.given[option_quiet] != 0;
    o.file = line.given[option_file] != 0 ? line.value[option_file] : nullptr;
    if (o.output != nullptr && o.in_place) {
        return cli::wrong_command_line(program, "-o and --in-place exclude each other");
    }
    if (o.output == nullptr && !o.in_place) {
        return cli::wrong_command_line(program, "one of -o OUT and --in-place is needed");
    }
    if (o.suffix != nullptr && o.suffix[0] == '\0') {
        return cli::wrong_command_line(program, "--in-place= needs a suffix after the =");
    }
    o.patch = line.given[option_patch] != 0 ? line.value[option_patch] : nullptr;
    o.many = o.patch != nullptr || o.file != nullptr || line.given[option_edit] != 0;
    if (o.many) {
        if (o.import != nullptr) {
            return cli::wrong_command_line(program, "--import takes no -e, no -f and no --patch");
        }
        if (o.patch != nullptr && line.given[option_edit] != 0) {
            return cli::wrong_command_line(program, "-e and --patch exclude each other");
        }
        if (o.patch != nullptr && o.file != nullptr) {
            return cli::wrong_command_line(program, "-f and --patch exclude each other");
        }
        o.assignments = line.values[option_edit];
        o.models = line.operand_list;
        if (o.models.empty()) {
            return cli::wrong_command_line(program, "a model file is needed");
        }
        if (o.output != nullptr && o.models.size() > 1) {
            return cli::wrong_command_line(program,
                                           "-o writes one model; --in-place edits several");
        }
        for (const char* m : o.models) {
            if (o.in_place && cli::is_standard_input(m)) {
                return cli::wrong_command_line(program,
                                               "--in-place needs a model file, not standard input");
            }
            if (o.patch != nullptr && cli::is_standard_input(m) &&
                cli::is_standard_input(o.patch)) {
                return cli::wrong_command_line(
                    program, "the patch and a model cannot both be standard input");
            }
            if (o.file != nullptr && cli::is_standard_input(m) && cli::is_standard_input(o.file)) {
                return cli::wrong_command_line(
                    program, "-f - and the model - cannot both be standard input");
            }
        }
        return -1;
    }
    if (line.operand_count > cli::command_line::max_operands) {
        return cli::wrong_command_line(program,
                                       "too many assignments (at most " +
                                           std::to_string(cli::command_line::max_operands - 1) +
                                           "; --import takes any number)");
    }
    if (o.import != nullptr) {
        if (o.in_place) {
            return cli::wrong_command_line(program, "--import writes a new model: give -o OUT");
        }
        if (line.operand_count != 0) {
            return cli::wrong_command_line(program, "--import takes no model and no assignments");
        }
        return -1;
    }
    if (line.operand_count == 0) {
        return cli::wrong_command_line(program, "a model file is needed");
    }
    if (line.operand_count == 1) {
        return cli::wrong_command_line(program, "an assignment PATH=VALUE is needed");
    }
    o.model = line.operands[0];
    for (int i = 1; i < line.operand_count; ++i) {
        o.assignments.push_back(line.operands[i]);
    }
    if (o.in_place && cli::is_standard_input(o.model)) {
        return cli::wrong_command_line(program,
                                       "--in-place needs a model file, not standard input");
    }
    return -1;
}

// The whole input, read from a descriptor opened for reading only; "" on
// success, else the message. At most limit bytes are taken; more is said
// by too_large. open_fd, when not -1, is the operand already open.
// The bytes of an input as read, in a buffer that is not cleared first.
// The C library's memory, so that a buffer grows in place (a large one
// without its bytes copied).
struct freed {
    void operator()(char* bytes) const { std::free(bytes); }
};

struct input_buffer {
    std::unique_ptr<char, freed> data;
    std::size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
};

std::string read_input(const char* operand, input_buffer& in, std::size_t limit, bool& too_large,
                       int open_fd = -1) {
    // A descriptor open already (the locked model) is read and left open.
    const bool borrowed = cli::is_standard_input(operand) || open_fd >= 0;
    const int fd = open_fd >= 0                      ? open_fd
                   : cli::is_standard_input(operand) ? STDIN_FILENO
                                                     : ::open(operand, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return "cannot open " + cli::model_name(operand) + ": " + std::strerror(errno);
    }
    too_large = false;
    // The bytes are read into a buffer that grows, made at once for a
    // file's.
    std::size_t room = 65536;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) < limit) {
        room = static_cast<std::size_t>(st.st_size) + 1;
    }
    std::unique_ptr<char, freed> buffer(static_cast<char*>(std::malloc(room)));
    if (buffer == nullptr) {
        throw std::bad_alloc();
    }
    std::size_t have = 0;
    for (;;) {
        if (have == room) {
            char* const larger = static_cast<char*>(std::realloc(buffer.get(), room * 2));
            if (larger == nullptr) {
                throw std::bad_alloc();
            }
            static_cast<void>(buffer.release());
            buffer.reset(larger);
            room *= 2;
        }
        const ssize_t n = ::read(fd, buffer.get() + have, room - have);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            if (!borrowed) {
                ::close(fd);
            }
            return "cannot read " + cli::model_name(operand) + ": " + std::strerror(error);
        }
        if (n == 0) {
            break;
        }
        if (have + static_cast<std::size_t>(n) > limit) {
            too_large = true;
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    in.data = std::move(buffer);
    in.size = have;
    if (!borrowed) {
        ::close(fd);
    }
    return {};
}

// The same, the bytes copied into bytes.
std::string read_input(const char* operand, std::string& bytes, std::size_t limit, bool& too_large,
                       int open_fd = -1) {
    input_buffer in;
    std::string problem = read_input(operand, in, limit, too_large, open_fd);
    if (problem.empty()) {
        bytes.assign(in.data.get(), in.size);
    }
    return problem;
}

void say(const std::string& text) {
    cli::report(program, text);
}

// "" when an assignment's path names a source member or the bytes after
// the model; else the message.
std::string path_problem(std::string_view text) {
    // The bytes after the model are no field, and are set all the same.
    return line_path_problem(assignment_line{.text = text});
}

// Says the refusals, at most 50 of them and how many more, then that
// nothing is written.
void say_refusals(const std::vector<std::string>& refusals, const std::string& prefix) {
    constexpr std::size_t shown_at_most = 50;
    for (std::size_t i = 0; i < refusals.size() && i < shown_at_most; ++i) {
        say(prefix + refusals[i]);
    }
    if (refusals.size() > shown_at_most) {
        say(prefix + "and " + std::to_string(refusals.size() - shown_at_most) + " more");
    }
    say(prefix + "nothing written");
}

// What changed from before to after: only the areas that hold a changed
// byte are compared (the others give no difference).
compare::comparison changes(const model_image& before, const model_image& after) {
    const compare::model_names names = compare::plain_names();
    compare::comparison c;
    for (int area = 0; area < compare::area_count; ++area) {
        const compare::area_bounds span = compare::area_span(area);
        if (span.end > span.first &&
            std::memcmp(before.data() + span.first, after.data() + span.first,
                        span.end - span.first) != 0) {
            compare::compare_area(before, after, names, {}, area, c);
        }
    }
    return c;
}

// The lines of what changed, then the summary; "" when nothing did. As
// organdump-diff prints them: grouped by stop.
std::string change_lines(const compare::comparison& c) {
    std::string out;
    compare::append_grouped_lines(out, c.differences);
    if (!c.differences.empty()) {
        out.append(compare::summary_line(c));
    }
    return out;
}

// Only the exact value 1 turns syncing off; unset, empty or any other text leaves it on.
bool no_fsync() {
    const char* v = std::getenv("ORGANDUMP_EDIT_NO_FSYNC");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

// Finds what an output's path names and, unless nothing is to be written,
// locks it: another run that edits the same file waits for this one.
// --in-place needs a regular file; a file of several names (hard links) is
// not parted from them unless forced. The copy that --in-place=SUFFIX
// keeps (copy_of: the model's target) is not locked, the model's lock
// covering it, and must not be the model itself. false with the message
// said and the status set.
bool prepare_output(const char* given, const options& o, cli::output_target& target, int& status,
                    const cli::output_target* copy_of = nullptr) {
    status = exit_trouble;
    std::string problem = cli::find_output(given, target);
    if (problem.empty() && !o.dry_run && copy_of == nullptr) {
        problem = cli::lock_output(target);
    }
    if (!problem.empty()) {
        say(problem);
        return false;
    }
    if (target.kind == cli::output_kind::standard_output && ::isatty(STDOUT_FILENO) == 1) {
        say("standard output is a terminal: a model is written to a file or a pipe");
        return false;
    }
    if (copy_of != nullptr && target.kind == cli::output_kind::regular &&
        copy_of->kind == cli::output_kind::regular && target.file.device == copy_of->file.device &&
        target.file.inode == copy_of->file.inode) {
        say("cannot write " + cli::shown(given) + ": it is the model itself");
        return false;
    }
    if (o.in_place && copy_of == nullptr && target.kind != cli::output_kind::regular &&
        target.kind != cli::output_kind::new_file) {
        say("cannot edit " + cli::model_name(given) + " in place: it is " +
            cli::kind_name(target.file) + ", not a regular file");
        return false;
    }
    if (target.kind == cli::output_kind::regular && target.file.links > 1 && !o.force) {
        say("cannot write " + cli::shown(given) + ": the file has " +
            std::to_string(target.file.links) +
            " names (hard links), and a new file would part it from the others; --force "
            "replaces this name alone");
        status = exit_refused;
        return false;
    }
    return true;
}

// The note of a forced write onto a file of several names.
void note_other_names(const cli::output_target& target, findings& found) {
    if (target.kind == cli::output_kind::regular && target.file.links > 1) {
        const auto others = target.file.links - 1;
        found.notes.push_back(cli::shown(target.given) + ": its " + std::to_string(others) +
                              (others == 1 ? " other name (a hard link) keeps the old file"
                                           : " other names (hard links) keep the old file"));
    }
}

// How one model of a run is edited: the patch and the assignment file
// read once (or nullptr), and whether the run is of the form where every
// operand is a model (many), with more than one of them (several).
struct edit_form {
    const parsed_patch* patch = nullptr;
    const std::vector<assignment_line>* file_lines = nullptr;
    std::string file_name;
    bool many = false;
    bool several = false;
};

// The line of a model in a run of many: "NAME: written: fields 2, ...".
std::string model_line(const options& o, const compare::comparison* c, bool tail_changed) {
    std::string line = cli::model_name(o.model) + (o.dry_run ? ": writable" : ": written");
    if (c == nullptr) {
        return line;
    }
    if (c->differences.empty()) {
        // The bytes after the model are no field: their change is told by
        // its note, and the model is not called unchanged.
        return tail_changed ? line + ", the model unchanged" : line + ", unchanged";
    }
    std::string summary = compare::summary_line(*c);
    constexpr std::string_view head = "Summary: ";
    if (summary.compare(0, head.size(), head) == 0) {
        summary.erase(0, head.size());
    }
    if (!summary.empty() && summary.back() == '\n') {
        summary.pop_back();
    }
    return line + ": " + summary;
}

int edit_one(const options& o, bool to_stdout, const edit_form& form) {
    // In a run of many models each message names its model.
    const std::string prefix = form.many ? cli::model_name(o.model) + ": " : std::string();
    static model_image before{};
    static model_image after{};
    findings found;
    std::string input;
    std::string tail; // the bytes after the model, kept
    bool tail_changed = false;
    bool have_before = false;
    cli::output_target target;
    int status = exit_trouble;
    if (o.import != nullptr) {
        bool too_large = false;
        // The document is read in place, not copied.
        input_buffer document;
        if (std::string problem = read_input(o.import, document, document_size_limit, too_large);
            !problem.empty()) {
            say(problem);
            return exit_trouble;
        }
        std::string trouble;
        if (too_large) {
            trouble =
                "the document is larger than " + std::to_string(document_size_limit >> 20) + " MiB";
        }
        if (!trouble.empty() || !import_document(document.view(), after, found, trouble,
                                                 import_settings{o.force, &tail})) {
            say("cannot read " + cli::model_name(o.import) + ": " + trouble);
            return exit_trouble;
        }
        if (!to_stdout && !prepare_output(o.output, o, target, status)) {
            return status;
        }
        // What changed is told against the model OUT holds now, if any.
        if (target.kind == cli::output_kind::regular) {
            const model_load got = load_model_file(o.output, before);
            have_before = got.result == load_result::ok && !got.longer;
        }
    } else {
        // The output is locked before the model is read: when they are the
        // same file, another run's edit is either read here or waits.
        if (!to_stdout && !prepare_output(o.in_place ? o.model : o.output, o, target, status)) {
            return status;
        }
        bool too_large = false;
        if (std::string problem = read_input(o.model, input, model_size + tail_limit, too_large,
                                             o.in_place ? target.lock_fd : -1);
            !problem.empty()) {
            say(problem);
            return exit_trouble;
        }
        if (too_large) {
            say("cannot edit " + cli::model_name(o.model) + ": it holds more than " +
                std::to_string(tail_limit) + " bytes after the model's " +
                std::to_string(model_size) + ", the most that are kept");
            return exit_trouble;
        }
        if (input.size() < model_size && !o.force) {
            say("cannot edit " + cli::model_name(o.model) + ": it holds " +
                std::to_string(input.size()) + " bytes, fewer than a model's " +
                std::to_string(model_size) + "; --force takes the missing bytes as zero");
            return exit_refused;
        }
        for (std::size_t i = 0; i < model_size && i < input.size(); ++i) {
            before[i] = static_cast<std::uint8_t>(input[i]);
        }
        if (input.size() > model_size) {
            tail = input.substr(model_size);
        }
        have_before = true;
        after = before;
        if (form.file_lines != nullptr) {
            apply_assignment_lines(after, *form.file_lines, form.file_name, o.force, found, &tail);
        }
        for (const char* a : o.assignments) {
            apply_assignment(after, a, o.force, found, &tail);
        }
        if (form.patch != nullptr) {
            apply_patch(*form.patch, after, found);
        }
        // What becomes of the bytes after the model is told: kept, or set
        // by /model/after_model.
        const std::size_t had = input.size() > model_size ? input.size() - model_size : 0;
        tail_changed =
            tail.size() != had || (had > 0 && tail.compare(0, had, input, model_size, had) != 0);
        if (tail_changed) {
            found.notes.push_back(cli::model_name(o.model) + ": the " + std::to_string(had) +
                                  " bytes after the model's " + std::to_string(model_size) +
                                  " become " + std::to_string(tail.size()));
        } else if (had > 0) {
            found.notes.push_back(cli::model_name(o.model) + ": the " + std::to_string(had) +
                                  " bytes after the model's " + std::to_string(model_size) +
                                  " are kept as they are");
        }
    }
    if (!found.refusals.empty()) {
        say_refusals(found.refusals, prefix);
        return exit_refused;
    }
    std::string bytes(reinterpret_cast<const char*>(after.data()), after.size());
    bytes.append(tail);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // The copy that --in-place=SUFFIX keeps is named after the file edited
    // (where a link leads), and takes its owner, modes and attributes.
    cli::output_target copy;
    const bool keep_copy = o.in_place && o.suffix != nullptr;
    if (keep_copy && !prepare_output((target.path + o.suffix).c_str(), o, copy, status, &target)) {
        return status;
    }
    if (!to_stdout) {
        note_other_names(target, found);
        if (keep_copy) {
            note_other_names(copy, found);
        }
    }
    if (!o.quiet) {
        for (const std::string& note : found.notes) {
            say(note);
        }
    }
    std::string problem;
    std::vector<std::string> notices;
    if (o.dry_run) {
        problem = to_stdout ? std::string() : cli::replaceable(target);
        if (problem.empty() && keep_copy) {
            problem = cli::replaceable(copy);
        }
    } else if (to_stdout) {
        problem = cli::write_standard_output(data, bytes.size());
    } else {
        const bool sync = !no_fsync();
        if (keep_copy) {
            problem = cli::write_output({&copy, reinterpret_cast<const std::uint8_t*>(input.data()),
                                         input.size(), &target, sync},
                                        notices);
        }
        if (problem.empty()) {
            problem = cli::write_output({&target, data, bytes.size(), nullptr, sync}, notices);
        }
    }
    // What could not be kept of the file replaced is told even with -q.
    for (const std::string& notice : notices) {
        say(notice);
    }
    if (!problem.empty()) {
        say(problem);
        return exit_trouble;
    }
    if (o.quiet) {
        return exit_written;
    }
    const compare::comparison c = have_before ? changes(before, after) : compare::comparison{};
    if (form.many) {
        say(model_line(o, have_before ? &c : nullptr, tail_changed));
    }
    if (have_before && !form.several) {
        const std::string lines = change_lines(c);
        // Not into the model: where the model goes to standard output
        // (-o -, -o /dev/stdout), the lines go to standard error.
        std::FILE* to = to_stdout || target.is_standard_output ? stderr : stdout;
        if (std::fwrite(lines.data(), 1, lines.size(), to) != lines.size() ||
            std::fflush(to) != 0) {
            // The model is written; only the account of it is lost.
            say(std::string("cannot write what changed: ") + std::strerror(errno));
            return exit_trouble;
        }
    }
    return exit_written;
}

// The run of the form where every operand is a model: the patch or the
// assignment file is read and the assignments' paths checked once, before
// any model; then each model is edited and written on its own.
int edit_many(options& o, bool to_stdout) {
    parsed_patch patch;
    input_buffer file_text; // read in place, not copied: the lines lie in it
    std::vector<assignment_line> file_lines;
    edit_form form;
    form.many = true;
    form.several = o.models.size() > 1;
    if (o.patch != nullptr) {
        std::string text;
        bool too_large = false;
        if (std::string problem = read_input(o.patch, text, document_size_limit + 1, too_large);
            !problem.empty()) {
            say(problem);
            return exit_trouble;
        }
        const patch_problem bad = read_patch(text, patch);
        if (!bad.text.empty()) {
            // The patch's own texts (its paths, its operations) are in the
            // message form already.
            say((bad.trouble ? "cannot read " : "cannot apply ") + cli::model_name(o.patch) + ": " +
                bad.text);
            return bad.trouble ? exit_trouble : exit_refused;
        }
        form.patch = &patch;
    }
    if (o.file != nullptr) {
        bool too_large = false;
        if (std::string problem = read_input(o.file, file_text, document_size_limit, too_large);
            !problem.empty()) {
            say(problem);
            return exit_trouble;
        }
        if (too_large) {
            say("cannot read " + cli::model_name(o.file) + ": it is larger than " +
                std::to_string(document_size_limit >> 20) + " MiB");
            return exit_trouble;
        }
        file_lines = read_assignment_file(file_text.view());
        resolve_assignment_lines(file_lines);
        form.file_name = cli::model_name(o.file);
        // Every line's path is checked, and every refused line named.
        std::vector<std::string> refusals;
        for (const assignment_line& line : file_lines) {
            if (line.kind == assignment_line::path::source) {
                continue;
            }
            if (std::string problem = line_path_problem(line); !problem.empty()) {
                refusals.push_back(line_place(form.file_name, line) + problem);
            }
        }
        if (!refusals.empty()) {
            say_refusals(refusals, std::string());
            return exit_refused;
        }
        form.file_lines = &file_lines;
    }
    for (const char* a : o.assignments) {
        if (std::string problem = path_problem(a); !problem.empty()) {
            say(problem);
            return exit_refused;
        }
    }
    int status = exit_written;
    for (const char* model : o.models) {
        o.model = model;
        const int one = edit_one(o, to_stdout, form);
        status = one == exit_trouble || status == exit_trouble ? exit_trouble
                 : one == exit_refused                         ? exit_refused
                                                               : status;
    }
    return status;
}

int run_all(int argc, char** argv) {
    options o;
    if (const int answered = parse(argc, argv, o); answered >= 0) {
        return answered;
    }
    const bool to_stdout = o.output != nullptr && cli::is_standard_input(o.output);
    if (to_stdout && ::isatty(STDOUT_FILENO) == 1) {
        say("standard output is a terminal: a model is written to a file or a pipe");
        return exit_trouble;
    }
    // A file size limit makes a write fail (EFBIG) instead of ending the
    // run, so that the temporary file is removed.
    std::signal(SIGXFSZ, SIG_IGN);
    if (o.many) {
        return edit_many(o, to_stdout);
    }
    return edit_one(o, to_stdout, edit_form{});
}

} // namespace

// Exceptions, such as a failed allocation, end here and become an exit status.
int run_edit(int argc, char** argv) {
    try {
        return run_all(argc, argv);
    } catch (...) {
        return cli::failure_status(program);
    }
}

} // namespace organdump::edit
