// libFuzzer harness of every program's front door: one input (fuzz_input.hpp,
// its door script in fuzz_doors.hpp) chooses a program, its command line
// (good and wrong: unknown options, missing arguments, "--", "-", too many
// operands, names of control bytes; for organdump-edit its options and
// PATH=VALUE assignments, from a table and as the fuzzer writes them; for
// organdump-merge its three models, one of them standard input), its
// model files on tmpfs (longer or shorter than a model, too), its timbre
// map and how many descriptors it may open, and runs the program's run
// entry in process, as its main does, on a fresh state. What
// organdump-edit and organdump-merge write goes to the files on tmpfs (or
// to standard output); the folder is brought back to its files after each
// of their runs. Standard input, output
// and error are files in memory for the run (descriptors 0, 1 and 2); what the run wrote there is
// then checked:
// - the status is one the program's manual page gives;
// - organdump writes nothing on standard error, and on a terminal no
//   control byte of C0 (but tab and line end), DEL, C1 (a byte or a UTF-8
//   character) or character that reorders the line (fuzz_terminal.hpp) on
//   standard output; the companions' standard error is terminal-safe alike
//   in every run, and each of its lines a message of the program
//   ("PROG: "), or the usage and help lines after one (organdump-edit's, when
//   it writes the model on standard output, ends in what changed), whatever
//   the arguments, names and documents it was given hold;
// - help and version are answered when asked for and the line is not wrong;
// - organdump-json's document (status 0) and organdump-diff --json's parse
//   as JSON; a failed run leaves standard output empty;
// - organdump-html's page is well formed and shows no marker sequence
//   (fuzz_doors.hpp) unescaped, from names of the model, the map or files;
// - organdump-merge's conflicts (status 1) are told, and a merge it writes
//   on standard output is a whole model;
// - no run leaves a descriptor open, nor organdump-edit or organdump-merge
//   a temporary file.
// A failed check restores the descriptors, tells what failed on standard
// error and aborts. Sanitizer reports go to the fuzzer's standard error
// also during a run. With ORGANDUMP_FUZZ_DOORS_SHOW set in the environment
// every run's command line, status and output is shown there, to look into
// an input.
#include "fuzz/fuzz_doors.hpp"
#include "diff/diff_run.hpp"
#include "driver/run.hpp"
#include "edit/edit_run.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/fuzz_streams.hpp"
#include "fuzz/fuzz_terminal.hpp"
#include "fuzz/fuzz_workspace.hpp"
#include "html/html_run.hpp"
#include "kit/page_check.hpp"
#include "merge/merge_run.hpp"
#include "json/json_run.hpp"

#include <nlohmann/json.hpp>
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using organdump::model_size;
using organdump::fuzz::door_program;
namespace fz = organdump::fuzz;

// The files and descriptors of every run, made once.
struct doors {
    std::string model_a, model_b;
    std::string hostile_model, hostile_map, hostile_timbres, hostile_missing, missing;
    fz::run_streams io;
};

const doors& the_doors() {
    static const doors d = [] {
        const fz::workspace& ws = fz::the_workspace();
        doors made;
        made.model_a = ws.dir + "/a.bin";
        made.model_b = ws.dir + "/b.bin";
        const std::string hostile = ws.dir + "/" + std::string(fz::hostile_name);
        made.hostile_model = hostile + ".bin";
        made.hostile_map = hostile + ".txt";
        made.hostile_timbres = hostile + ".d";
        made.hostile_missing = hostile + ".none";
        made.missing = ws.dir + "/none.bin";
        if (::symlink(made.model_a.c_str(), made.hostile_model.c_str()) != 0 ||
            ::symlink(ws.map.c_str(), made.hostile_map.c_str()) != 0 ||
            ::symlink(ws.timbres.c_str(), made.hostile_timbres.c_str()) != 0) {
            std::abort();
        }
        made.io = fz::make_run_streams();
        return made;
    }();
    return d;
}

