// The companion programs' front door: one command line parser, on the C
// library's getopt_long, for a table of options each program declares, and
// the help, version and wrong-command-line texts that come from that table.
//
// Every program takes -h/--help and --version besides its own options. The
// rules, alike in all of them:
// - options and operands may come in any order; "--" ends the options, and
//   everything after it is an operand, also when it starts with "-". The
//   order of the operands is kept, whatever POSIXLY_CORRECT says: the
//   parser asks getopt_long for them in order ("-" at the start of the
//   option string) and collects them itself;
// - a long option is taken by its whole name only (an abbreviation is an
//   unknown option), its argument as "--name=value" or "--name value", a
//   short option's as "-xvalue" or "-x value";
// - "-" alone is an operand (the programs read standard input for it);
// - --help and --version are answered once the whole line is read without
//   an unknown option or a missing argument, before the operands are
//   checked; --help wins over --version;
// - getopt's own messages are off (opterr = 0): a wrong command line is
//   told as "PROG: <problem>", the usage line and "Try 'PROG --help' for
//   more information.", on standard error, with the program's usage status.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace organdump::cli {

inline constexpr int max_options = 10; // a program's own options

// One option of a program's table.
struct option_entry {
    const char* long_name; // without the leading "--"
    char short_name;       // 0 when the option has none
    const char* argument;  // the argument's name in the help, nullptr for none
    const char* help;      // may span lines, each after the first as it is printed
    // The argument may be left out; given only as "--name=value" (a long
    // option without a short one).
    bool argument_optional = false;
};

// A companion program as its front door shows it.
struct program {
    const char* name;        // as messages start: "organdump-diff"
    const char* usage;       // the usage line after "Usage: PROG "
    const char* description; // the help's text before the options
    const option_entry* options;
    int option_count;     // at most max_options
    const char* epilogue; // the help's text after the options
    int usage_status;     // a wrong command line
    int trouble_status;   // an input that cannot be read, a failed run
};

enum class parse_outcome { run, help, version, wrong };

// A parsed command line. given and value are by the index of the option in
// the program's table (value: the last argument given); operands point into
// argv, in their order.
struct command_line {
    parse_outcome outcome = parse_outcome::wrong;
    int given[max_options] = {};
    const char* value[max_options] = {};
    static constexpr int max_operands = 256;
    const char* operands[max_operands] = {};
    int operand_count = 0;                        // all operands, also those past max_operands
    std::vector<const char*> operand_list;        // every operand, in order
    std::vector<const char*> values[max_options]; // every argument of a repeated option
    std::string problem;                          // when wrong: what is wrong, as shown
};

// Parses argv; never prints.
command_line parse_command_line(const program& p, int argc, char** argv);

// Prints "PROG: problem", the usage line and where help is on standard
// error; returns p.usage_status.
int wrong_command_line(const program& p, const std::string& problem);

// Checks a companion's operand count: its models (1 or 2), then optionally
// the timbres directory and the timbre map. Empty when right, else the
// problem: a missing model, a map without its directory, too many.
std::string operand_count_problem(const command_line& line, int models);

// The problem of a run that would read standard input ("-") for more than
// one model, which it holds only once: "only one model can be read from
// standard input"; empty when at most one of the count models (nullptr
// entries skipped) is "-".
std::string standard_input_problem(const char* const* models, std::size_t count);

// Prints the help (usage, description, options, epilogue, where to report
// bugs) or the version on standard output; returns 0, or, when standard
// output could not take it, prints "PROG: cannot write the help: <error>"
// (or "the version") on standard error and returns p.trouble_status.
int print_help(const program& p);
int print_version(const program& p);

// Answers a parse that needs no run: help, version or a wrong command line,
// with its status. Returns -1 for a parse whose outcome is run.
int answer_without_run(const program& p, const command_line& line);

} // namespace organdump::cli
