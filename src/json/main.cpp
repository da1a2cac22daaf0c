// organdump-json: the whole organ model, and optionally its timbre map, as
// one JSON document on standard output. Messages go to standard error; the
// document is written only once it is complete, so a failure leaves
// standard output empty.
#include "model/load.hpp"
#include "json/export.hpp"

#include "project_version.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr int status_ok = 0;
constexpr int status_unreadable = 1;
constexpr int status_usage = 2;

constexpr const char* usage_text = "Usage: organdump-json [--pretty] <raw organ model file> "
                                   "[<timbres bin directory> <timbre map file>]\n";

constexpr const char* help_text =
    "Writes everything an organ model file holds as one JSON document on standard\n"
    "output: the header, every global setting, the voice record and panning of\n"
    "all 8 x 32 stops, the bytes no field interprets, and with a timbre map its\n"
    "section and stop names, alternatives and messages.\n"
    "\n"
    "  --pretty    indent the document by two spaces\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit status: 0 success, 1 the model or the map cannot be read, 2 wrong\n"
    "command line. See organdump-json(1).\n";

// The program's own state, in static storage like organdump's.
struct json_state {
    organdump::model_image model{};
    organdump::section_name_table section_names{};
    organdump::stop_table stops{};
    organdump::timbre_map_reader reader{};
};

void message(const char* what, const char* path, const char* why) {
    std::fprintf(stderr, "organdump-json: %s %s: %s\n", what, path, why);
}

// Each message of the map reader, on standard error.
void print_map_messages(const char* map_path, const organdump::timbre_map_reader& reader) {
    for (const organdump::map_message& m : reader.messages) {
        std::fprintf(stderr, "organdump-json: %s: %s", map_path, m.text.c_str());
    }
    if (reader.out_of_memory) {
        std::fprintf(stderr, "organdump-json: %s: out of memory reading the timbre map\n",
                     map_path);
    }
}

int run(int argc, char** argv, json_state& state) {
    bool pretty = false;
    const char* files[3] = {nullptr, nullptr, nullptr};
    int file_count = 0;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!options_done && arg == "--help") {
            std::fputs(usage_text, stdout);
            std::fputs(help_text, stdout);
            return std::fflush(stdout) == 0 ? status_ok : status_unreadable;
        }
        if (!options_done && arg == "--version") {
            std::printf("organdump-json %s\n", organdump::project_version);
            return std::fflush(stdout) == 0 ? status_ok : status_unreadable;
        }
        if (!options_done && arg == "--pretty") {
            pretty = true;
        } else if (!options_done && arg == "--") {
            options_done = true;
        } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "organdump-json: unknown option %s\n%s", argv[i], usage_text);
            return status_usage;
        } else if (file_count < 3) {
            files[file_count++] = argv[i];
        } else {
            file_count = 4;
        }
    }
    if (file_count != 1 && file_count != 3) {
        std::fputs(usage_text, stderr);
        return status_usage;
    }
    const char* model_path = files[0];
    switch (organdump::load_model(model_path, state.model)) {
    case organdump::load_result::open_failed:
        message("cannot open", model_path, std::strerror(errno));
        return status_unreadable;
    case organdump::load_result::read_failed:
        message("cannot read", model_path, "not a whole model (56616 bytes)");
        return status_unreadable;
    case organdump::load_result::ok:
        break;
    }
    organdump::clear_stop_table(state.stops);
    state.section_names = organdump::keyboard_names;
    const char* timbres_dir = files[1];
    const char* map_path = files[2];
    if (map_path != nullptr) {
        std::FILE* map = std::fopen(map_path, "r");
        if (map == nullptr) {
            message("cannot open", map_path, std::strerror(errno));
            return status_unreadable;
        }
        const bool read = organdump::read_whole_timbre_map(
            map, map_path, timbres_dir, state.section_names, state.stops, state.reader);
        print_map_messages(map_path, state.reader);
        if (!read) {
            return status_unreadable; // the reader has closed the map
        }
        std::fclose(map);
    }

    const organdump::json::document doc = organdump::json::export_document(
        organdump::json::export_input{model_path, state.model, timbres_dir, map_path,
                                      map_path != nullptr, state.section_names, state.stops,
                                      state.reader},
        pretty);
    organdump::free_stop_table(state.stops, organdump::stop_table_sections);
    if (std::fwrite(doc.bytes.get(), 1, doc.size, stdout) != doc.size || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "organdump-json: cannot write the document: %s\n",
                     std::strerror(errno));
        return status_unreadable;
    }
    return status_ok;
}

} // namespace

int main(int argc, char** argv) {
    static json_state state;
    try {
        return run(argc, argv, state);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "organdump-json: %s\n", e.what());
        return status_unreadable;
    }
}
