/*
 * Writes bytes to a path so that a regular file is replaced as a whole: they go to a temporary
 * file in the same folder, which is then renamed over the target. find_output comes first and
 * fills the output_target that the other calls read; lock_output may follow, and write_output then
 * picks the way by the target's kind. Streams and standard output are written directly. Failures
 * come back as message texts, empty on success. The temporary's path and its armed flag are shared
 * with a signal handler across the process, so replacements must not run side by side.
 */
#include "cli/safe_write.hpp"

#include "cli/messages.hpp"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

namespace organdump::cli {
namespace {

// The folder of a path ("." for a bare name) and its last component.
void split_path(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    // Assigned piece by piece: GCC 12 takes a string literal assigned to a
    // string for an overlapping copy (-Wrestrict) in an optimised build.
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        name.assign(path);
    } else {
        // For "/x" the folder is "/" and not an empty string. "a/b" gives "a" and "b"; "a/" gives
        // an empty name, which replace_file refuses.
        folder.assign(path, 0, slash == 0 ? 1 : slash);
        name.assign(path, slash + 1);
    }
}

std::string cannot_write(const std::string& given, const std::string& reason) {
    return "cannot write " + cli::shown(given) + ": " + reason;
}

// Puts what before the system's error text. An empty what leaves that text alone, as in "cannot
// write a.bin: Permission denied".
std::string failure(const std::string& given, const char* what, int error) {
    return cannot_write(given, what + std::string(std::strerror(error)));
}

// Goes on after partial writes and interrupted calls until all bytes are out; a size of 0 succeeds
// without a write. On false errno holds the reason, so a caller must take it before calling
// anything else.
bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that returns 0 sets no errno; EIO gives the caller an error to tell, and
            // stopping here keeps the loop from turning forever.
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A name for the temporary file that no other run is likely to choose.
std::string temporary_name(const std::string& folder, const std::string& name, unsigned attempt) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The attempt number changes the result from one try to the next, even if the clock has not
    // moved.
    const unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                              (static_cast<unsigned long>(::getpid()) << 20) ^
                              (attempt * 2654435761u);
    char suffix[16];
    // Only the low 24 bits are used, as six hex digits, so the file name is at most 1 + 200 + 1 +
    // 6 = 208 bytes long.
    std::snprintf(suffix, sizeof suffix, "%06lx", mix & 0xffffff);
    // A long name is cut so that the temporary's stays within NAME_MAX.
    return folder + "/." + name.substr(0, 200) + "." + suffix;
}

// Inode numbers repeat across file systems, so the device must agree too.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

existing_file facts_of(const struct stat& st) {
    existing_file f;
    f.device = static_cast<std::uint64_t>(st.st_dev);
    f.inode = static_cast<std::uint64_t>(st.st_ino);
    f.links = static_cast<std::uint64_t>(st.st_nlink);
    f.owner = static_cast<std::uint32_t>(st.st_uid);
    f.group = static_cast<std::uint32_t>(st.st_gid);
    // The file type bits stay in for kind_name; keep_metadata masks them off.
    f.mode = static_cast<std::uint32_t>(st.st_mode);
    return f;
}

// The temporary file that a signal removes: its path is built before the
// file exists, and armed only while the file does, so that the handler
// calls nothing but unlink and raise.
constexpr int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
// Must agree with the list above: it sizes the arrays in cleanup_handlers and bounds their loops.
constexpr int cleanup_signal_count = 4;
// A fixed buffer, so that the handler needs no memory management to read it. replace_file checks
// the length before copying a path in.
char pending_temporary[PATH_MAX + 256];
// A type that a handler may share with the code it interrupts.
volatile sig_atomic_t temporary_armed = 0;

// While the flag is 0 the stored path may be old or half copied, so it is left alone. The signal
// is raised again in either case, so the parent process sees a run ended by that signal.
extern "C" void remove_temporary_and_end(int signal_number) {
    if (temporary_armed != 0) {
        ::unlink(pending_temporary);
        temporary_armed = 0;
    }
    // SA_RESETHAND has put the default action back, and SA_NODEFER lets the
    // signal in at once: the run ends as the signal ends it.
    ::raise(signal_number);
}

// The handlers stand while a temporary file may exist; signals that the
// run was started with ignored stay ignored.
struct cleanup_handlers {
    // The action to put back, filled in only where installed is true.
    struct sigaction before[cleanup_signal_count] {};
    bool installed[cleanup_signal_count]{};

