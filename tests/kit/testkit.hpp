// Fixture kit: organ model images built from named fields, temporary
// folders with files in them, and a runner for the built organdump tool.
#pragma once

#include "model/model.hpp"
#include "model/voice.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace organdump::testkit {

// A zeroed model image whose fields are set by name.
struct model_builder {
    model_image image{};

    template <typename T, std::size_t N0, std::size_t N1, typename V>
    model_builder& set(const layout::field<T, N0, N1>& f, V value) {
        put(image, f, static_cast<T>(value));
        return *this;
    }
    template <typename T, std::size_t N0, std::size_t N1, typename V>
    model_builder& set(const layout::field<T, N0, N1>& f, std::size_t i, V value) {
        put(image, f, i, static_cast<T>(value));
        return *this;
    }
    template <typename T, std::size_t N0, std::size_t N1, typename V>
    model_builder& set(const layout::field<T, N0, N1>& f, std::size_t i, std::size_t j, V value) {
        put(image, f, i, j, static_cast<T>(value));
        return *this;
    }
    // Element I of a voice record field in record (k, s).
    template <std::size_t I = 0, typename T, std::size_t N, typename V>
    model_builder& set_voice(int k, int s, const layout::field<T, N>& f, V value) {
        put_voice<I>(image, k, s, f, static_cast<T>(value));
        return *this;
    }
    model_builder& set_text(const layout::text_field& f, std::string_view text) {
        put_text(image, f, text);
        return *this;
    }
    model_builder& set_byte(std::size_t offset, std::uint8_t value) {
        image.at(offset) = value;
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return {image.begin(), image.end()}; }
};

// A fresh folder under the system's temporary directory, removed with all
// its contents when the object goes.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;

    // Writes a file (creating folders on the way) and returns its path.
    std::string write(std::string_view name, std::string_view content) const;
    std::string write(std::string_view name, const std::vector<std::uint8_t>& content) const;
    std::string write_model(std::string_view name, const model_image& image) const;
    std::string make_dir(std::string_view name) const;

private:
    std::string path_;
};

struct run_result {
    std::string out;
    std::string err;
    int status = -1; // exit status, or 128 + signal number
};

// Where a run's standard output goes: captured into run_result::out (the
// default), opened on a given path such as /dev/full, a pipe whose reading
// end is already closed, or a pseudo-terminal in raw mode whose output is
// captured. Standard error is always captured: from a file, or, with
// stderr_terminal, from a pseudo-terminal in raw mode (standard output then
// stays a captured file; the two cannot both be terminals). Standard input is /dev/null,
// or a pipe that delivers stdin_pieces one after the other, with a pause
// between them. address_space_kib, when not 0, limits the run's address
// space (as ulimit -v does); open_files_limit, when not 0, limits the
// run's file descriptors (as ulimit -n does), and the run then inherits no
// descriptor but its standard streams, so that the limit leaves it exactly
// open_files_limit - 3 to open. directory, when set, is the run's working
// directory. A run that has not ended after time_limit_seconds is killed,
// and the calling test fails.
struct run_options {
    std::string stdout_path;
    bool stdout_closed_pipe = false;
    bool stdout_terminal = false;
    bool stderr_terminal = false;
    std::vector<std::string> stdin_pieces;
    unsigned long address_space_kib = 0;
    unsigned open_files_limit = 0;
    // When not 0, the largest file the run may write, as the shell's
    // ulimit -f takes it (blocks of 512 or 1024 bytes, by the shell): a
    // write past it fails with EFBIG (or SIGXFSZ ends the run).
    unsigned long file_size_limit_blocks = 0;
    std::string directory;
    int time_limit_seconds = 120;
};

// Path of the organdump binary under test.
const std::string& tool_path();

// True when the tool runs as it is, with no emulator or checker (such as
// valgrind, from ORGANDUMP_TEST_WRAPPER) in front of it.
bool tool_runs_directly();

// Runs the tool with these arguments (argv[0] is the tool path), with its
// standard input on /dev/null, and collects both output streams. The tool
// never writes to standard error, so anything there (a sanitizer's or
// valgrind's report included) fails the calling test.
run_result run_tool(const std::vector<std::string>& args, const run_options& options = {});

// Every program runs with SOURCE_DATE_EPOCH set to this time, unless the
// test's environment sets one: the page of organdump-html then says it was
// written at page_written_text.
inline constexpr const char* page_written_epoch = "1797845400";
inline constexpr const char* page_written_text = "2026-12-21 09:30 UTC";

// Path of the organdump-json binary under test.
const std::string& json_tool_path();

// Runs organdump-json like run_tool; its standard error is data of the
// test, not a failure.
run_result run_json_tool(const std::vector<std::string>& args, const run_options& options = {});

// Path of the organdump-diff binary under test.
const std::string& diff_tool_path();

// Runs organdump-diff as run_tool runs organdump (emulator and checker in
// front). Its standard error is collected for the caller to judge: the
// program writes its messages there.
run_result run_diff_tool(const std::vector<std::string>& args, const run_options& options = {});

// Runs another program of the build (a tool such as demo_organ) with the
// emulator and checker in front, as the programs under test run.
run_result run_built_program(const std::string& program, const std::vector<std::string>& args,
                             const run_options& options = {});

// The argument vector that runs another program of the build as the
// programs under test run: the emulator and checker in front.
std::vector<std::string> built_program_command(const std::string& program,
                                               const std::vector<std::string>& args);

// Runs any program with an explicit argument vector (argv[0] included).
run_result run_program(const std::vector<std::string>& argv, const run_options& options = {});

std::string read_file(const std::string& path);

// The names in a folder, "." and ".." left out, sorted: what a run left
// there (no temporary file may be).
std::vector<std::string> folder_names(const std::string& path);

} // namespace organdump::testkit

namespace organdump::testkit {

// Path of the organdump-edit binary under test.
const std::string& edit_tool_path();

// Runs organdump-edit like run_diff_tool; standard error is the caller's
// to judge.
run_result run_edit_tool(const std::vector<std::string>& args, const run_options& options = {});

// Path of the organdump-html binary under test.
const std::string& html_tool_path();

// Runs organdump-html like run_tool (emulator and checker in front), with
// standard error captured for the caller to compare.
run_result run_html_tool(const std::vector<std::string>& args, const run_options& options = {});

// Path of the organdump-merge binary under test.
const std::string& merge_tool_path();

// Runs organdump-merge like run_diff_tool; standard error is the caller's
// to judge.
run_result run_merge_tool(const std::vector<std::string>& args, const run_options& options = {});

// The words that run a program of the build as the tests run it: the
// emulator and checker in front of its path (for a command line that
// another program runs, such as a git merge driver).
std::vector<std::string> built_program_words(const std::string& program);

} // namespace organdump::testkit
