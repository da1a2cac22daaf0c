// The tool changes no file: runs with and without a timbre map leave every
// input and folder as it was, and open nothing for writing.
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace organdump {
namespace {

namespace fs = std::filesystem;
using testkit::model_builder;
using testkit::run_program;
using testkit::run_tool;
using testkit::temp_dir;
using testkit::tool_path;

// Everything a write would change about each entry of a tree: kind, mode,
// size, modification and status change times, and a file's bytes.
std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    auto add = [&](const fs::path& p) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            entries[p.string()] = "<cannot stat>";
            return;
        }
        std::ostringstream e;
        e << st.st_mode << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.'
          << st.st_mtim.tv_nsec << ' ' << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
        if (S_ISREG(st.st_mode)) {
            e << ' ' << testkit::read_file(p.string());
        }
        entries[p.string()] = e.str();
    };
    add(root);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        add(entry.path());
    }
    return entries;
}

// The file calls of a trace that create, change or remove anything.
std::vector<std::string> writing_calls(const std::string& trace) {
    static const char* const write_flags[] = {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC",
                                              "O_APPEND"};
    std::vector<std::string> found;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const bool is_open = line.find(" open(") != std::string::npos ||
                             line.find(" openat(") != std::string::npos ||
                             line.find(" openat2(") != std::string::npos;
        bool writes = !is_open && line.find('(') != std::string::npos;
        for (const char* flag : write_flags) {
            writes = writes || line.find(flag) != std::string::npos;
        }
        if (writes) {
            found.push_back(line);
        }
    }
    return found;
}

bool strace_works() {
    if (::access("/usr/bin/strace", X_OK) != 0) {
        return false;
    }
    return run_program({"/usr/bin/strace", "-qq", "-o", "/dev/null", "/bin/true"}).status == 0;
}

class NoWrites : public testing::Test {
protected:
    temp_dir dir;
    std::string model = dir.write_model(
        "organ.bin", model_builder{}.set_text(layout::model_name, "Untouched").image);
    std::string timbres = dir.make_dir("timbres");
    std::string map;
    std::vector<std::vector<std::string>> runs;

    void SetUp() override {
        dir.write("timbres/Good.bin", std::string(300, '\x02'));
        dir.write("timbres/Short.bin", std::string(20, '\x02'));
        dir.make_dir("timbres/Folder.bin");
        map = dir.write("map.txt", "TIMBRE_MAP_VERSION 1\n"
                                   "SECTION_INFO Great 2\n"
                                   "STOP \"Flute\" \"Flute 8\" P 1 0x00 0x00 0 0 0x0 4\n"
                                   "v1.0.0 \"Good\" \"Good\" 0\n"
                                   "v1.0.0 \"Short\" \"Short\" 0\n"
                                   "v1.0.0 \"Folder\" \"Folder\" 0\n"
                                   "v1.0.0 \"Missing\" \"Missing\" 0\n"
                                   "STOP \"Gamba\" \"Gamba 8\" P 2 0x00 0x00 0 0 0x0 0\n");
        const std::string failing = dir.write("failing.txt", "TIMBRE_MAP_VERSION 1\n");
        runs = {
            {model, "8", "6"},
            {model, "1", "1", timbres, map},
            {model, "2", "1", timbres, failing},
            {model, "1", "1", timbres, dir.file("no-map.txt")},
        };
        // The runs end as intended: a report, a warning and a report, a
        // failed map, an ignored map.
        const int statuses[] = {0, 0, 255, 0};
        for (std::size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(run_tool(runs[i]).status, statuses[i]) << "run " << i;
        }
    }
};

TEST_F(NoWrites, InputsAndFoldersStayAsTheyWere) {
    const auto before = snapshot(dir.path());
    // Modification times only show a change once the clock has moved on.
    ::usleep(20000);
    for (const auto& args : runs) {
        run_tool(args);
    }
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(NoWrites, NothingIsOpenedForWriting) {
    if (!testkit::tool_runs_directly() || !strace_works()) {
        GTEST_SKIP() << "needs strace, and the tool run without emulator or checker";
    }
    temp_dir traces;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string trace = traces.file("trace" + std::to_string(i));
        std::vector<std::string> argv = {
            "/usr/bin/strace",
            "-f",
            "-qq",
            "-o",
            trace,
            "-e",
            "trace=open,openat,openat2,creat,truncate,ftruncate,unlink,unlinkat,rename,renameat,"
            "renameat2,mkdir,mkdirat,rmdir,link,linkat,symlink,symlinkat,chmod,fchmod,fchmodat,"
            "chown,fchown,lchown,fchownat,utime,utimes,utimensat,mknod,mknodat",
            tool_path()};
        argv.insert(argv.end(), runs[i].begin(), runs[i].end());
        run_program(argv);
        const std::string calls = testkit::read_file(trace);
        // The trace holds the tool's own opens: the model file at least.
        EXPECT_NE(calls.find("\"" + model + "\", O_RDONLY"), std::string::npos) << calls;
        EXPECT_EQ(writing_calls(calls), std::vector<std::string>{}) << "run " << i;
    }
}

} // namespace
} // namespace organdump