    cleanup_handlers() {
        for (int i = 0; i < cleanup_signal_count; ++i) {
            struct sigaction now {};
            // Asked before anything is set, so that an ignored signal, such as SIGHUP under nohup,
            // is at no moment taken by the handler.
            if (::sigaction(cleanup_signals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) {
                continue;
            }
            struct sigaction handler {};
            handler.sa_handler = remove_temporary_and_end;
            sigemptyset(&handler.sa_mask);
            handler.sa_flags = SA_RESETHAND | SA_NODEFER;
            installed[i] = ::sigaction(cleanup_signals[i], &handler, &before[i]) == 0;
        }
    }
    ~cleanup_handlers() {
        for (int i = 0; i < cleanup_signal_count; ++i) {
            // A skipped signal has nothing saved in before, and restoring from that would change
            // its action.
            if (installed[i]) {
                ::sigaction(cleanup_signals[i], &before[i], nullptr);
            }
        }
    }
    cleanup_handlers(const cleanup_handlers&) = delete;
    cleanup_handlers& operator=(const cleanup_handlers&) = delete;
};

// The cleanup signals held back while the armed state and the file's
// existence change together.
struct signals_held {
    sigset_t before{};
    signals_held() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : cleanup_signals) {
            sigaddset(&set, s);
        }
        ::sigprocmask(SIG_BLOCK, &set, &before);
    }
    // A signal that came meanwhile is delivered once the old mask is back, and the handler then
    // finds the flag and the file in agreement.
    ~signals_held() { ::sigprocmask(SIG_SETMASK, &before, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;
};

// Copies every extended attribute of from (an ACL among them: the
// system.posix_acl_* attributes) onto fd; a file system without them has
// none to copy. "" or the message.
std::string copy_attributes(const std::string& given, const char* from, int fd) {
    // A size of 0 asks only for the length of the name list.
    ssize_t length = ::listxattr(from, nullptr, 0);
    if (length < 0 && (errno == ENOTSUP || errno == ENOSYS)) {
        return {};
    }
    std::unique_ptr<char[]> names;
    for (int attempt = 0; length >= 0 && attempt < 8; ++attempt) {
        // The extra byte keeps the size passed below from being 0, which would ask for the length
        // again and read nothing.
        names.reset(new char[static_cast<std::size_t>(length) + 1]);
        const ssize_t got = ::listxattr(from, names.get(), static_cast<std::size_t>(length) + 1);
        if (got >= 0 || errno != ERANGE) {
            length = got;
            break;
        }
        length = ::listxattr(from, nullptr, 0); // it grew meanwhile
    }
    if (length < 0) {
        return failure(given, "cannot read its extended attributes: ", errno);
    }
    // The names lie one after another, each ended by a null byte, so strlen + 1 steps to the next:
    // "user.a" moves at by 7.
    for (ssize_t at = 0; at < length;) {
        const char* name = names.get() + at;
        at += static_cast<ssize_t>(std::strlen(name)) + 1;
        ssize_t size = ::getxattr(from, name, nullptr, 0);
        std::unique_ptr<char[]> value;
        for (int attempt = 0; size >= 0 && attempt < 8; ++attempt) {
            value.reset(new char[static_cast<std::size_t>(size) + 1]);
            const ssize_t got =
                ::getxattr(from, name, value.get(), static_cast<std::size_t>(size) + 1);
            if (got >= 0 || errno != ERANGE) {
                size = got;
                break;
            }
            size = ::getxattr(from, name, nullptr, 0);
        }
        if (size < 0 && errno == ENODATA) {
            continue; // removed meanwhile
        }
        // ENOTSUP from the set leaves this attribute out and goes on. Another error ends the copy
        // with a message, upon which replace_file removes the temporary.
        if (size < 0 ||
            (::fsetxattr(fd, name, value.get(), static_cast<std::size_t>(size), 0) != 0 &&
             errno != ENOTSUP)) {
            return cannot_write(given, "cannot keep its extended attribute " + cli::shown(name) +
                                           ": " + std::strerror(errno));
        }
    }
    return {};
}

// Gives fd the owner and group of old, then (after its extended
// attributes) its permission bits: setuid and setgid only where the owner
// and group are kept. A notice says what could not be kept.
std::string keep_metadata(const std::string& given, const output_target& from, int fd,
                          std::vector<std::string>& notices) {
    const existing_file& old = from.file;
    const auto old_uid = static_cast<uid_t>(old.owner);
    const auto old_gid = static_cast<gid_t>(old.group);
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return failure(given, "", errno);
    }
    // Changing the owner usually needs privilege, while a group the user belongs to can be set
    // without it. So when the joint change fails, the group is tried alone. Neither result decides
    // anything: the second fstat shows what took hold.
    if ((now.st_uid != old_uid || now.st_gid != old_gid) && ::fchown(fd, old_uid, old_gid) != 0 &&
        now.st_gid != old_gid) {
        ::fchown(fd, static_cast<uid_t>(-1), old_gid); // the group at least
    }
    if (::fstat(fd, &now) != 0) {
        return failure(given, "", errno);
    }
    if (std::string problem = copy_attributes(given, from.path.c_str(), fd); !problem.empty()) {
        return problem;
    }
    // The low 12 bits: the permissions with setuid, setgid and sticky, without the file type.
    auto mode = static_cast<mode_t>(old.mode & 07777);
    const bool owner_kept = now.st_uid == old_uid;
    const bool group_kept = now.st_gid == old_gid;
    if (!owner_kept || !group_kept) {
        // Under another owner setuid would run the program as the wrong user. When the owner is
        // lost both bits go, and 06755 becomes 0755; when only the group is lost just setgid goes,
        // and 04755 stays.
        const mode_t dropped = mode & (owner_kept ? S_ISGID : (S_ISUID | S_ISGID));
        mode &= ~dropped;
        std::string what = owner_kept ? "group " + std::to_string(old.group)
                                      : "owner (user " + std::to_string(old.owner) + ", group " +
                                            std::to_string(old.group) + ")";
        std::string notice = cli::shown(given) + ": its " + what +
                             " cannot be kept: the new file's is user " +
                             std::to_string(now.st_uid) + ", group " + std::to_string(now.st_gid);
        if (dropped != 0) {
            notice += (dropped & S_ISUID) != 0 && (dropped & S_ISGID) != 0
                          ? ", without the setuid and setgid bits"
                      : (dropped & S_ISUID) != 0 ? ", without the setuid bit"
                                                 : ", without the setgid bit";
        }
        notices.push_back(notice);
    }
    // Comes last, because a change of owner can clear setuid and setgid, and setting an ACL can
    // change the permission bits.
    if (::fchmod(fd, mode) != 0) {
        return failure(given, "", errno);
    }
    return {};
}

