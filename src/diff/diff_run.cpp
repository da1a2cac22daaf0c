#include "diff/diff_run.hpp"

#include "compare/lines.hpp"

#include "project_version.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace organdump::diff {
namespace {

constexpr const char* usage_line = "Usage: organdump-diff [options] <model A> <model B> "
                                   "[<timbres bin directory> <timbre map file>]\n";

struct options {
    bool brief = false;
    bool json = false;
    bool ignore_unused = false;
    bool help = false;
    bool version = false;
    const char* paths[4] = {};
    int path_count = 0;
};

// A wrong command line: the problem, the usage line and where help is.
int command_line_trouble(const char* problem, const char* what) {
    std::fprintf(stderr, "organdump-diff: %s%s\n", problem, what);
    std::fputs(usage_line, stderr);
    std::fprintf(stderr, "Try 'organdump-diff --help' for more information.\n");
    return exit_trouble;
}

// Reads the command line; returns exit_same when it is good.
int parse(int argc, char** argv, options& o) {
    bool only_paths = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!only_paths && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                only_paths = true;
            } else if (arg == "-q" || arg == "--brief") {
                o.brief = true;
            } else if (arg == "--json") {
                o.json = true;
            } else if (arg == "--ignore-unused") {
                o.ignore_unused = true;
            } else if (arg == "-h" || arg == "--help") {
                o.help = true;
            } else if (arg == "--version") {
                o.version = true;
            } else {
                return command_line_trouble("unknown option ", argv[i]);
            }
            continue;
        }
        if (o.path_count == 4) {
            return command_line_trouble("too many arguments", "");
        }
        o.paths[o.path_count++] = argv[i];
    }
    if (o.help || o.version) {
        return exit_same;
    }
    if (o.brief && o.json) {
        return command_line_trouble("--brief and --json exclude each other", "");
    }
    if (o.path_count != 2 && o.path_count != 4) {
        return command_line_trouble(o.path_count < 2 ? "two model files are needed"
                                                     : "a timbre map needs both the timbres "
                                                       "directory and the map file",
                                    "");
    }
    return exit_same;
}

void print_help() {
    std::fputs(usage_line, stdout);
    std::printf("Names every field that differs between two organ model files, one line each in\n"
                "file order, then a summary line. With a timbre map the sections and stops are\n"
                "named from it; the map only names, it is never compared.\n"
                "\n"
                "  -q, --brief          say only whether the models differ\n"
                "      --json           print the differences as one JSON document\n"
                "      --ignore-unused  leave out the bytes that no field interprets\n"
                "  -h, --help           print this help and exit\n"
                "      --version        print the version and exit\n"
                "\n"
                "Exit status: 0 if the models are identical, 1 if they differ, 2 on trouble.\n");
}

// A model file's first model_size bytes: mapped when the file is a
// regular one (no copy, and few page faults: two identical models are
// compared in place), read into `copy` otherwise.
struct model_view {
    const std::uint8_t* bytes = nullptr;
    void* mapping = nullptr;
};

