// organdump-edit's writer at the edge of the file system: the owner,
// group, modes and extended attributes of the file it replaces; a file of
// several names; FIFOs, character devices and standard output written to,
// never replaced; symbolic links followed to their file; a signal in the
// middle of a write; two editors of one file at once; a failed flush.
// Runs that must be caught in the middle are made with the program linked
// with a controllable fsync (tests/kit/edit_with_fsync_faults.cpp).
#include "kit/testkit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace organdump {
namespace {

using testkit::model_builder;
using testkit::run_edit_tool;
using testkit::temp_dir;
namespace L = layout;

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

const std::string faults_tool = ORGANDUMP_EDIT_FSYNC_FAULTS_PATH;

std::string summary(int fields, int bytes) {
    return "Summary: fields " + std::to_string(fields) + ", sections 1, unnamed bytes 0, " +
           "differing bytes " + std::to_string(bytes) + "\n";
}

const std::string pitch_1_line = "pitch: 0 (440.00 Hz) -> 1 (440.03 Hz)\n" + summary(1, 1);

model_image base_model() {
    model_builder m;
    m.set(L::temperament_idx, 2);
    return m.image;
}

// The model bytes with the pitch set to 1, as the edits below write them.
std::string with_pitch_1(std::string model) {
    model[L::pitch.offset] = 1;
    return model;
}

// Two files' bytes alike, or where they first differ (a whole model in a
// failure message would say nothing).
testing::AssertionResult same_bytes(const std::string& got, const std::string& expected) {
    if (got == expected) {
        return testing::AssertionSuccess();
    }
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) {
        ++at;
    }
    return testing::AssertionFailure()
           << got.size() << " bytes against " << expected.size() << ", first differing at " << at;
}

using testkit::folder_names;

using names = std::vector<std::string>;

struct stat stat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

struct stat lstat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::string link_text(const std::string& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// A run started in the background, with its own environment, standard
// output on a given descriptor (or a file), standard error in a file,
// perhaps as the user nobody.
struct launch {
    std::string program = testkit::edit_tool_path();
    std::vector<std::string> args;
    std::vector<std::string> environment; // NAME=VALUE, besides the test's own
    int stdout_fd = -1;
    bool as_nobody = false;
};

struct child {
    pid_t pid = -1;
    std::string out_path;
    std::string err_path;
};

child start(const launch& l, const temp_dir& capture, const std::string& tag) {
    child c;
    c.out_path = capture.file(tag + ".out");
    c.err_path = capture.file(tag + ".err");
    const std::vector<std::string> argv = testkit::built_program_command(l.program, l.args);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.push_back(*e);
    }
    for (const std::string& e : l.environment) {
        env.push_back(const_cast<char*>(e.c_str()));
    }
    env.push_back(nullptr);
    const int out = l.stdout_fd >= 0
                        ? l.stdout_fd
                        : ::open(c.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(c.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int in = ::open("/dev/null", O_RDONLY);
    c.pid = ::fork();
    if (c.pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // The signals as a run from a shell has them: taken, not ignored.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            ::signal(s, SIG_DFL);
        }
        if (l.as_nobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(126);
        }
        ::execvpe(args[0], args.data(), env.data()); // the checker, such as valgrind, by the PATH
        ::_exit(127);
    }
    if (l.stdout_fd < 0) {
        ::close(out);
    }
    ::close(err);
    ::close(in);
    return c;
}

// Waits for the end of a run (at most time_limit seconds, then it is
// killed and the test fails): its status (128 + signal number for a run
// ended by a signal) and what it wrote.
testkit::run_result finish(const child& c, int time_limit = 120) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
    int wstatus = 0;
    for (;;) {
        const pid_t done = ::waitpid(c.pid, &wstatus, WNOHANG);
        if (done == c.pid) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(c.pid, SIGKILL);
            ::waitpid(c.pid, &wstatus, 0);
            ADD_FAILURE() << "a run did not end within " << time_limit << " seconds";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    testkit::run_result r;
    r.out = exists(c.out_path) ? testkit::read_file(c.out_path) : "";
    r.err = testkit::read_file(c.err_path);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return r;
}

// Whether a run has ended, leaving it to be waited for.
bool has_ended(const child& c) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == c.pid;
}

