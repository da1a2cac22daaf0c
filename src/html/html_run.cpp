/*
 * Turns a command line into an HTML page on standard output and an exit status. The arguments are
 * checked first, then the model, the old model and the timbre map are read into the caller's
 * state, and the comparison and the page are built from that state. The whole page is made in
 * memory before any of it is written, so a model or map that cannot be read leaves no partial
 * page. The outer function turns exceptions and failed output into an exit status.
 */
#include "html/html_run.hpp"

#include "cli/front_door.hpp"
#include "cli/messages.hpp"
#include "html/page.hpp"
#include "html/page_out.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace organdump::html {
namespace {

constexpr cli::option_entry options[] = {
    {"compare", 0, "old model",
     "list the changes from the old model to this one and\nmark every stop and value they touch"},
};
// The option's position in options, used to index the parsed line's given and value; an entry put
// before --compare must move it.
constexpr int option_compare = 0;

constexpr cli::program program = {
    "organdump-html",
    "[--compare <old model>] <raw organ model file>\n"
    "                      [<timbres bin directory> <timbre map file>]",
    "Writes one self-contained HTML page of an organ model on standard output: the\n"
    "model, the values that its tables cannot name, the stop grid, and the settings\n"
    "(temperaments, tremulants, wind, keyboards, MIDI, volumes, reverb, outputs,\n"
    "console options) with the meaning of each value beside its stored number.\n"
    "With --compare OLD it lists the changes from OLD to this model, as\n"
    "organdump-diff OLD MODEL does. One of the model files may be -, standard input.\n",
    options,
    1,
    "With a timbre map the stops are named from it. Exit status: 0 the page was\n"
    "written, 1 a model or the map could not be read, 2 a wrong command line.\n",
    html_exit_usage,
    html_exit_unreadable,
};

// When the page is written, in UTC to the minute: now, or the time that
// SOURCE_DATE_EPOCH gives (seconds since 1970), for pages made again alike.
std::uint64_t bytes_after(const model_file_facts& facts) {
    // The test keeps the unsigned result from wrapping when the size is below a model's. A file 3
    // bytes longer than a model gives 3.
    return facts.size > model_size ? facts.size - model_size : 0;
}

// An unset, empty or negative SOURCE_DATE_EPOCH, or one with anything after its digits ("90x"),
// leaves the current time; "90" gives "1970-01-01 00:01 UTC". The text stays empty when gmtime_r
// cannot convert the time.
std::string written_time() {
    std::time_t now = std::time(nullptr);
    if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH"); fixed != nullptr && *fixed != '\0') {
        char* end = nullptr;
        const long long seconds = std::strtoll(fixed, &end, 10);
        if (*end == '\0' && seconds >= 0) {
            now = static_cast<std::time_t>(seconds);
        }
    }
    std::tm utc{};
    char text[32] = "";
    if (gmtime_r(&now, &utc) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    }
    return text;
}

// The bytes of a file after its model: this model's are not on the page,
// the old model's not in the comparison; each is told on standard error,
// as organdump-json and organdump-diff tell them.
void warn_if_longer(const char* path, const model_load& loaded, const model_file_facts& facts,
                    const char* what) {
    if (!loaded.longer) {
        return;
    }
    const std::string model = std::to_string(model_size);
    // The number of extra bytes is known only when the file was read to its end; otherwise the
    // message gives none.
    if (facts.read_to_end) {
        cli::report(program, cli::model_name(path) + ": " + std::to_string(bytes_after(facts)) +
                                 " bytes after the model's " + model + " " + what);
    } else {
        cli::report(program,
                    cli::model_name(path) + ": the bytes after the model's " + model + " " + what);
    }
}

