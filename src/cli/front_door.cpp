/*
 * Turns a program's option table into a parsed command line, and answers the command lines that
 * need no run. parse_command_line prints nothing: it hands back a command_line whose outcome
 * starts as wrong and changes only after the whole scan, so an early return carries its problem
 * text with it. answer_without_run then picks the printer, and its -1 sends the caller on to the
 * real run. The scan works through getopt's global variables, so two scans must not overlap.
 * Answers on standard output end in answered, which turns a failed write into a failed status.
 */
#include "cli/front_door.hpp"

#include "cli/messages.hpp"

#include "project_version.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <string_view>

namespace organdump::cli {
namespace {

// getopt_long's values: a table option i is long_value + i, --version is
// version_value, -h and --help are 'h'.
constexpr int long_value = 256;
// The first value past the table's range: with max_options at 10 the options take 256 to 265 and
// this is 266. Starting at 256 keeps them clear of the character codes that short options return.
constexpr int version_value = long_value + max_options;

// The option's index in the table for a value getopt gave, -1 for none.
int index_of_value(const program& p, int value) {
    // A long option's value is its index plus 256, so 258 gives index 2. The loop below serves the
    // short names, for which getopt_long returns the character itself.
    if (value >= long_value && value < long_value + p.option_count) {
        return value - long_value;
    }
    for (int i = 0; i < p.option_count; ++i) {
        // A short_name of 0 means none, so it is not compared: a value of 0 finds no option.
        if (p.options[i].short_name != 0 && p.options[i].short_name == value) {
            return i;
        }
    }
    return -1;
}

// "--name" or "-x" of an option, by its value; "--help" and "--version"
// included.
std::string option_shown(const program& p, int value, bool as_long) {
    if (value == 'h') {
        return as_long ? "--help" : "-h";
    }
    if (value == version_value) {
        return "--version";
    }
    const int i = index_of_value(p, value);
    // Reached for an unknown short option. Its character comes from the command line, so it goes
    // through shown.
    if (i < 0) {
        // Appended, not "-" + shown(...): GCC 12's -Wrestrict takes that
        // insert for an overlapping copy in an optimised build.
        std::string text = "-";
        text += shown(std::string_view(reinterpret_cast<const char*>(&value), 1));
        return text;
    }
    // An option without a short name is shown by its long one, whichever form was asked for.
    if (as_long || p.options[i].short_name == 0) {
        return std::string("--") + p.options[i].long_name;
    }
    return std::string("-") + p.options[i].short_name;
}

// The "--name" of an argument, before any "=value".
std::string_view long_name_part(const char* element) {
    std::string_view text = element;
    // Without a '=' find gives npos and substr keeps the whole text; "--map=a=b" gives "--map".
    return text.substr(0, text.find('='));
}

void put(std::FILE* to, std::string_view text) {
    // A short write is not told here: it sets the stream's error flag, which answered looks at
    // after its flush.
    std::fwrite(text.data(), 1, text.size(), to);
}

// The status of an answer on standard output once it is written: 0, or,
// when the output could not take it all, the program's trouble status
// after the message "cannot write the WHAT: <error>" (errno is cleared
// before the answer is written, so that it is the write's).
int answered(const program& p, const char* what) {
    // The flush brings out a failure of bytes still in the buffer, ferror one of an earlier write
    // that the flush no longer reports.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    // errno can still be 0 when only the stream's flag is set; EIO then keeps the message from
    // ending in the text for success.
    const int error = errno != 0 ? errno : EIO;
    report(p, std::string("cannot write the ") + what + ": " + std::strerror(error));
    return p.trouble_status;
}

// The left column of an option's help line.
std::string left_column(char short_name, const char* long_name, const char* argument,
                        bool optional = false) {
    std::string left = "  ";
    if (short_name != 0) {
        left.append({'-', short_name, ',', ' '});
    } else {
        // Four blanks stand where "-x, " would, so that the long names line up.
        left.append("    ");
    }
    left.append("--").append(long_name);
    if (argument != nullptr && optional) {
        left.append("[=<").append(argument).append(">]");
    } else if (argument != nullptr) {
        left.append(" <").append(argument).append(">");
    }
    return left;
}

} // namespace

// Builds the short option string and the long option table from p, scans argv, and sets the
// outcome last. A return from inside the loop leaves the options and operands seen so far in line,
// beside the problem.
command_line parse_command_line(const program& p, int argc, char** argv) {
    command_line line;
    // "-": every operand is returned in its place, so that no environment
    // variable changes the order; ":" tells a missing argument apart.
    std::string shorts = "-:h";
    ::option longs[max_options + 3] = {};
    // The clamp keeps longs within its bounds: max_options entries, help, version and the all-zero
    // entry that ends the table for getopt_long make up its max_options + 3.
    const int count = p.option_count < max_options ? p.option_count : max_options;
    for (int i = 0; i < count; ++i) {
        const option_entry& o = p.options[i];
        if (o.short_name != 0) {
            shorts.push_back(o.short_name);
            // A ':' after the letter makes its argument required: a short name 'm' with an
            // argument adds "m:", one without adds "m".
            if (o.argument != nullptr) {
                shorts.push_back(':');
            }
        }
        const int has_argument = o.argument == nullptr ? no_argument
                                 : o.argument_optional ? optional_argument
                                                       : required_argument;
        // With a null flag pointer getopt_long returns the last field, so option 3 comes back as
        // 259.
        longs[i] = {o.long_name, has_argument, nullptr, long_value + i};
    }
    longs[count] = {"help", no_argument, nullptr, 'h'};
    longs[count + 1] = {"version", no_argument, nullptr, version_value};

    bool help = false;
    bool version = false;
    const auto add_operand = [&line](const char* operand) {
        // The fixed array takes the first 256 operands; beyond them only the list and the count
        // grow, so operand_count may be larger than the filled part of operands.
        if (line.operand_count < command_line::max_operands) {
            line.operands[line.operand_count] = operand;
        }
        line.operand_list.push_back(operand);
        ++line.operand_count;
    };
    ::opterr = 0;
    ::optind = 0; // a fresh scan, also for a second run in one process
    for (;;) {
        // The index of the argv element about to be read, taken before the call because
        // getopt_long moves optind on. In the first round optind is 0 and the scan starts at
        // argv[1]. In a cluster such as "-ab" optind stays until the last letter, so both letters
        // see the same element.
        const int element = ::optind == 0 ? 1 : ::optind;
        int long_index = -1;
        const int c = ::getopt_long(argc, argv, shorts.c_str(), longs, &long_index);
        if (c == -1) {
            break;
        }
        const bool is_long = element < argc && std::strncmp(argv[element], "--", 2) == 0;
        // The leading '-' in shorts makes an operand come back as the value 1, with its text in
        // optarg.
        if (c == 1) {
            add_operand(::optarg);
            continue;
        }
        if (c == '?') {
            // For a long option optopt is the option's value when it was given an argument it does
            // not take, as in "--help=x", and 0 when no name matched.
            if (is_long && ::optopt != 0) {
                line.problem = "option " + option_shown(p, ::optopt, true) + " takes no argument";
            } else if (is_long) {
                line.problem = "unknown option " + shown(long_name_part(argv[element]));
            } else {
                line.problem = "unknown option " + option_shown(p, ::optopt, false);
            }
            return line;
        }
        if (c == ':') {
            line.problem = "option " + option_shown(p, ::optopt, is_long) + " needs an argument";
            return line;
        }
        // long_index stays -1 for a short option, whose element holds no long name to compare. For
        // "--vers" getopt_long finds version, but "vers" is not the full name, so it is refused.
        if (long_index >= 0 && long_name_part(argv[element]).substr(2) != longs[long_index].name) {
            // An abbreviation, which getopt_long would take.
            line.problem = "unknown option " + shown(long_name_part(argv[element]));
            return line;
        }
        if (c == 'h') {
            help = true;
        } else if (c == version_value) {
            version = true;
        } else if (const int i = index_of_value(p, c); i >= 0) {
            // A repeat counts up in given and overwrites value, while values keeps each argument.
            // An optional argument left out makes value null and adds nothing to values, so only
            // given tells that the option was there.
            ++line.given[i];
            line.value[i] = ::optarg;
            if (::optarg != nullptr) {
                line.values[i].push_back(::optarg);
            }
        }
    }
    // The operands before "--" were collected in the loop, so adding the rest here keeps argv's
    // order.
    for (int i = ::optind; i < argc; ++i) {
        add_operand(argv[i]); // after "--"
    }
    line.outcome = help      ? parse_outcome::help
                   : version ? parse_outcome::version
                             : parse_outcome::run;
    return line;
}

int wrong_command_line(const program& p, const std::string& problem) {
    report(p, problem);
    std::fprintf(stderr, "Usage: %s %s\n", p.name, p.usage);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", p.name);
    return p.usage_status;
}

// The count is right when it is models or models + 2. For two models 2 and 4 pass, 3 has only half
// of the timbre map's pair, and 5 is too many.
std::string operand_count_problem(const command_line& line, int models) {
    const int n = line.operand_count;
    if (n < models) {
        return models == 1 ? "a model file is needed" : "two model files are needed";
    }
    if (n == models + 1) {
        return "a timbre map needs both the timbres directory and the map file";
    }
    if (n > models + 2) {
        return "too many arguments";
    }
    return {};
}

std::string standard_input_problem(const char* const* models, std::size_t count) {
    std::size_t readers = 0;
    for (std::size_t i = 0; i < count; ++i) {
        readers += models[i] != nullptr && is_standard_input(models[i]) ? 1 : 0;
    }
    return readers > 1 ? "only one model can be read from standard input" : "";
}

// Collects the left columns first, because the widest one sets where all the help texts begin, and
// writes the finished text in one go.
int print_help(const program& p) {
    std::string text = std::string("Usage: ") + p.name + " " + p.usage + "\n";
    text.append(p.description).append("\n");
    // Two rows more than the table can have, for help and version.
    std::string lefts[max_options + 2];
    const char* helps[max_options + 2] = {};
    int rows = 0;
    for (int i = 0; i < p.option_count && i < max_options; ++i, ++rows) {
        const option_entry& o = p.options[i];
        lefts[rows] = left_column(o.short_name, o.long_name, o.argument, o.argument_optional);
        helps[rows] = o.help;
    }
    lefts[rows] = left_column('h', "help", nullptr);
    helps[rows++] = "show this help and exit";
    lefts[rows] = left_column(0, "version", nullptr);
    helps[rows++] = "show the version and exit";
    std::size_t width = 0;
    for (int r = 0; r < rows; ++r) {
        width = lefts[r].size() > width ? lefts[r].size() : width;
    }
    // Two blanks part the widest left column from its help. When no option is longer than "
    // --version", 15 characters, the help texts begin after 17.
    width += 2;
    for (int r = 0; r < rows; ++r) {
        text.append(lefts[r]).append(width - lefts[r].size(), ' ');
        for (const char* h = helps[r]; *h != '\0'; ++h) {
            text.push_back(*h);
            // A line break inside a help text indents the next line to the help column. One at the
            // very end gets no indent, since no text of this row follows it.
            if (*h == '\n' && h[1] != '\0') {
                text.append(width, ' ');
            }
        }
        text.push_back('\n');
    }
    text.append("\n").append(p.epilogue);
    text.append("Report bugs to: ").append(bug_report_address).append("\n");
    errno = 0;
    put(stdout, text);
    return answered(p, "help");
}

int print_version(const program& p) {
    errno = 0;
    std::printf("%s (%s) %s\n", p.name, project_name, project_version);
    std::fputs("Copyright (c) 2026 the organdump authors\n"
               "License MIT: <https://opensource.org/licenses/MIT>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n",
               stdout);
    return answered(p, "version");
}

int answer_without_run(const program& p, const command_line& line) {
    switch (line.outcome) {
    case parse_outcome::help:
        return print_help(p);
    case parse_outcome::version:
        return print_version(p);
    case parse_outcome::wrong:
        return wrong_command_line(p, line.problem);
    case parse_outcome::run:
        break;
    }
    return -1;
}

} // namespace organdump::cli
