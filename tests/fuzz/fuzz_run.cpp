// libFuzzer harness: drives one whole run of the tool (model bytes, both
// counts, optionally a timbre map and timbre files) through the same run()
// the executable calls. The report goes to /dev/null.
#include "driver/run.hpp"
#include "fuzz/fuzz_compare.hpp"
#include "fuzz/fuzz_export.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/fuzz_page.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using organdump::model_size;

constexpr std::size_t max_timbre_files = 8;

struct workspace {
    std::string dir;
    std::string model;
    std::string map;
    std::string timbres;
};

const char* workspace_dir = nullptr;

const workspace& the_workspace() {
    static const workspace ws = [] {
        std::string pattern = (fs::temp_directory_path() / "organdump-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        workspace w{pattern, pattern + "/model.bin", pattern + "/map.txt", pattern + "/timbres"};
        fs::create_directories(w.timbres);
        // Removed when the fuzzer exits normally; the path is kept apart from
        // the workspace, which is gone by then.
        workspace_dir = ::strdup(pattern.c_str());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workspace_dir, ec);
        });
        // The report is not looked at; only crashes, leaks and sanitizer
        // findings count.
        const int null_fd = ::open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            ::dup2(null_fd, STDOUT_FILENO);
            ::close(null_fd);
        }
        return w;
    }();
    return ws;
}

void write_file(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::abort();
    }
    if (size != 0 && std::fwrite(data, 1, size, f) != size) {
        std::abort();
    }
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const workspace& ws = the_workspace();
    const auto in =
        organdump::fuzz::decode(std::string_view(reinterpret_cast<const char*>(data), size));

    organdump::model_image image{};
    std::size_t reach = 0;
    for (const auto& patch : in.patches) {
        for (std::size_t i = 0; i < patch.bytes.size() && patch.offset + i < model_size; ++i) {
            image[patch.offset + i] = static_cast<std::uint8_t>(patch.bytes[i]);
            reach = std::max(reach, patch.offset + i + 1);
        }
    }
    const bool short_model = (in.flags & organdump::fuzz::flag_short_model) != 0;
    write_file(ws.model, image.data(), short_model ? reach : model_size);
    organdump::fuzz::check_comparison(image); // organdump-diff against a fixed model

    for (std::size_t i = 0; i < max_timbre_files; ++i) {
        const std::string path = ws.timbres + "/t" + std::to_string(i) + ".bin";
        if (i < in.timbre_files.size()) {
            write_file(path, in.timbre_files[i].data(), in.timbre_files[i].size());
        } else {
            ::unlink(path.c_str());
        }
    }

    std::string keyb = std::to_string(in.keyb);
    std::string phys = std::to_string(in.phys);
    std::string program = "organdump";
    std::string model = ws.model;
    std::string timbres = ws.timbres;
    std::string map = ws.map;
    std::vector<char*> argv{program.data(), model.data(), keyb.data(), phys.data()};
    if (in.flags & (organdump::fuzz::flag_map | organdump::fuzz::flag_missing_map)) {
        if (in.flags & organdump::fuzz::flag_map) {
            write_file(ws.map, in.map_text.data(), in.map_text.size());
        } else {
            ::unlink(ws.map.c_str());
        }
        argv.push_back(timbres.data());
        argv.push_back(map.data());
    }
    argv.push_back(nullptr);

    auto state = std::make_unique<organdump::run_state>();
    const int status = organdump::run(static_cast<int>(argv.size() - 1), argv.data(), *state);
    // A run ends in a report or a failure, nothing else.
    if (status != organdump::exit_ok && status != organdump::exit_failure) {
        std::abort();
    }
    // One input in eight is exported as well: a whole export and its parse
    // cost about as much as a hundred runs of the report.
    if (!short_model && size % 8 == 0) {
        const bool with_map = (in.flags & organdump::fuzz::flag_map) != 0;
        organdump::fuzz::check_export(image, with_map ? timbres.c_str() : nullptr,
                                      with_map ? map.c_str() : nullptr);
    }
    // One input in eight, chosen by its bytes, also as organdump-html's
    // page: writing a page costs several runs of the tool.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (std::hash<std::string_view>{}(bytes) % 8 == 0) {
        organdump::fuzz::check_page(image, timbres.c_str(),
                                    (in.flags & organdump::fuzz::flag_map) ? map.c_str() : nullptr);
    }
    return 0;
}