// Creates the temporary, fills it, gives it its metadata, closes it and renames it. The target is
// not touched before the rename, so a failure up to there leaves it as it was, and the temporary
// is removed. A failure to flush the folder comes after the rename: a message is returned then
// although the new contents already stand at the path.
std::string replace_file(const write_request& r, std::vector<std::string>& notices) {
    const output_target& target = *r.target;
    const std::string& given = target.given;
    std::string folder;
    std::string name;
    split_path(target.path, folder, name);
    if (name.empty()) {
        return cannot_write(given, "no file name");
    }
    const output_target* metadata = r.metadata_from != nullptr ? r.metadata_from : &target;
    // With no regular file to take metadata from, the new file keeps the permissions that the
    // umask leaves of 0666.
    const bool keep = metadata->kind == output_kind::regular;

    // Lives until the function returns, so the handlers outlast the temporary file.
    const cleanup_handlers handlers;
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporary_name(folder, name, attempt);
        if (temporary.size() >= sizeof pending_temporary) {
            return failure(given, "cannot create a file in its folder: ", ENAMETOOLONG);
        }
        // The flag is 0 here, so the handler does not read the buffer while it changes.
        std::memcpy(pending_temporary, temporary.c_str(), temporary.size() + 1);
        // Spans the open and the arming: a signal between the two would end the run and leave the
        // file behind.
        const signals_held held;
        // O_EXCL makes the name this run's own: where something already exists the open fails with
        // EEXIST and the next round tries another name. A file that is to get old metadata starts
        // as 0600, so that other users get no access before keep_metadata has set its final mode.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    keep ? 0600 : 0666);
        if (fd >= 0) {
            temporary_armed = 1;
        } else if (errno != EEXIST) {
            return failure(given, "cannot create a file in its folder: ", errno);
        }
    }
    if (fd < 0) {
        return failure(given, "cannot create a file in its folder: ", EEXIST);
    }
    const auto remove_temporary = [&] {
        const signals_held held;
        ::unlink(temporary.c_str());
        temporary_armed = 0;
    };
    const auto give_up = [&](const char* what) {
        // Saved first, since the close and the unlink may change errno.
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        remove_temporary();
        return failure(given, what, error);
    };
    if (!write_all(fd, r.data, r.size)) {
        return give_up("");
    }
    // After the bytes: a write by a run without the privilege would take
    // setuid and setgid away again.
    if (keep) {
        if (std::string problem = keep_metadata(given, *metadata, fd, notices); !problem.empty()) {
            ::close(fd);
            remove_temporary();
            return problem;
        }
    }
    // The bytes are flushed before the rename gives them the target's name; otherwise a power loss
    // could leave that name on an incomplete file.
    if (r.sync && ::fsync(fd) != 0) {
        return give_up("");
    }
    const int closing = ::close(fd);
    // The descriptor is given up even when close fails, so give_up must not close it a second
    // time.
    fd = -1;
    if (closing != 0) {
        return give_up("");
    }
    {
        // Makes the rename and the disarming one step for the handler: after the rename the
        // temporary's name is no longer this run's to unlink.
        const signals_held held;
        if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            temporary_armed = 0;
            return failure(given, "", error);
        }
        temporary_armed = 0;
    }
    if (r.sync) {
        // The rename is done; until the folder is flushed it may not
        // survive a power loss, which the status must say.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) {
            return failure(given, "cannot flush its folder: ", errno);
        }
        // EINVAL: a file system that cannot flush a folder on its own.
        if (::fsync(dir) != 0 && errno != EINVAL) {
            const int error = errno;
            ::close(dir);
            return failure(given, "cannot flush its folder: ", error);
        }
        ::close(dir);
    }
    return {};
}

