// Wall time of commands measured side by side, for scripts/bench: every
// round runs each command once, one right after the other (the order turned
// round every other round), so that a machine that gets busier or quieter
// during the measurement weighs on all of them alike. A command's standard
// output and standard error go to /dev/null.
//
//   bench_pairs ROUNDS WARMUP "CMD ARGS..." "CMD ARGS..." ...
//
// prints one line per command: its median wall time in milliseconds and the
// median, over the rounds, of its time divided by the last command's time
// in the same round (the reference, e.g. cat of the same bytes).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct command {
    std::vector<std::string> words;
    std::vector<char*> argv;
};

command split(const char* text) {
    command c;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        c.words.push_back(w);
    }
    for (auto& w : c.words) {
        c.argv.push_back(w.data());
    }
    c.argv.push_back(nullptr);
    return c;
}

double seconds_now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One run, from the spawn to the end of the wait; exits on a failure to
// start the command.
double run_once(const command& c, const posix_spawn_file_actions_t& actions) {
    const double start = seconds_now();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, c.argv[0], &actions, nullptr, c.argv.data(), environ) != 0) {
        std::fprintf(stderr, "bench_pairs: cannot start %s\n", c.argv[0]);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return seconds_now() - start;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_pairs ROUNDS WARMUP \"CMD ARGS...\" ...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    std::vector<command> commands;
    for (int i = 3; i < argc; ++i) {
        commands.push_back(split(argv[i]));
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const std::size_t n = commands.size();
    std::vector<std::vector<double>> times(n);
    std::vector<std::vector<double>> ratios(n);
    std::vector<double> round_time(n);
    for (int r = -warmup; r < rounds; ++r) {
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = r % 2 == 0 ? k : n - 1 - k;
            round_time[i] = run_once(commands[i], actions);
        }
        if (r < 0) {
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            times[i].push_back(round_time[i]);
            ratios[i].push_back(round_time[i] / round_time[n - 1]);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::printf("%.4f %.4f\n", median(times[i]) * 1000, median(ratios[i]));
    }
    return 0;
}