int run_steps(int argc, char** argv, html_state& state) {
    const cli::command_line line = cli::parse_command_line(program, argc, argv);
    // A negative answer means that the run goes on; zero or more is already the exit status.
    if (const int answered = cli::answer_without_run(program, line); answered >= 0) {
        return answered;
    }
    if (line.given[option_compare] > 1) {
        return cli::wrong_command_line(program, "--compare given twice");
    }
    // Must come before operands[0] is used below, which is read without another check.
    if (const std::string problem = cli::operand_count_problem(line, 1); !problem.empty()) {
        return cli::wrong_command_line(program, problem);
    }
    const char* other_path = line.value[option_compare];
    const char* const* operands = line.operands;
    const int operand_count = line.operand_count;
    // Standard input holds one model.
    const char* const models[] = {operands[0], other_path};
    // The second entry is null when there is no --compare.
    if (const std::string problem = cli::standard_input_problem(models, 2); !problem.empty()) {
        return cli::wrong_command_line(program, problem);
    }
    model_load loaded;
    model_file_facts facts;
    if (!cli::load_whole_model_operand(program, operands[0], state.model, loaded, facts,
                                       file_facts::length)) {
        return html_exit_unreadable;
    }
    model_load other_loaded;
    model_file_facts other_facts;
    if (other_path != nullptr &&
        !cli::load_whole_model_operand(program, other_path, state.other, other_loaded, other_facts,
                                       file_facts::length)) {
        return html_exit_unreadable;
    }
    // Said only once both models are loaded, so an unreadable old model ends the run without these
    // notes.
    warn_if_longer(operands[0], loaded, facts, "are ignored");
    if (other_path != nullptr) {
        warn_if_longer(other_path, other_loaded, other_facts, "are not compared");
    }
    // The built-in names stand when no map is given; map_sections then stays 0 and the page takes
    // no stop name from the table.
    state.section_names = keyboard_names;
    if (operand_count == 3) {
        if (!cli::read_timbre_map_file(program, operands[1], operands[2], state.section_names,
                                       state.stops, state.map_reader)) {
            return html_exit_unreadable;
        }
        state.map_sections = state.map_reader.sections_read;
    }

    // The comparison organdump-diff makes of the old model and this one, named
    // by the map when one was read.
    compare::comparison comparison;
    if (other_path != nullptr) {
        const compare::model_names names =
            operand_count == 3 ? compare::names_from_map(state.section_names, state.stops)
                               : compare::plain_names();
        // The old model goes first, so that each difference reads old -> new.
        comparison = compare::compare_models(state.other, state.model, names, {});
    }
    page_out page;
    const std::string written = written_time();
    // The null pointers switch parts off: without stops no stop is named from a map, without a
    // comparison the page has no Differences section. The comparison is pointed to, so it must
    // live until write_page returns.
    page_input in{state.model,
                  state.section_names,
                  operand_count == 3 ? &state.stops : nullptr,
                  state.map_sections,
                  other_path != nullptr ? other_path : "",
                  other_path != nullptr ? &comparison : nullptr,
                  operands[0],
                  written};
    in.file_size = facts.size;
    in.size_known = facts.read_to_end;
    if (other_path != nullptr) {
        // Old model first, then this one, the order of the comparison itself.
        in.compared_after = {bytes_after(other_facts), bytes_after(facts)};
    }
    write_page(page, in);
    // Only after write_page, which reads the stops' names from this table.
    free_stop_table(state.stops, stop_table_sections);
    // Flushing here lets a write that fails late, as on a full disk, be reported with its reason.
    if (std::fwrite(page.text.data(), 1, page.text.size(), stdout) != page.text.size() ||
        std::fflush(stdout) != 0) {
        cli::report(program, std::string("cannot write the page: ") + std::strerror(errno));
        return html_exit_unreadable;
    }
    return html_exit_ok;
}

} // namespace

int run_html(int argc, char** argv, html_state& state) {
    int status = html_exit_unreadable;
    try {
        status = run_steps(argc, argv, state);
    } catch (...) {
        status = cli::failure_status(program);
    }
    // Also covers runs that end before the page is written, such as an answer given without a run.
    // A failure changes only a status of 0, to 1; a wrong command line still gives 2.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return status == html_exit_ok ? html_exit_unreadable : status;
    }
    return status;
}

} // namespace organdump::html