// Writes to a FIFO or a character device as cp would: opened (without
// creating it), written, closed; the status is the write's.
std::string write_stream(const write_request& r) {
    const output_target& target = *r.target;
    // Without O_CREAT and O_TRUNC, a path that now names a regular file is neither created nor
    // emptied before the check below refuses it. O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    const int fd = ::open(target.given.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return failure(target.given, "", errno);
    }
    struct stat at {};
    // The kind was found by path earlier, and the path may name something else by now; the open
    // descriptor shows what would really be written to.
    if (::fstat(fd, &at) != 0 || S_ISREG(at.st_mode) || S_ISDIR(at.st_mode)) {
        ::close(fd);
        return cannot_write(target.given, "it was replaced while being opened");
    }
    if (::isatty(fd) == 1) {
        ::close(fd);
        return cli::shown(target.given) + " is a terminal: a model is written to a file or a pipe";
    }
    if (!write_all(fd, r.data, r.size)) {
        const int error = errno;
        ::close(fd);
        return failure(target.given, "", error);
    }
    if (::close(fd) != 0) {
        return failure(target.given, "", errno);
    }
    return {};
}

} // namespace

output_target::~output_target() {
    // Closing the descriptor releases the lock that lock_output took, so the lock lasts as long as
    // the target.
    if (lock_fd >= 0) {
        ::close(lock_fd);
    }
}

const char* kind_name(const existing_file& file) {
    const auto mode = static_cast<mode_t>(file.mode);
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    return S_ISREG(mode) ? "a regular file" : "not a regular file";
}

// Resets all that it finds out but leaves lock_fd alone, since lock_output calls it again. The
// order of the tests decides the kind: a regular file stays regular even when it is also standard
// output, with only the flag set, while a pipe or device that is standard output is written
// through the open descriptor and not opened anew.
std::string find_output(const char* given, output_target& t) {
    t.given = given;
    t.path = given;
    t.kind = output_kind::new_file;
    t.file = {};
    t.is_standard_output = false;
    struct stat st {};
    if (::stat(given, &st) != 0) {
        const int error = errno;
        struct stat link {};
        // stat follows links, so a link to nothing looks like a missing file until lstat is asked.
        // Taken for a new file, the link itself would be replaced by the rename.
        if (error == ENOENT && ::lstat(given, &link) == 0 && S_ISLNK(link.st_mode)) {
            return cannot_write(t.given, "it is a symbolic link to a file that does not exist");
        }
        if (error == ENOENT) {
            return {}; // a new file (a missing folder is told when it is created)
        }
        return failure(t.given, "", error);
    }
    if (S_ISDIR(st.st_mode)) {
        return failure(t.given, "", EISDIR);
    }
    t.file = facts_of(st);
    struct stat standard {};
    // For "/dev/stdout" in a pipeline stat reports the pipe that descriptor 1 holds, so device and
    // inode agree.
    t.is_standard_output = ::fstat(STDOUT_FILENO, &standard) == 0 && same_file(st, standard);
    if (S_ISREG(st.st_mode)) {
        t.kind = output_kind::regular;
        struct stat link {};
        if (::lstat(given, &link) == 0 && S_ISLNK(link.st_mode)) {
            char* real = ::realpath(given, nullptr);
            if (real == nullptr) {
                return failure(t.given, "", errno);
            }
            // The rename must reach the file behind the link; with the link's own path it would
            // replace the link. given stays as it was typed, for the messages.
            t.path = real;
            std::free(real);
        }
        return {};
    }
    if (t.is_standard_output) {
        t.kind = output_kind::standard_output;
        return {};
    }
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        t.kind = output_kind::stream;
        return {};
    }
    return cannot_write(t.given, std::string("it is ") + kind_name(t.file) +
                                     ", which is neither replaced nor written to");
}

