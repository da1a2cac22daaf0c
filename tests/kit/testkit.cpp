/*
 * Runs the built programs as child processes for the tests and gathers each run's exit status,
 * standard output and standard error. The run functions for the single tools put the emulator and
 * checker words before the program and hand the command to run_program, which redirects the
 * streams, feeds the input and waits under a time limit. Output goes to files in a temp_dir that
 * lives as long as the run, or through a pseudo-terminal that is read while waiting. The paths of
 * the tools are macros set by the build. temp_dir also gives the tests a place for their own
 * files.
 */
#include "kit/testkit.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawnp, so the child also
// gets what setenv put in place just before.
extern char** environ;

namespace organdump::testkit {

namespace fs = std::filesystem;

// mkdtemp replaces the six X characters in place, so the pattern has to be a writable string. If
// it fails the constructor throws, and the destructor, which would remove path_, does not run.
temp_dir::temp_dir() {
    std::string pattern = (fs::temp_directory_path() / "organdump-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

// Uses the error_code forms throughout, because an exception leaving a destructor would end the
// test program. What cannot be removed is left behind.
temp_dir::~temp_dir() {
    std::error_code ec;
    // Restore permissions a test may have taken away, so that removal works.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // Done before the iterator steps on, so a subdirectory that was closed off is open again
        // when increment descends into it. The add option leaves the other permission bits as they
        // are.
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

// Only forms the path; nothing is created and the file need not exist.
std::string temp_dir::file(std::string_view name) const {
    return (fs::path(path_) / std::string(name)).string();
}

// Creates missing parent folders, so a name such as "a/b.map" works, and replaces a file that is
// already there. Returns the full path, ready to pass to a tool.
std::string temp_dir::write(std::string_view name, std::string_view content) const {
    const std::string target = file(name);
    fs::create_directories(fs::path(target).parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + target);
    }
    return target;
}

// Passes pointer and length, so zero bytes in the content are written like any others.
std::string temp_dir::write(std::string_view name, const std::vector<std::uint8_t>& content) const {
    return write(name,
                 std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

std::string temp_dir::write_model(std::string_view name, const model_image& image) const {
    return write(name, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

// A folder that already exists is no error, and missing parents are created too.
std::string temp_dir::make_dir(std::string_view name) const {
    const std::string target = file(name);
    fs::create_directories(target);
    return target;
}

const std::string& tool_path() {
    static const std::string path = ORGANDUMP_TOOL_PATH;
    return path;
}

const std::string& json_tool_path() {
    static const std::string path = ORGANDUMP_JSON_TOOL_PATH;
    return path;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hidden names are included, only "." and ".." are left out. A folder that cannot be opened gives
// an empty list.
std::vector<std::string> folder_names(const std::string& path) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                out.push_back(name);
            }
        }
        ::closedir(d);
    }
    // readdir gives names in no fixed order; sorting lets a test compare the list directly.
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

// Empty parts are dropped, so leading, trailing and doubled separators leave no trace: "a||b"
// split at '|' gives "a" and "b", and an empty text gives no parts at all.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(separator, start);
        const std::string_view part = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty()) {
            parts.emplace_back(part);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return parts;
}

// Commands that go before the tool: the cross build's emulator, then a
// checker such as valgrind named in ORGANDUMP_TEST_WRAPPER.
std::vector<std::string> tool_prefix() {
    // The emulator's words are separated by '|', so one of them may contain a space; the wrapper's
    // are separated by spaces, so none of its can. Either may be empty and then adds nothing.
    std::vector<std::string> prefix = split(ORGANDUMP_EMULATOR, '|');
    if (const char* wrapper = std::getenv("ORGANDUMP_TEST_WRAPPER")) {
        for (auto& word : split(wrapper, ' ')) {
            prefix.push_back(std::move(word));
        }
    }
    return prefix;
}

} // namespace

// False when an emulator or checker stands in front. The limits in run_options then bind that
// program as well, not the tool alone.
bool tool_runs_directly() {
    return tool_prefix().empty();
}

namespace {

using clock = std::chrono::steady_clock;

// A write to a pipe may take only part of the bytes, so the loop drops what was taken and offers
// the rest again.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // the reader is gone; what it did not take stays untaken
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Takes what the pseudo-terminal holds, waiting at most wait_ms for it;
// false once every writer has gone.
bool read_terminal(int master, std::string& out, int wait_ms) {
    pollfd p{master, POLLIN, 0};
    // A timeout or an interrupted poll says nothing about the writers, so the terminal still
    // counts as open.
    if (::poll(&p, 1, wait_ms) <= 0) {
        return true;
    }
    char chunk[4096];
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n > 0) {
        out.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    // On Linux, reading the master fails once the last slave descriptor is closed, which ends the
    // reading here. An interrupted read is not an end.
    return n < 0 && errno == EINTR;
}

} // namespace

// The status is the exit code, or 128 plus the signal number if a signal ended the run. Throws
// when the run cannot be set up or started; running out of time is a test failure instead. A
// SOURCE_DATE_EPOCH already in the environment is kept, since setenv is told not to overwrite.
run_result run_program(const std::vector<std::string>& program, const run_options& options) {
    // The time a page says it was written, the same in every run.
    setenv("SOURCE_DATE_EPOCH", page_written_epoch, 0);
    // Must outlive the child and the reading of the files at the end, because its destructor
    // deletes them.
    temp_dir capture;
    const std::string out_path =
        options.stdout_path.empty() ? capture.file("stdout") : options.stdout_path;
    const std::string err_path = capture.file("stderr");

    std::vector<std::string> argv;
    std::string limits;
    // Each limit is joined with "&&", so if the shell refuses one the program is not started and
    // the shell's failure is the result. An open_files_limit of 16 gives: ulimit -n 16 && exec
    // "$@".
    if (options.address_space_kib != 0) {
        limits += "ulimit -v " + std::to_string(options.address_space_kib) + " && ";
    }
    if (options.open_files_limit != 0) {
        limits += "ulimit -n " + std::to_string(options.open_files_limit) + " && ";
    }
    if (options.file_size_limit_blocks != 0) {
        limits += "ulimit -f " + std::to_string(options.file_size_limit_blocks) + " && ";
    }
    if (!limits.empty()) {
        // The last "sh" becomes $0, so the program's words start at $1 and "$@" passes them on
        // unsplit. exec replaces the shell, so the pid, the signals and the exit status are the
        // program's own.
        argv = {"/bin/sh", "-c", limits + "exec \"$@\"", "sh"};
    }
    argv.insert(argv.end(), program.begin(), program.end());

    // The child carries out these actions in the order they are added, which matters for the steps
    // below.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int stdin_ends[2] = {-1, -1};
    if (options.stdin_pieces.empty()) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    } else {
        // With O_CLOEXEC the child loses both original ends when the program starts, and keeps
        // only the copy on descriptor 0. Were it to hold the write end, its own input would never
        // reach an end.
        if (::pipe2(stdin_ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_adddup2(&actions, stdin_ends[0], 0);
    }
    int pipe_ends[2] = {-1, -1};
    int master = -1;
    int slave = -1;
    if (options.stdout_closed_pipe) {
        if (::pipe(pipe_ends) != 0) {
            throw std::runtime_error("pipe failed");
        }
        // Closed before the child starts, so that no write can find a reader.
        ::close(pipe_ends[0]);
        // This pipe is made without the close-on-exec flag, so the original write end is closed by
        // hand after the copy to descriptor 1.
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
    }
    if (options.stdout_terminal || options.stderr_terminal) {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        // Raw, so that the bytes arrive as written (no line end turned into
        // a carriage return and a line feed).
        termios mode{};
        ::tcgetattr(slave, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(slave, TCSANOW, &mode);
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        posix_spawn_file_actions_adddup2(&actions, slave, options.stdout_terminal ? 1 : 2);
    }
    if (!options.stdout_closed_pipe && !options.stdout_terminal) {
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (!options.stderr_terminal) {
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    // Descriptors inherited from the test process would use up the small limit. This comes after
    // the copies to 0, 1 and 2, whose sources it closes.
    if (options.open_files_limit != 0) {
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    // Added after the opens, so a relative stdout_path is taken from the test's own directory and
    // not from options.directory.
    if (!options.directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    }

    // The pointers refer into the strings of argv, which must stay unchanged until the spawn. The
    // closing null pointer marks the end of the list.
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (options.stdout_closed_pipe) {
        ::close(pipe_ends[1]);
    }
    // While this process held the slave open, the master would never report that every writer has
    // gone.
    if (slave >= 0) {
        ::close(slave);
    }
    // Only the child may hold the read end; otherwise writing to a program that has already ended
    // would fill the pipe and block instead of failing.
    if (stdin_ends[0] >= 0) {
        ::close(stdin_ends[0]);
    }
    // posix_spawnp returns the error number itself. When limits are set it is the shell that
    // starts, so a missing program shows as the shell's exit status and not here.
    if (rc != 0) {
        if (master >= 0) {
            ::close(master);
        }
        if (stdin_ends[1] >= 0) {
            ::close(stdin_ends[1]);
        }
        throw std::runtime_error(std::string("cannot start ") + argv[0] + ": " + std::strerror(rc));
    }
    run_result result;
    std::string& terminal_text = options.stdout_terminal ? result.out : result.err;
    if (stdin_ends[1] >= 0) {
        // A reader that ends early must not end the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        for (std::size_t i = 0; i < options.stdin_pieces.size(); ++i) {
            if (i != 0) {
                // The pause makes it likely that the program reads one piece before the next
                // arrives; without it the pipe could join them.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            write_all(stdin_ends[1], options.stdin_pieces[i]);
        }
        ::close(stdin_ends[1]);
    }

    // Waits for the end of the run, taking the terminal's output meanwhile;
    // a run that outlasts its time limit is killed.
    const auto deadline = clock::now() + std::chrono::seconds(options.time_limit_seconds);
    bool terminal_open = master >= 0;
    int wstatus = 0;
    int pause_ms = 1;
    for (;;) {
        if (terminal_open) {
            terminal_open = read_terminal(master, terminal_text, pause_ms);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        }
        // The wait grows 1, 2, 4, 8, 16, then stays at 20 ms, so a short run is noticed quickly
        // and a long one costs little. With a terminal open it is only an upper bound, as output
        // ends the poll early.
        pause_ms = std::min(pause_ms * 2, 20);
        const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
        if (clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            // Collects the killed child, so that no zombie stays and wstatus holds the signal:
            // SIGKILL is 9, so the status becomes 137.
            while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
            }
            ADD_FAILURE() << argv[0] << " did not end within " << options.time_limit_seconds
                          << " seconds and was killed";
            break;
        }
    }
    // The program may write and end between the last read and waitpid, so what the terminal still
    // holds is taken here, up to 4096 bytes a pass.
    if (master >= 0) {
        while (terminal_open) {
            terminal_open = read_terminal(master, terminal_text, 0);
            // Nothing more waiting: every writer has ended with the run.
            pollfd p{master, POLLIN, 0};
            if (terminal_open && ::poll(&p, 1, 0) <= 0) {
                break;
            }
        }
        ::close(master);
    }
    // With a stdout_path of the caller's, the output stays in that file and result.out is left
    // empty.
    if (options.stdout_path.empty() && !options.stdout_closed_pipe && !options.stdout_terminal) {
        result.out = read_file(out_path);
    }
    if (!options.stderr_terminal) {
        result.err = read_file(err_path);
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

namespace {

// Runs a built program with the emulator and checker in front, as the tool.
run_result run_built(const std::string& program, const std::vector<std::string>& args,
                     const run_options& options) {
    std::vector<std::string> argv = tool_prefix();
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, options);
}

} // namespace

// Gives the words that run_built_program would run, without starting anything.
std::vector<std::string> built_program_command(const std::string& program,
                                               const std::vector<std::string>& args) {
    std::vector<std::string> argv = tool_prefix();
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

run_result run_built_program(const std::string& program, const std::vector<std::string>& args,
                             const run_options& options) {
    return run_built(program, args, options);
}

// Text on standard error fails the test at once, but the failure is not fatal and the result is
// still returned. The other run functions leave standard error to the caller.
run_result run_tool(const std::vector<std::string>& args, const run_options& options) {
    run_result result = run_built(tool_path(), args, options);
    if (!result.err.empty()) {
        ADD_FAILURE() << "organdump wrote to standard error:\n" << result.err;
    }
    return result;
}

run_result run_json_tool(const std::vector<std::string>& args, const run_options& options) {
    return run_built(json_tool_path(), args, options);
}

const std::string& diff_tool_path() {
    static const std::string path = ORGANDUMP_DIFF_TOOL_PATH;
    return path;
}

run_result run_diff_tool(const std::vector<std::string>& args, const run_options& options) {
    return run_built(diff_tool_path(), args, options);
}

const std::string& edit_tool_path() {
    static const std::string path = ORGANDUMP_EDIT_TOOL_PATH;
    return path;
}

run_result run_edit_tool(const std::vector<std::string>& args, const run_options& options) {
    return run_built(edit_tool_path(), args, options);
}

const std::string& html_tool_path() {
    static const std::string path = ORGANDUMP_HTML_TOOL_PATH;
    return path;
}

run_result run_html_tool(const std::vector<std::string>& args, const run_options& options) {
    return run_built(html_tool_path(), args, options);
}

const std::string& merge_tool_path() {
    static const std::string path = ORGANDUMP_MERGE_TOOL_PATH;
    return path;
}

run_result run_merge_tool(const std::vector<std::string>& args, const run_options& options) {
    return run_built(merge_tool_path(), args, options);
}

// The command without arguments, for a caller that appends its own.
std::vector<std::string> built_program_words(const std::string& program) {
    std::vector<std::string> words = tool_prefix();
    words.push_back(program);
    return words;
}

} // namespace organdump::testkit