// Opens and maps or reads a model; prints the trouble.
bool open_model(const char* path, model_image& copy, model_view& view) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        std::fprintf(stderr, "organdump-diff: cannot open %s: %s\n", path, std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size >= static_cast<off_t>(model_size)) {
        void* m = ::mmap(nullptr, model_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            ::close(fd);
            view.mapping = m;
            view.bytes = static_cast<const std::uint8_t*>(m);
            return true;
        }
    }
    std::size_t got = 0;
    while (got < copy.size()) {
        const ssize_t n = ::read(fd, copy.data() + got, copy.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            std::fprintf(stderr, "organdump-diff: cannot read %s: %s\n", path,
                         std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < copy.size()) {
        std::fprintf(stderr, "organdump-diff: %s holds %zu bytes, fewer than a model's %zu\n", path,
                     got, copy.size());
        return false;
    }
    view.bytes = copy.data();
    return true;
}

// Both models as images; true when they are identical.
bool load_models(const options& o, diff_state& state, bool& ok) {
    model_view a;
    model_view b;
    ok = open_model(o.paths[0], state.model_a, a) && open_model(o.paths[1], state.model_b, b);
    bool same = false;
    if (ok) {
        same = std::memcmp(a.bytes, b.bytes, model_size) == 0;
        if (!same) {
            if (a.bytes != state.model_a.data()) {
                std::memcpy(state.model_a.data(), a.bytes, model_size);
            }
            if (b.bytes != state.model_b.data()) {
                std::memcpy(state.model_b.data(), b.bytes, model_size);
            }
        }
    }
    for (void* m : {a.mapping, b.mapping}) {
        if (m != nullptr) {
            ::munmap(m, model_size);
        }
    }
    return same;
}

void print_map_messages(const char* path, const timbre_map_reader& reader) {
    for (const map_message& m : reader.messages) {
        std::fprintf(stderr, "organdump-diff: %s: %s", path, m.text.c_str());
    }
    if (reader.out_of_memory) {
        std::fprintf(stderr, "organdump-diff: %s: out of memory reading the timbre map\n", path);
    }
}

// Reads the map for as many sections as it holds, at most 8. Its warnings
// go to standard error. Returns the number of sections read, or -1 when the
// map cannot be read.
int read_map(const char* timbres_dir, const char* path, diff_state& state) {
    std::FILE* map = std::fopen(path, "r");
    if (map == nullptr) {
        std::fprintf(stderr, "organdump-diff: cannot open %s: %s\n", path, std::strerror(errno));
        return -1;
    }
    state.section_names = keyboard_names;
    clear_stop_table(state.stops);
    const bool read = read_whole_timbre_map(map, path, timbres_dir, state.section_names,
                                            state.stops, state.map_reader);
    print_map_messages(path, state.map_reader);
    if (!read) {
        return -1; // the reader has closed the stream
    }
    std::fclose(map);
    return state.map_reader.sections_read;
}

// Writes out to standard output and empties it; false when it failed.
bool write_out(std::string& out) {
    const bool ok = out.empty() || std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    out.clear();
    return ok;
}

int run_steps(const options& o, diff_state& state, std::string& out, bool& written) {
    bool loaded = false;
    const bool same = load_models(o, state, loaded);
    if (!loaded) {
        return exit_trouble;
    }
    // The map is read whatever the models hold: one that cannot be read is
    // trouble also when they are identical.
    model_names names = plain_names();
    int sections = 0;
    if (o.path_count == 4) {
        sections = read_map(o.paths[2], o.paths[3], state);
        if (sections < 0) {
            return exit_trouble;
        }
        names = names_from_map(state.section_names, state.stops);
    }
    if (same || (o.brief && !o.ignore_unused)) {
        if (!same) {
            out.append("Models ").append(o.paths[0]).append(" and ").append(o.paths[1]);
            out.append(" differ\n"); // "Models %s and %s differ\n"
        } else if (o.json) {
            comparison none;
            none.unused_ignored = o.ignore_unused;
            out = json_document(none, o.paths[0], o.paths[1]);
        }
        free_stop_table(state.stops, sections);
        return same ? exit_same : exit_differ;
    }
    compare_options how;
    how.ignore_unused = o.ignore_unused;
    int status = exit_same;
    if (o.json) {
        const comparison c = compare_models(state.model_a, state.model_b, names, how);
        status = c.differences.empty() ? exit_same : exit_differ;
        out = json_document(c, o.paths[0], o.paths[1]);
    } else if (o.brief) {
        const comparison c = compare_models(state.model_a, state.model_b, names, how);
        status = c.differences.empty() ? exit_same : exit_differ;
        if (status == exit_differ) {
            out.append("Models ").append(o.paths[0]).append(" and ").append(o.paths[1]);
            out.append(" differ\n"); // "Models %s and %s differ\n"
        }
    } else {
        // Area by area, the lines written out as they come, in blocks of
        // at most 32 KiB (a line that needs more goes out on its own).
        comparison c;
        c.differences.reserve(1024); // more than the largest area gives
        constexpr std::size_t block = 32 * 1024;
        std::size_t capacity = 2 * block; // left uncleared: only what is written is touched
        std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(capacity);
        std::size_t used = 0;
        for (int area = 0; area < area_count; ++area) {
            compare_area(state.model_a, state.model_b, names, how, area, c);
            for (const difference& d : c.differences) {
                const std::size_t bound = compare::difference_line_bound(d);
                if (used + bound > capacity) {
                    written = std::fwrite(buffer.get(), 1, used, stdout) == used && written;
                    used = 0;
                    if (bound > capacity) {
                        capacity = bound;
                        buffer = std::make_unique_for_overwrite<char[]>(capacity);
                    }
                }
                used = static_cast<std::size_t>(
                    compare::write_difference_line(buffer.get() + used, d) - buffer.get());
                if (used >= block) {
                    written = std::fwrite(buffer.get(), 1, used, stdout) == used && written;
                    used = 0;
                }
            }
            status = c.differences.empty() ? status : exit_differ;
            c.differences.clear();
        }
        out.assign(buffer.get(), used);
        if (status == exit_differ) {
            out.append(compare::summary_line(c));
        }
    }
    free_stop_table(state.stops, sections);
    return status;
}

} // namespace

int run_diff(int argc, char** argv, diff_state& state) {
    options o;
    const int parsed = parse(argc, argv, o);
    if (parsed != exit_same) {
        return parsed;
    }
    if (o.help) {
        print_help();
    } else if (o.version) {
        std::printf("organdump-diff %s\n", project_version);
    }
    if (o.help || o.version) {
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? exit_same : exit_trouble;
    }
    std::string out;
    bool written = true;
    const int status = run_steps(o, state, out, written);
    if (status == exit_trouble) {
        return status;
    }
    if (!write_out(out) || !written || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "organdump-diff: cannot write the output: %s\n", std::strerror(errno));
        return exit_trouble;
    }
    return status;
}

} // namespace organdump::diff