// Waits for an exclusive lock on a regular file, then makes sure that the locked file is the one
// the path still names. Other kinds, and a file that may not be opened for reading, return with no
// lock and no message.
std::string lock_output(output_target& t) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (t.kind != output_kind::regular) {
            return {};
        }
        // O_NONBLOCK keeps the open from waiting for a writer if the path has become a FIFO.
        const int fd = ::open(t.path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            return {};
        }
        if (fd >= 0) {
            int locked = -1;
            do {
                locked = ::flock(fd, LOCK_EX);
            } while (locked != 0 && errno == EINTR);
            if (locked != 0) {
                const int error = errno;
                ::close(fd);
                return failure(t.given, "cannot lock it: ", error);
            }
            struct stat held {};
            struct stat named {};
            // A replacement puts a new inode at the path. If another run held the lock on inode 10
            // and renamed inode 11 into place, this run wakes with 10 locked while the path names
            // 11, so it lets go and starts again.
            if (::fstat(fd, &held) == 0 && ::stat(t.path.c_str(), &named) == 0 &&
                same_file(held, named) && S_ISREG(held.st_mode)) {
                if (t.lock_fd >= 0) {
                    ::close(t.lock_fd);
                }
                t.lock_fd = fd;
                // Owner, group and mode may have changed during the wait, and keep_metadata works
                // from these facts.
                t.file = facts_of(held);
                return {};
            }
            ::close(fd);
        }
        // Another run has replaced the file meanwhile: the path is found again.
        if (std::string problem = find_output(t.given.c_str(), t); !problem.empty()) {
            return problem;
        }
    }
    return cannot_write(t.given, "it is replaced again and again");
}

std::string write_output(const write_request& r, std::vector<std::string>& notices) {
    switch (r.target->kind) {
    case output_kind::stream:
        return write_stream(r);
    case output_kind::standard_output:
        return write_standard_output(r.data, r.size);
    case output_kind::new_file:
    case output_kind::regular:
        break;
    }
    return replace_file(r, notices);
}

// Finds the target and writes it in one call, without taking a lock.
std::string write_file(const char* path, const std::uint8_t* data, std::size_t size, bool sync,
                       std::vector<std::string>& notices) {
    output_target target;
    if (std::string problem = find_output(path, target); !problem.empty()) {
        return problem;
    }
    return write_output({&target, data, size, nullptr, sync}, notices);
}

std::string write_standard_output(const std::uint8_t* data, std::size_t size) {
    // Goes straight to the descriptor, past stdio, so text still waiting in stdout's buffer would
    // come out after these bytes.
    if (!write_all(STDOUT_FILENO, data, size)) {
        return std::string("cannot write standard output: ") + std::strerror(errno);
    }
    return {};
}

// Asks ahead of the write whether it is permitted, from the kind and path that find_output has
// set. Nothing is created or opened, and the answer can change before the write.
std::string replaceable(const output_target& t) {
    if (t.kind == output_kind::standard_output) {
        return {};
    }
    if (t.kind == output_kind::stream) {
        if (::access(t.given.c_str(), W_OK) != 0) {
            return failure(t.given, "", errno);
        }
        return {};
    }
    std::string folder;
    std::string name;
    split_path(t.path, folder, name);
    // A file is replaced by creating another in its folder and renaming it, so the folder's write
    // and search permissions count and not the file's own: a 0444 file in a writable folder
    // passes.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return failure(t.given, "cannot create a file in its folder: ", errno);
    }
    return {};
}

} // namespace organdump::cli