// What a run did.
struct outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs call with standard input holding input, standard output and error
// empty files in memory, and gives back what it wrote.
template <typename Call> outcome captured(const doors& d, std::string_view input, Call call) {
    fz::set_contents(d.io.stream[0], input);
    fz::set_contents(d.io.stream[1], {});
    fz::set_contents(d.io.stream[2], {});
    fz::point_standard_streams(d.io.stream);
    const int status = call();
    fz::point_standard_streams(d.io.saved);
    return {status, fz::read_all(d.io.stream[1]), fz::read_all(d.io.stream[2])};
}

// The lowest free descriptor: a run that leaves one open moves it.
int lowest_free_descriptor() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::abort();
    }
    ::close(fd);
    return fd;
}

void show(const std::vector<std::string>& args, const outcome& o) {
    std::string line;
    for (const std::string& arg : args) {
        line.append(" [").append(arg).append("]");
    }
    std::fprintf(stderr, "---%s\n--- status %d, standard output:\n%.3000s\n--- standard error:\n%s",
                 line.c_str(), o.status, o.out.c_str(), o.err.c_str());
}

[[noreturn]] void fail(const char* program, const char* what, const outcome& o) {
    std::fprintf(stderr,
                 "organdump_fuzz_doors: %s: %s (status %d)\n--- standard output (%zu bytes, "
                 "first 2000 shown):\n%.2000s\n--- standard error:\n%.4000s\n",
                 program, what, o.status, o.out.size(), o.out.c_str(), o.err.c_str());
    std::abort();
}

using fz::terminal_safe;

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Every line of a companion's standard error is one of its messages, or
// the usage and help lines of a wrong command line (a usage line continued
// under its first argument).
bool messages_only(std::string_view err, std::string_view name) {
    if (!err.empty() && err.back() != '\n') {
        return false;
    }
    const std::string message = std::string(name) + ": ";
    const std::string usage = "Usage: " + std::string(name) + " ";
    const std::string usage_or = "  or:  " + std::string(name) + " ";
    const std::string usage_or_edit = "   or: " + std::string(name) + " ";
    const std::string usage_more(usage.size(), ' ');
    const std::string try_help = "Try '" + std::string(name) + " --help' for more information.";
    while (!err.empty()) {
        const std::string_view line = err.substr(0, err.find('\n'));
        const bool continued = starts_with(line, usage_more) && line.size() > usage_more.size() &&
                               line[usage_more.size()] != ' ';
        if (!starts_with(line, message) && !starts_with(line, usage) &&
            !starts_with(line, usage_or) && !starts_with(line, usage_or_edit) && !continued &&
            line != try_help) {
            return false;
        }
        err.remove_prefix(line.size() + 1);
    }
    return true;
}

// What the command line asks for, as the front door reads it: --help,
// -h or --version before any "--" (an option's argument aside).
struct asked {
    bool help_or_version = false;
    bool json = false;  // organdump-diff's --json
    bool quiet = false; // organdump-merge's -q, --quiet (or an abbreviation)
};

asked what_is_asked(const std::vector<std::string>& args, door_program program) {
    asked a;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            break;
        }
        if ((program == door_program::html && arg == "--compare") ||
            (program == door_program::edit &&
             (arg == "-o" || arg == "--import" || arg == "-e" || arg == "--patch")) ||
            (program == door_program::merge && (arg == "-o" || arg == "--output"))) {
            ++i; // its argument
            continue;
        }
        a.help_or_version =
            a.help_or_version || arg == "--help" || arg == "-h" || arg == "--version";
        a.json = a.json || arg == "--json";
        a.quiet = a.quiet || starts_with(arg, "--q") ||
                  (arg.size() > 1 && arg[0] == '-' && arg[1] != '-' &&
                   arg.find('q') != std::string::npos);
    }
    return a;
}

constexpr const char* program_names[fz::door_program_count] = {"organdump",      "organdump-json",
                                                               "organdump-diff", "organdump-html",
                                                               "organdump-edit", "organdump-merge"};