// Waits until a paused run has made its gate's .paused file.
bool wait_for_pause(const std::string& gate, const child& c) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!exists(gate + ".paused")) {
        if (has_ended(c) || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void open_gate(const std::string& gate) {
    const int fd = ::open((gate + ".go").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

class EditFiles : public testing::Test {
protected:
    temp_dir dir;
    temp_dir capture; // the runs' output and gates, out of the folder under test
    std::string model = dir.write_model("organ.bin", base_model());
    std::string old_model = testkit::read_file(model);
};

// --- owners, groups, modes, extended attributes ---------------------------

TEST_F(EditFiles, TheOwnerGroupAndModesOfTheFileReplacedAreKept) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs the superuser";
    }
    struct owner_case {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    };
    const owner_case cases[] = {
        {nobody, nogroup, 04755}, // a user's setuid file stays the user's
        {nobody, nogroup, 0600},  // and a private one stays readable to its owner
        {0, nogroup, 02750},
        {nobody, 0, 06711},
    };
    for (const owner_case& c : cases) {
        const std::string what =
            std::to_string(c.uid) + ":" + std::to_string(c.gid) + " " + std::to_string(c.mode);
        for (const std::vector<std::string>& how :
             {std::vector<std::string>{"--in-place=.orig", model},
              std::vector<std::string>{"-o", model, model}}) {
            ::unlink((model + ".orig").c_str());
            dir.write_model("organ.bin", base_model());
            ASSERT_EQ(::chown(model.c_str(), c.uid, c.gid), 0);
            ASSERT_EQ(::chmod(model.c_str(), c.mode), 0);
            std::vector<std::string> args = {"-q"};
            args.insert(args.end(), how.begin(), how.end());
            args.push_back("/globals/pitch=1");
            const auto r = run_edit_tool(args);
            EXPECT_EQ(r.status, 0) << what << " " << how[0];
            EXPECT_EQ(r.out + r.err, "") << what << " " << how[0];
            EXPECT_TRUE(same_bytes(testkit::read_file(model), with_pitch_1(old_model))) << what;
            std::vector<std::string> files = {model};
            if (how[0] != "-o") {
                files.push_back(model + ".orig");
                EXPECT_TRUE(same_bytes(testkit::read_file(model + ".orig"), old_model)) << what;
            }
            for (const std::string& f : files) {
                const struct stat st = stat_of(f);
                EXPECT_EQ(st.st_uid, c.uid) << what << " " << f;
                EXPECT_EQ(st.st_gid, c.gid) << what << " " << f;
                EXPECT_EQ(st.st_mode & 07777, c.mode) << what << " " << f;
            }
        }
    }
}

TEST_F(EditFiles, WhereTheOwnerCannotBeKeptSetuidAndSetgidAreDropped) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another user is made by the superuser";
    }
    // The user nobody edits, in a folder it may write, a file that is not
    // its own, or whose group is not its.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(capture.path().c_str(), 0777), 0);
    struct dropped_case {
        uid_t uid;
        gid_t gid;
        mode_t mode;
        mode_t kept;
        std::string err;
    };
    const std::string p = "organdump-edit: " + model;
    const dropped_case cases[] = {
        {0, 0, 06755, 0755,
         p + ": its owner (user 0, group 0) cannot be kept: the new file's is user 65534, group "
             "65534, without the setuid and setgid bits\n"},
        {0, 0, 04755, 0755,
         p + ": its owner (user 0, group 0) cannot be kept: the new file's is user 65534, group "
             "65534, without the setuid bit\n"},
        {nobody, 0, 02755, 0755,
         p + ": its group 0 cannot be kept: the new file's is user 65534, group 65534, without "
             "the setgid bit\n"},
        {0, 0, 0644, 0644,
         p + ": its owner (user 0, group 0) cannot be kept: the new file's is user 65534, group "
             "65534\n"},
    };
    // Whether the user nobody can run the built program at all: a build in
    // a folder only its owner may enter cannot be, and an emulator that
    // cannot open it says so with a status of its own (not 126 or 127).
    launch probe;
    probe.args = {"--version"};
    probe.as_nobody = true;
    if (finish(start(probe, capture, "nobody-probe")).status != 0) {
        GTEST_SKIP() << "the user nobody cannot run the built program here";
    }
    int n = 0;
    for (const dropped_case& c : cases) {
        dir.write_model("organ.bin", base_model());
        ASSERT_EQ(::chown(model.c_str(), c.uid, c.gid), 0);
        ASSERT_EQ(::chmod(model.c_str(), c.mode), 0);
        launch l;
        l.args = {"-q", "--in-place", model, "/globals/pitch=1"};
        l.as_nobody = true;
        const auto r = finish(start(l, capture, "nobody" + std::to_string(n++)));
        EXPECT_EQ(r.status, 0) << c.mode;
        EXPECT_EQ(r.err, c.err) << c.mode;
        const struct stat st = stat_of(model);
        EXPECT_EQ(st.st_uid, nobody) << c.mode;
        EXPECT_EQ(st.st_mode & 07777, c.kept) << c.mode;
        EXPECT_TRUE(same_bytes(testkit::read_file(model), with_pitch_1(old_model))) << c.mode;
    }
}

