#include "html/html_run.hpp"

#include "html/page.hpp"
#include "html/page_out.hpp"
#include "model/load.hpp"

#include "project_version.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

namespace organdump::html {
namespace {

constexpr const char* program = "organdump-html";

void print_usage(std::FILE* to) {
    std::fprintf(to,
                 "Usage: %s [--compare <model B>] <raw organ model file> "
                 "[<timbres bin directory> <timbre map file>]\n",
                 program);
}

void print_help() {
    print_usage(stdout);
    std::printf("Writes one self-contained HTML page of an organ model on standard output: its\n"
                "header and scope, the stop grid, the temperaments, tremulants, wind, volumes\n"
                "and outputs, and the values that its tables cannot name.\n"
                "\n"
                "  --compare <model B>  mark every stop and value that differs from model B,\n"
                "                       and list the differences\n"
                "  --help               show this help and exit\n"
                "  --version            show the version and exit\n"
                "\n"
                "With a timbre map the stops are named from it. Exit status: 0 the page was\n"
                "written, 1 a model or the map could not be read, 2 a wrong command line.\n");
}

int usage_error(const char* why) {
    std::fprintf(stderr, "%s: %s\n", program, why);
    print_usage(stderr);
    return html_exit_usage;
}

bool load(const char* path, model_image& model) {
    errno = 0;
    switch (load_model(path, model)) {
    case load_result::ok:
        return true;
    case load_result::open_failed:
        std::fprintf(stderr, "%s: cannot open %s: %s\n", program, path, std::strerror(errno));
        return false;
    case load_result::read_failed:
        std::fprintf(stderr, "%s: cannot read %s: not a whole model (%zu bytes)\n", program, path,
                     model_size);
        return false;
    }
    return false;
}

void print_map_messages(const char* map_path, const timbre_map_reader& reader) {
    for (const map_message& m : reader.messages) {
        std::fprintf(stderr, "%s: %s: %.*s", program, map_path, static_cast<int>(m.text.size()),
                     m.text.data());
    }
    if (reader.out_of_memory) {
        std::fprintf(stderr, "%s: %s: out of memory reading the timbre map\n", program, map_path);
    }
}

// The map is read to its last section, as organdump-json reads it; its
// warnings go to standard error and the page is written all the same.
bool read_map(const char* timbres_dir, const char* map_path, html_state& state) {
    std::FILE* map = std::fopen(map_path, "r");
    if (map == nullptr) {
        std::fprintf(stderr, "%s: cannot open %s: %s\n", program, map_path, std::strerror(errno));
        return false;
    }
    const bool read = read_whole_timbre_map(map, map_path, timbres_dir, state.section_names,
                                            state.stops, state.map_reader);
    print_map_messages(map_path, state.map_reader);
    if (!read) {
        return false; // closed, and everything released, by the reader
    }
    std::fclose(map);
    state.map_sections = state.map_reader.sections_read;
    return true;
}

int run_steps(int argc, char** argv, html_state& state) {
    const char* other_path = nullptr;
    std::vector<const char*> operands;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_done && arg == "--help") {
            print_help();
            return html_exit_ok;
        }
        if (!options_done && arg == "--version") {
            std::printf("%s %s\n", program, project_version);
            return html_exit_ok;
        }
        if (!options_done && arg == "--compare") {
            if (i + 1 >= argc) {
                return usage_error("--compare needs a model file");
            }
            if (other_path != nullptr) {
                return usage_error("--compare given twice");
            }
            other_path = argv[++i];
        } else if (!options_done && arg == "--") {
            options_done = true;
        } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s\n", program, argv[i]);
            print_usage(stderr);
            return html_exit_usage;
        } else {
            operands.push_back(argv[i]);
        }
    }
    if (operands.size() != 1 && operands.size() != 3) {
        print_usage(stderr);
        return html_exit_usage;
    }
    if (!load(operands[0], state.model)) {
        return html_exit_unreadable;
    }
    if (other_path != nullptr && !load(other_path, state.other)) {
        return html_exit_unreadable;
    }
    state.section_names = keyboard_names;
    if (operands.size() == 3 && !read_map(operands[1], operands[2], state)) {
        return html_exit_unreadable;
    }

    // The comparison organdump-diff makes of model B and this model, named
    // by the map when one was read.
    compare::comparison comparison;
    if (other_path != nullptr) {
        const compare::model_names names =
            operands.size() == 3 ? compare::names_from_map(state.section_names, state.stops)
                                 : compare::plain_names();
        comparison = compare::compare_models(state.other, state.model, names, {});
    }
    page_out page;
    write_page(page, page_input{state.model, state.section_names,
                                operands.size() == 3 ? &state.stops : nullptr, state.map_sections,
                                other_path != nullptr ? other_path : "",
                                other_path != nullptr ? &comparison : nullptr});
    free_stop_table(state.stops, stop_table_sections);
    if (std::fwrite(page.text.data(), 1, page.text.size(), stdout) != page.text.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the page: %s\n", program, std::strerror(errno));
        return html_exit_unreadable;
    }
    return html_exit_ok;
}

} // namespace

int run_html(int argc, char** argv, html_state& state) {
    int status = html_exit_unreadable;
    try {
        status = run_steps(argc, argv, state);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return status == html_exit_ok ? html_exit_unreadable : status;
    }
    return status;
}

} // namespace organdump::html