// organdump-edit's further argument number n (an edit_arguments entry, or
// else a line of the map text).
std::string edit_argument(std::size_t n, std::string_view map_text) {
    if (n < fz::edit_argument_count) {
        return std::string(fz::edit_arguments[n]);
    }
    std::vector<std::string_view> lines;
    for (std::string_view rest = map_text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (lines.empty()) {
        return {};
    }
    return std::string(lines[(n - fz::edit_argument_count) % lines.size()]);
}

// The program's usual command line, from the run parameters alone.
std::vector<std::string> usual_command_line(const fz::run_input& in, door_program program,
                                            const doors& d, const fz::workspace& ws) {
    std::vector<std::string> args{program_names[static_cast<int>(program)]};
    const bool map = (in.flags & fz::flag_map) != 0;
    switch (program) {
    case door_program::report:
        args.insert(args.end(), {d.model_a, std::to_string(in.keyb), std::to_string(in.phys)});
        if (map || (in.flags & fz::flag_missing_map) != 0) {
            args.insert(args.end(), {ws.timbres, map ? ws.map : d.missing});
        }
        return args;
    case door_program::json:
        if ((in.phys & 1) != 0) {
            args.emplace_back("--pretty");
        }
        args.push_back(d.model_a);
        break;
    case door_program::diff:
        if ((in.phys & 1) != 0) {
            args.emplace_back("--json");
        }
        if ((in.phys & 2) != 0) {
            args.emplace_back("--ignore-unused");
        }
        if ((in.phys & 4) != 0) {
            args.emplace_back("--brief");
        }
        args.insert(args.end(), {d.model_a, d.model_b});
        break;
    case door_program::html:
        if ((in.phys & 1) != 0) {
            args.insert(args.end(), {"--compare", d.model_b});
        }
        args.push_back(d.model_a);
        break;
    case door_program::edit:
        // The model edited into a new file by the map text's assignments.
        args.insert(args.end(),
                    {"-o", d.missing, d.model_a, "/globals/pitch=" + std::to_string(in.keyb)});
        for (std::size_t n = 0; n < in.phys % 4; ++n) {
            args.push_back(edit_argument(fz::edit_argument_count + n, in.map_text));
        }
        return args;
    case door_program::merge:
        // Model A's changes to model B merged with standard input's (model
        // A again, or model C) into a new file.
        if ((in.phys & 1) != 0) {
            args.emplace_back("-q");
        }
        args.insert(args.end(), {"-o", d.missing, d.model_b, d.model_a, "-"});
        return args;
    }
    if (map) {
        args.insert(args.end(), {ws.timbres, ws.map});
    } else if ((in.flags & fz::flag_missing_map) != 0) {
        args.insert(args.end(), {ws.timbres, d.missing});
    }
    return args;
}

// The command line of the door script's bytes 2 on.
std::vector<std::string> scripted_command_line(const fz::run_input& in, door_program program,
                                               const doors& d, const fz::workspace& ws) {
    std::vector<std::string> args{program_names[static_cast<int>(program)]};
    const std::string_view script = std::string_view(in.door).substr(2);
    for (std::size_t i = 0; i < script.size() && i < fz::max_arguments; ++i) {
        const auto byte = static_cast<unsigned char>(script[i]);
        if (program == door_program::edit && byte >= 128) {
            args.push_back(edit_argument(byte - 128u, in.map_text));
            continue;
        }
        const auto kind = static_cast<fz::door_argument>(static_cast<unsigned char>(script[i]) %
                                                         fz::argument_kinds);
        switch (kind) {
        case fz::arg_model_a:
            args.push_back(d.model_a);
            break;
        case fz::arg_model_b:
            args.push_back(d.model_b);
            break;
        case fz::arg_timbres:
            args.push_back(ws.timbres);
            break;
        case fz::arg_map:
            args.push_back(ws.map);
            break;
        case fz::arg_dash:
            args.emplace_back("-");
            break;
        case fz::arg_double_dash:
            args.emplace_back("--");
            break;
        case fz::arg_hostile_model:
            args.push_back(d.hostile_model);
            break;
        case fz::arg_hostile_map:
            args.push_back(d.hostile_map);
            break;
        case fz::arg_hostile_timbres:
            args.push_back(d.hostile_timbres);
            break;
        case fz::arg_hostile_missing:
            args.push_back(d.hostile_missing);
            break;
        case fz::arg_missing:
            args.push_back(d.missing);
            break;
        case fz::arg_folder:
            args.push_back(ws.dir);
            break;
        case fz::arg_empty:
            args.emplace_back();
            break;
        case fz::arg_help:
            args.emplace_back("--help");
            break;
        case fz::arg_h:
            args.emplace_back("-h");
            break;
        case fz::arg_version:
            args.emplace_back("--version");
            break;
        case fz::arg_help_value:
            args.emplace_back("--help=1");
            break;
        case fz::arg_help_abbrev:
            args.emplace_back("--hel");
            break;
        case fz::arg_unknown_long:
            args.emplace_back("--bogus");
            break;
        case fz::arg_unknown_short:
            args.emplace_back("-z");
            break;
        case fz::arg_keyb:
            args.push_back(std::to_string(in.keyb));
            break;
        case fz::arg_phys:
            args.push_back(std::to_string(in.phys));
            break;
        default: {
            std::string own(fz::own_options[static_cast<int>(program)][kind - fz::arg_own_0]);
            if (own.size() > 1 && own.back() == 'B' && own[own.size() - 2] == '=') {
                own.pop_back();
                own += d.model_b;
            } else if (own.size() > 1 && own.back() == 'H' && own[own.size() - 2] == '=') {
                own.pop_back();
                own += d.hostile_missing;
            }
            args.push_back(std::move(own));
            break;
        }
        case fz::argument_kinds:
            break;
        }
    }
    return args;
}

std::string image_bytes(const organdump::model_image& image, std::size_t length) {
    std::string bytes(reinterpret_cast<const char*>(image.data()),
                      length < model_size ? length : model_size);
    if (length > model_size) {
        bytes.append(length - model_size, '\x5A');
    }
    return bytes;
}

int run_program(door_program program, std::vector<char*>& argv, bool terminal) {
    const int argc = static_cast<int>(argv.size() - 1);
    switch (program) {
    case door_program::report: {
        const auto state = std::make_unique<organdump::run_state>();
        state->terminal = terminal;
        return organdump::run(argc, argv.data(), *state);
    }
    case door_program::json: {
        const auto state = std::make_unique<organdump::json::json_state>();
        return organdump::json::run_json(argc, argv.data(), *state);
    }
    case door_program::diff: {
        const auto state = std::make_unique<organdump::diff::diff_state>();
        return organdump::diff::run_diff(argc, argv.data(), *state);
    }
    case door_program::html: {
        const auto state = std::make_unique<organdump::html::html_state>();
        return organdump::html::run_html(argc, argv.data(), *state);
    }
    case door_program::edit:
        return organdump::edit::run_edit(argc, argv.data());
    case door_program::merge: {
        const auto state = std::make_unique<organdump::merge::merge_state>();
        return organdump::merge::run_merge(argc, argv.data(), *state);
    }
    }
    std::abort();
}

void check_report(const outcome& o, bool terminal) {
    if (o.status != organdump::exit_ok && o.status != organdump::exit_failure) {
        fail("organdump", "a status its manual page does not give", o);
    }
    if (!o.err.empty()) {
        fail("organdump", "it wrote on standard error", o);
    }
    if (o.out.empty() || o.out.back() != '\n') {
        fail("organdump", "its output does not end in a whole line", o);
    }
    if (terminal && !terminal_safe(o.out)) {
        fail("organdump", "a control byte reached the terminal", o);
    }
}

void check_companion(door_program program, const outcome& o, const asked& a) {
    const char* name = program_names[static_cast<int>(program)];
    constexpr int ok = 0;
    constexpr int usage = 2;
    const int unreadable = program == door_program::diff ? 2 : 1;
    const bool edit = program == door_program::edit;
    const bool merge = program == door_program::merge;
    if (o.status < 0 || o.status > 2) {
        fail(name, "a status its manual page does not give", o);
    }
    if (!terminal_safe(o.err)) {
        fail(name, "a control byte reached standard error", o);
    }
    // organdump-edit, writing the model on standard output (or trying to,
    // with --dry-run), tells what changed on standard error after its
    // messages: lines that end in the summary.
    std::string_view messages = o.err;
    if (edit && o.status == ok) {
        const std::string head = std::string(name) + ": ";
        std::size_t at = 0;
        while (at < messages.size() && starts_with(messages.substr(at), head)) {
            at = messages.find('\n', at);
            at = at == std::string_view::npos ? messages.size() : at + 1;
        }
        const std::string_view changes = messages.substr(at);
        const std::size_t last = changes.rfind('\n', changes.size() >= 2 ? changes.size() - 2 : 0);
        const std::string_view summary =
            changes.substr(last == std::string_view::npos ? 0 : last + 1);
        if (!changes.empty() && !starts_with(summary, "Summary: ")) {
            fail(name, "what changed, on standard error, does not end in its summary", o);
        }
        messages = messages.substr(0, at);
    }
    if (!messages_only(messages, name)) {
        fail(name, "standard error holds a line that is no message", o);
    }
    // organdump-edit: 1 refused, 2 trouble; neither writes a model.
    // organdump-merge: 1 merged with conflicts (each told), 2 trouble.
    const bool failed =
        edit    ? o.status != ok
        : merge ? o.status == usage
                : o.status == usage || (o.status == unreadable && program != door_program::diff);
    if (merge && o.status == 1 && !a.quiet && o.err.empty()) {
        fail(name, "conflicts that are not told", o);
    }
    if (failed && o.err.empty()) {
        fail(name, "a failure that says nothing", o);
    }
    if (failed && !o.out.empty()) {
        fail(name, "a failure that wrote on standard output", o);
    }
    const bool answered = starts_with(o.out, "Usage: " + std::string(name) + " ") ||
                          starts_with(o.out, std::string(name) + " (");
    if (a.help_or_version != (answered && o.status == ok) && o.status != usage) {
        fail(name, "help or version asked for and not given, or given unasked", o);
    }
    if (answered || failed) {
        return;
    }
    switch (program) {
    case door_program::json:
        if (!nlohmann::json::accept(o.out)) {
            fail(name, "its document does not parse", o);
        }
        break;
    case door_program::diff:
        if (a.json && !nlohmann::json::accept(o.out)) {
            fail(name, "its document does not parse", o);
        }
        // Identical models of which one is longer: only the summary, which
        // counts the bytes after the model that were not compared.
        if (!a.json && (o.status == 0) != o.out.empty() &&
            !(o.status == 0 && starts_with(o.out, "Summary: fields 0,") &&
              o.out.find("bytes after the model not compared") != std::string::npos)) {
            fail(name, "identical models with output, or differing ones without", o);
        }
        break;
    case door_program::html:
        if (!organdump::html::page_well_formed(o.out)) {
            fail(name, "its page is not well formed", o);
        }
        for (const std::string_view marker : fz::marker_sequences) {
            if (o.out.find(marker) != std::string::npos) {
                fail(name, "a name shown unescaped in the page", o);
            }
        }
        break;
    case door_program::merge:
        // The merge, when written on standard output: a whole model.
        if (!o.out.empty() && o.out.size() < model_size) {
            fail(name, "a merge on standard output shorter than a model", o);
        }
        break;
    case door_program::report:
    case door_program::edit:
        break;
    }
}

// What organdump-edit and organdump-merge may leave in the folder: its
// files, the models they wrote, a copy kept by --in-place=SUFFIX; never a
// temporary file (a name beginning with a dot). The folder is brought back
// to the harness's files: what the run made is removed, a link it replaced
// by a file made again.
void restore_after_write(const char* program, const doors& d, const fz::workspace& ws,
                         const outcome& o) {
    const std::string dir = ws.dir;
    const std::string kept[] = {"a.bin", "b.bin", "map.txt", "timbres"};
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) {
        std::abort();
    }
    std::vector<std::string> made;
    bool temporary = false;
    std::string temporary_name;
    while (const dirent* e = ::readdir(folder)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (name[0] == '.') {
            temporary = true;
            temporary_name = name;
        }
        const std::string path = dir + "/" + name;
        if (std::find(std::begin(kept), std::end(kept), name) == std::end(kept) &&
            path != d.hostile_model && path != d.hostile_map && path != d.hostile_timbres) {
            made.push_back(path);
        }
    }
    ::closedir(folder);
    for (const std::string& path : made) {
        ::unlink(path.c_str());
    }
    const std::pair<const std::string&, const std::string&> links[] = {
        {d.hostile_model, d.model_a}, {d.hostile_map, ws.map}, {d.hostile_timbres, ws.timbres}};
    for (const auto& [link, target] : links) {
        struct stat st {};
        if (::lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            ::unlink(link.c_str());
            if (::symlink(target.c_str(), link.c_str()) != 0) {
                std::abort();
            }
        }
    }
    if (temporary) {
        fail(program, ("a temporary file left: " + temporary_name).c_str(), o);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fz::workspace& ws = fz::the_workspace();
    const doors& d = the_doors();
    const auto in = fz::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto door = [&](std::size_t i) {
        return i < in.door.size() ? static_cast<std::uint8_t>(in.door[i]) : std::uint8_t{0};
    };
    const std::uint8_t flags = door(0);
    const auto program =
        in.door.empty() ? static_cast<door_program>(in.keyb % 4) : fz::program_of(flags);

    // Model A: the patches, the markers over its names; its length.
    organdump::model_image a{};
    const std::size_t reach = fz::apply_patches(in, a);
    if ((flags & fz::door_markers) != 0) {
        std::memcpy(a.data() + 49949, fz::marker_model_name.data(), fz::marker_model_name.size());
        std::memcpy(a.data() + 49962, fz::marker_model_subname.data(),
                    fz::marker_model_subname.size());
    }
    std::size_t length = (in.flags & fz::flag_short_model) != 0 ? reach : model_size;
    if ((flags & fz::door_length) != 0) {
        const unsigned by = door(1);
        length = by < 128 ? model_size - (by + 1) : model_size + (by - 127);
    }
    // Model B: A itself, or every second patch alone; model C (only for
    // organdump-merge) the other patches alone.
    organdump::model_image b = a;
    organdump::model_image c{};
    if ((flags & fz::door_same_b) == 0) {
        fz::run_input halves;
        fz::run_input others;
        for (std::size_t i = 0; i < in.patches.size(); ++i) {
            (i % 2 == 0 ? halves : others).patches.push_back(in.patches[i]);
        }
        b = {};
        fz::apply_patches(halves, b);
        if (program == door_program::merge) {
            fz::apply_patches(others, c);
        }
    }
    const std::string a_bytes = image_bytes(a, length);
    const std::string b_bytes = image_bytes(b, model_size);
    fz::write_file(d.model_a, a_bytes);
    fz::write_file(d.model_b, b_bytes);
    fz::write_file(ws.map, in.map_text);
    fz::place_timbre_files(ws, in.timbre_files);

    std::vector<std::string> args = in.door.size() > 2 ? scripted_command_line(in, program, d, ws)
                                                       : usual_command_line(in, program, d, ws);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const bool terminal = program == door_program::report && (flags & fz::door_terminal) != 0;

    const int free_before = lowest_free_descriptor();
    const bool few = (flags & fz::door_few_descriptors) != 0;
    ::rlimit limit{};
    if (few) {
        ::getrlimit(RLIMIT_NOFILE, &limit);
        ::rlimit lower = limit;
        lower.rlim_cur = static_cast<rlim_t>(free_before + door(1) % 8);
        ::setrlimit(RLIMIT_NOFILE, &lower);
    }
    const bool stdin_b = (flags & fz::door_stdin_b) != 0;
    const std::string c_bytes =
        program == door_program::merge && stdin_b ? image_bytes(c, model_size) : std::string();
    const std::string_view input = !stdin_b                         ? a_bytes
                                   : program == door_program::edit  ? in.map_text
                                   : program == door_program::merge ? c_bytes
                                                                    : b_bytes;
    const outcome o = captured(d, input, [&] { return run_program(program, argv, terminal); });
    if (few) {
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    static const bool showing = std::getenv("ORGANDUMP_FUZZ_DOORS_SHOW") != nullptr;
    if (showing) {
        show(args, o);
    }
    if (lowest_free_descriptor() != free_before) {
        fail(program_names[static_cast<int>(program)], "a descriptor left open", o);
    }
    if (program == door_program::edit || program == door_program::merge) {
        restore_after_write(program_names[static_cast<int>(program)], d, ws, o);
    }
    if (program == door_program::report) {
        check_report(o, terminal);
    } else {
        check_companion(program, o, what_is_asked(args, program));
    }
    return 0;
}