// An access ACL as the kernel stores it (system.posix_acl_access): the
// owner rw, the user nobody rw, the group r, the mask rw, others nothing.
std::string acl_bytes() {
    struct entry {
        std::uint16_t tag;
        std::uint16_t perm;
        std::uint32_t id;
    };
    const entry entries[] = {
        {0x01, 6, 0xffffffffu}, {0x02, 6, nobody},      {0x04, 4, 0xffffffffu},
        {0x10, 6, 0xffffffffu}, {0x20, 0, 0xffffffffu},
    };
    std::string out;
    const auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    put(2, 4); // the format's version
    for (const entry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return out;
}

std::string attribute(const std::string& path, const char* name) {
    char buffer[1024];
    const ssize_t n = ::getxattr(path.c_str(), name, buffer, sizeof buffer);
    return n < 0 ? "(none: " + std::string(std::strerror(errno)) + ")"
                 : std::string(buffer, static_cast<std::size_t>(n));
}

TEST_F(EditFiles, ExtendedAttributesAndTheAclAreKept) {
    const std::string acl = acl_bytes();
    if (::setxattr(model.c_str(), "user.organdump.test", "kept", 4, 0) != 0 ||
        ::setxattr(model.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
        GTEST_SKIP() << "the test folder's file system has no extended attributes or ACLs: "
                     << std::strerror(errno);
    }
    const mode_t mode = stat_of(model).st_mode & 07777;
    const auto r = run_edit_tool({"-q", "--in-place=.orig", model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_TRUE(same_bytes(testkit::read_file(model), with_pitch_1(old_model)));
    for (const std::string& f : {model, model + ".orig"}) {
        EXPECT_EQ(attribute(f, "user.organdump.test"), "kept") << f;
        EXPECT_EQ(attribute(f, "system.posix_acl_access"), acl) << f;
        EXPECT_EQ(stat_of(f).st_mode & 07777, mode) << f;
    }
}

// --- a file of several names ----------------------------------------------

TEST_F(EditFiles, AFileOfSeveralNamesIsNotPartedFromThemUnlessForced) {
    const std::string other = dir.file("other.bin");
    ASSERT_EQ(::link(model.c_str(), other.c_str()), 0);
    const std::string refusal = ": the file has 2 names (hard links), and a new file would part "
                                "it from the others; --force replaces this name alone\n";
    for (const std::vector<std::string>& how :
         {std::vector<std::string>{"--in-place", model},
          std::vector<std::string>{"-o", other, model},
          std::vector<std::string>{"-n", "--in-place", model}}) {
        std::vector<std::string> args = how;
        args.push_back("/globals/pitch=1");
        const auto r = run_edit_tool(args);
        EXPECT_EQ(r.status, 1) << how[0];
        EXPECT_EQ(r.out, "") << how[0];
        EXPECT_EQ(r.err, "organdump-edit: cannot write " + how[1 + (how[0] == "-n")] + refusal)
            << how[0];
        EXPECT_TRUE(same_bytes(testkit::read_file(model), old_model));
        EXPECT_EQ(stat_of(model).st_nlink, 2u);
    }
    const auto r = run_edit_tool({"--force", "--in-place", model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "organdump-edit: " + model + ": its 1 other name (a hard link) keeps the old file\n");
    EXPECT_EQ(r.out, pitch_1_line);
    EXPECT_TRUE(same_bytes(testkit::read_file(model), with_pitch_1(old_model)));
    EXPECT_TRUE(same_bytes(testkit::read_file(other), old_model));
    EXPECT_EQ(folder_names(dir.path()), (names{"organ.bin", "other.bin"}));
}

// --- FIFOs, character devices, standard output ----------------------------

// What a run writes into a FIFO, read as it goes; the FIFO is opened
// before the run, so that a run that never opens it is seen too.
testkit::run_result run_into_fifo(const std::string& fifo, const launch& l, const temp_dir& capture,
                                  std::string& received) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader, 0);
    const child c = start(l, capture, "fifo");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (bool ended = false;;) {
        char chunk[65536];
        const ssize_t n = ::read(reader, chunk, sizeof chunk);
        if (n > 0) {
            received.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (ended || std::chrono::steady_clock::now() > deadline) {
            break;
        }
        // One more read after the end takes what is left.
        ended = has_ended(c);
        if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::close(reader);
    return finish(c);
}

TEST_F(EditFiles, AFifoIsWrittenToNotReplaced) {
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string link = dir.file("fifo-link");
    ASSERT_EQ(::symlink("fifo", link.c_str()), 0);
    for (const std::string& out : {fifo, link}) {
        launch l;
        l.args = {"-o", out, model, "/globals/pitch=1"};
        std::string received;
        const auto r = run_into_fifo(fifo, l, capture, received);
        EXPECT_EQ(r.status, 0) << out;
        EXPECT_EQ(r.err, "") << out;
        EXPECT_EQ(r.out, pitch_1_line) << out;
        EXPECT_TRUE(same_bytes(received, with_pitch_1(old_model))) << out;
        EXPECT_TRUE(S_ISFIFO(lstat_of(fifo).st_mode));
        EXPECT_TRUE(S_ISLNK(lstat_of(link).st_mode));
        EXPECT_EQ(folder_names(dir.path()), (names{"fifo", "fifo-link", "organ.bin"}));
    }
}

TEST_F(EditFiles, ACharacterDeviceIsWrittenToNotReplaced) {
    // The superuser's runs write onto nodes of their own in the test
    // folder, never onto the system's; a user's onto the system's.
    std::string null_device = "/dev/null";
    std::string full_device = "/dev/full";
    if (::geteuid() == 0) {
        null_device = dir.file("null");
        full_device = dir.file("full");
        if (::mknod(null_device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
            ::mknod(full_device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            GTEST_SKIP() << "no device nodes can be made here: " << std::strerror(errno);
        }
        const int probe = ::open(full_device.c_str(), O_WRONLY);
        if (probe < 0) {
            GTEST_SKIP() << "the test folder's device nodes cannot be opened: "
                         << std::strerror(errno);
        }
        ::close(probe);
    }
    const std::string full_link = dir.file("full-link");
    ASSERT_EQ(::symlink(full_device.c_str(), full_link.c_str()), 0);

    auto r = run_edit_tool({"-o", null_device, model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, pitch_1_line);
    for (const std::string& out : {full_device, full_link}) {
        r = run_edit_tool({"-o", out, model, "/globals/pitch=1"});
        EXPECT_EQ(r.status, 2) << out;
        EXPECT_EQ(r.out, "") << out;
        EXPECT_EQ(r.err, "organdump-edit: cannot write " + out + ": No space left on device\n")
            << out;
    }
    EXPECT_TRUE(S_ISCHR(lstat_of(null_device).st_mode));
    EXPECT_TRUE(S_ISCHR(lstat_of(full_device).st_mode));
    EXPECT_TRUE(S_ISLNK(lstat_of(full_link).st_mode));
    EXPECT_TRUE(same_bytes(testkit::read_file(model), old_model));
}

TEST_F(EditFiles, StandardOutputByItsNameGetsTheModelAndTheLinesGoToStandardError) {
    // /dev/stdout, as a link of the test folder (a run as the superuser
    // must never replace the system's).
    const std::string standard = dir.file("stdout");
    ASSERT_EQ(::symlink("/proc/self/fd/1", standard.c_str()), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    launch l;
    l.args = {"-o", standard, model, "/globals/pitch=1"};
    l.stdout_fd = ends[1];
    const child c = start(l, capture, "stdout");
    ::close(ends[1]);
    std::string received;
    char chunk[65536];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ASSERT_GT(n, 0);
        received.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    const auto r = finish(c);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, pitch_1_line);
    EXPECT_TRUE(same_bytes(received, with_pitch_1(old_model)));
    EXPECT_EQ(link_text(standard), "/proc/self/fd/1");
}

TEST_F(EditFiles, InPlaceOnAFileThatIsNotRegularIsRefused) {
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string null_link = dir.file("null-link");
    ASSERT_EQ(::symlink("/dev/null", null_link.c_str()), 0);
    const std::pair<std::string, const char*> cases[] = {
        {fifo, "a FIFO"},
        {null_link, "a character device"},
    };
    // A run that read the FIFO as its model would wait for a writer.
    testkit::run_options soon;
    soon.time_limit_seconds = 30;
    for (const auto& [path, kind] : cases) {
        for (const char* how : {"--in-place", "--in-place=.orig"}) {
            const auto r = run_edit_tool({how, path, "/globals/pitch=1"}, soon);
            EXPECT_EQ(r.status, 2) << path;
            EXPECT_EQ(r.out, "") << path;
            EXPECT_EQ(r.err, "organdump-edit: cannot edit " + path + " in place: it is " + kind +
                                 ", not a regular file\n")
                << path;
        }
    }
    EXPECT_TRUE(S_ISFIFO(lstat_of(fifo).st_mode));
    EXPECT_EQ(link_text(null_link), "/dev/null");
    EXPECT_TRUE(S_ISCHR(stat_of("/dev/null").st_mode));
    EXPECT_EQ(folder_names(dir.path()), (names{"fifo", "null-link", "organ.bin"}));
}

// --- symbolic links ---------------------------------------------------------

TEST_F(EditFiles, ALinkIsFollowedToTheFileItNames) {
    // The link in the test folder, its file in a folder of its own: the
    // temporary file is made beside the file.
    const std::string sub = dir.make_dir("sub");
    const std::string file = dir.write_model("sub/s.bin", base_model());
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    const std::string link = dir.file("l.bin");
    ASSERT_EQ(::symlink("sub/s.bin", link.c_str()), 0);

    auto r = run_edit_tool({"-q", "--in-place", link, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(link_text(link), "sub/s.bin");
    EXPECT_TRUE(same_bytes(testkit::read_file(file), with_pitch_1(old_model)));
    EXPECT_EQ(stat_of(file).st_mode & 07777, 0600u);
    EXPECT_EQ(folder_names(dir.path()), (names{"l.bin", "organ.bin", "sub"}));
    EXPECT_EQ(folder_names(sub), (names{"s.bin"}));

    // The copy is named after the file edited, beside it.
    r = run_edit_tool({"-q", "--in-place=.orig", link, "/globals/pitch=2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_TRUE(same_bytes(testkit::read_file(file + ".orig"), with_pitch_1(old_model)));
    EXPECT_EQ(stat_of(file + ".orig").st_mode & 07777, 0600u);
    EXPECT_EQ(folder_names(sub), (names{"s.bin", "s.bin.orig"}));
    EXPECT_EQ(link_text(link), "sub/s.bin");

    // -o through a link, and through a link to a link.
    const std::string link2 = dir.file("l2.bin");
    ASSERT_EQ(::symlink("l.bin", link2.c_str()), 0);
    r = run_edit_tool({"-q", "-o", link2, model, "/globals/pitch=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_TRUE(same_bytes(testkit::read_file(file), with_pitch_1(old_model)));
    EXPECT_EQ(link_text(link2), "l.bin");
    EXPECT_EQ(link_text(link), "sub/s.bin");
    EXPECT_EQ(stat_of(file).st_mode & 07777, 0600u);
    EXPECT_EQ(folder_names(dir.path()), (names{"l.bin", "l2.bin", "organ.bin", "sub"}));
    EXPECT_EQ(folder_names(sub), (names{"s.bin", "s.bin.orig"}));
}

TEST_F(EditFiles, ADanglingLinkOrALoopIsAnError) {
    const std::string dangling = dir.file("dangling.bin");
    ASSERT_EQ(::symlink("none/missing.bin", dangling.c_str()), 0);
    const std::string loop = dir.file("loop.bin");
    ASSERT_EQ(::symlink("loop.bin", loop.c_str()), 0);
    // The copy's name leading back to the model.
    ASSERT_EQ(::symlink("organ.bin", (model + ".orig").c_str()), 0);
    const std::string p = "organdump-edit: cannot write ";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-o", dangling, model},
         p + dangling + ": it is a symbolic link to a file that does not exist\n"},
        {{"--in-place", dangling},
         p + dangling + ": it is a symbolic link to a file that does not exist\n"},
        {{"-n", "-o", dangling, model},
         p + dangling + ": it is a symbolic link to a file that does not exist\n"},
        {{"-o", loop, model}, p + loop + ": Too many levels of symbolic links\n"},
        {{"--in-place=.orig", model}, p + model + ".orig: it is the model itself\n"},
    };
    for (const auto& [how, err] : cases) {
        std::vector<std::string> args = how;
        args.push_back("/globals/pitch=1");
        const auto r = run_edit_tool(args);
        EXPECT_EQ(r.status, 2) << how[1];
        EXPECT_EQ(r.out, "") << how[1];
        EXPECT_EQ(r.err, err) << how[1];
    }
    EXPECT_EQ(link_text(dangling), "none/missing.bin");
    EXPECT_EQ(link_text(loop), "loop.bin");
    EXPECT_EQ(link_text(model + ".orig"), "organ.bin");
    EXPECT_TRUE(same_bytes(testkit::read_file(model), old_model));
    EXPECT_EQ(folder_names(dir.path()),
              (names{"dangling.bin", "loop.bin", "organ.bin", "organ.bin.orig"}));
}

// --- signals ----------------------------------------------------------------

TEST_F(EditFiles, ASignalInTheMiddleOfAWriteRemovesTheTemporaryFile) {
    struct signal_case {
        int signal_number;
        const char* how;
        int paused_call; // the fsync the run is caught in
        names left;
    };
    const signal_case cases[] = {
        {SIGINT, "--in-place", 1, {"organ.bin"}},
        {SIGTERM, "--in-place", 1, {"organ.bin"}},
        {SIGHUP, "--in-place", 1, {"organ.bin"}},
        {SIGPIPE, "--in-place", 1, {"organ.bin"}},
        // In the copy's write, and in the model's after the copy is made.
        {SIGTERM, "--in-place=.orig", 1, {"organ.bin"}},
        {SIGTERM, "--in-place=.orig", 3, {"organ.bin", "organ.bin.orig"}},
    };
    int n = 0;
    for (const signal_case& c : cases) {
        ::unlink((model + ".orig").c_str());
        const std::string what = std::string(strsignal(c.signal_number)) + " " + c.how;
        const std::string gate = capture.file("gate" + std::to_string(n));
        launch l;
        l.program = faults_tool;
        l.args = {c.how, model, "/globals/pitch=1"};
        l.environment = {"ORGANDUMP_TEST_FSYNC=" + std::to_string(c.paused_call) +
                         ":pause:" + gate};
        const child run = start(l, capture, "signal" + std::to_string(n++));
        ASSERT_TRUE(wait_for_pause(gate, run)) << what;
        // Caught with its temporary file written.
        EXPECT_EQ(folder_names(dir.path()).size(), c.left.size() + 1) << what;
        ::kill(run.pid, c.signal_number);
        const auto r = finish(run);
        EXPECT_EQ(r.status, 128 + c.signal_number) << what;
        EXPECT_EQ(r.out + r.err, "") << what;
        EXPECT_EQ(folder_names(dir.path()), c.left) << what;
        EXPECT_TRUE(same_bytes(testkit::read_file(model), old_model)) << what;
    }
}

// --- two editors at once ----------------------------------------------------

TEST_F(EditFiles, ASecondEditorWaitsForTheFirstAndReadsItsEdit) {
    const std::string gate = capture.file("gate");
    for (const char* second : {"--in-place", "-o"}) {
        dir.write_model("organ.bin", base_model());
        ::unlink((gate + ".paused").c_str());
        ::unlink((gate + ".go").c_str());
        launch first;
        first.program = faults_tool;
        first.args = {"-q", "--in-place", model, "/globals/midi_rx/0=1"};
        first.environment = {"ORGANDUMP_TEST_FSYNC=1:pause:" + gate};
        const child a = start(first, capture, "first");
        ASSERT_TRUE(wait_for_pause(gate, a));
        launch other;
        other.args = {"-q", second};
        if (std::string(second) == "-o") {
            other.args.push_back(model);
        }
        other.args.insert(other.args.end(), {model, "/globals/midi_rx/1=2"});
        const child b = start(other, capture, "second");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(has_ended(b)) << second << ": the second editor did not wait";
        open_gate(gate);
        const auto ra = finish(a);
        const auto rb = finish(b);
        EXPECT_EQ(ra.status, 0);
        EXPECT_EQ(ra.out + ra.err, "");
        EXPECT_EQ(rb.status, 0) << second;
        EXPECT_EQ(rb.out + rb.err, "") << second;
        std::string expected = old_model;
        expected[L::midi_rx.element_offset(0)] = 1;
        expected[L::midi_rx.element_offset(1)] = 2;
        EXPECT_TRUE(same_bytes(testkit::read_file(model), expected)) << second;
        EXPECT_EQ(folder_names(dir.path()), (names{"organ.bin"}));
    }
}

TEST_F(EditFiles, EditorsStartedTogetherLoseNoUpdate) {
    // Eight editors of one model at once, each setting one element of
    // midi_rx; half of them --in-place, half -o onto the model itself.
    for (int round = 0; round < 3; ++round) {
        dir.write_model("organ.bin", base_model());
        std::vector<child> runs;
        for (int i = 0; i < 8; ++i) {
            launch l;
            const std::string assignment =
                "/globals/midi_rx/" + std::to_string(i) + "=" + std::to_string(i + 1);
            if (i % 2 == 0) {
                l.args = {"-q", "--in-place", model, assignment};
            } else {
                l.args = {"-q", "-o", model, model, assignment};
            }
            runs.push_back(start(l, capture, "editor" + std::to_string(i)));
        }
        std::string expected = old_model;
        for (int i = 0; i < 8; ++i) {
            const auto r = finish(runs[static_cast<std::size_t>(i)]);
            EXPECT_EQ(r.status, 0) << round << " " << i;
            EXPECT_EQ(r.out + r.err, "") << round << " " << i;
            expected[L::midi_rx.element_offset(static_cast<std::size_t>(i))] =
                static_cast<char>(i + 1);
        }
        EXPECT_TRUE(same_bytes(testkit::read_file(model), expected)) << round;
        EXPECT_EQ(folder_names(dir.path()), (names{"organ.bin"}));
    }
}

// --- flushes ----------------------------------------------------------------

TEST_F(EditFiles, AFailedFlushOfTheFileOrItsFolderIsTrouble) {
    const std::string out = dir.write("out.bin", "the old output\n");
    struct flush_case {
        const char* plan;
        std::string err;
        std::string left; // what OUT holds after the run
    };
    const flush_case cases[] = {
        {"1:eio", "cannot write " + out + ": Input/output error", "the old output\n"},
        // The rename is done when the folder's flush fails.
        {"2:eio", "cannot write " + out + ": cannot flush its folder: Input/output error",
         with_pitch_1(old_model)},
    };
    int n = 0;
    for (const flush_case& c : cases) {
        dir.write("out.bin", "the old output\n");
        launch l;
        l.program = faults_tool;
        l.args = {"-o", out, model, "/globals/pitch=1"};
        l.environment = {std::string("ORGANDUMP_TEST_FSYNC=") + c.plan};
        const auto r = finish(start(l, capture, "flush" + std::to_string(n++)));
        EXPECT_EQ(r.status, 2) << c.plan;
        EXPECT_EQ(r.out, "") << c.plan;
        EXPECT_EQ(r.err, "organdump-edit: " + c.err + "\n") << c.plan;
        EXPECT_TRUE(same_bytes(testkit::read_file(out), c.left)) << c.plan;
        EXPECT_EQ(folder_names(dir.path()), (names{"organ.bin", "out.bin"})) << c.plan;
    }
    // Without a failure the program with the wrapped fsync writes as the
    // program does.
    launch l;
    l.program = faults_tool;
    l.args = {"-o", out, model, "/globals/pitch=1"};
    const auto r = finish(start(l, capture, "flush-ok"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, pitch_1_line);
    EXPECT_TRUE(same_bytes(testkit::read_file(out), with_pitch_1(old_model)));
}

} // namespace
} // namespace organdump
