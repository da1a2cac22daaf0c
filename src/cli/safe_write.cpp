#include "cli/safe_write.hpp"

#include "cli/messages.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
        folder.assign(path, 0, slash == 0 ? 1 : slash);
        name.assign(path, slash + 1);
    }
}

std::string failure(const char* path, const char* what, int error) {
    return "cannot write " + cli::shown(path) + ": " + what + std::strerror(error);
}

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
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
    const unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                              (static_cast<unsigned long>(::getpid()) << 20) ^
                              (attempt * 2654435761u);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06lx", mix & 0xffffff);
    // A long name is cut so that the temporary's stays within NAME_MAX.
    return folder + "/." + name.substr(0, 200) + "." + suffix;
}

} // namespace

std::string replace_file(const write_request& r) {
    std::string folder;
    std::string name;
    split_path(r.path, folder, name);
    if (name.empty()) {
        return "cannot write " + cli::shown(r.path) + ": no file name";
    }
    struct stat old {};
    bool keep_mode = false;
    mode_t mode = 0666;
    const char* mode_path = r.mode_from != nullptr ? r.mode_from : r.path;
    if (::lstat(mode_path, &old) == 0 && S_ISREG(old.st_mode)) {
        keep_mode = true;
        mode = old.st_mode & 07777;
    }
    struct stat at {};
    if (::lstat(r.path, &at) == 0 && S_ISDIR(at.st_mode)) {
        return "cannot write " + cli::shown(r.path) + ": " + std::strerror(EISDIR);
    }
    std::string temporary;
    int fd = -1;
    for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporary_name(folder, name, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    keep_mode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            return failure(r.path, "cannot create a file in its folder: ", errno);
        }
    }
    if (fd < 0) {
        return failure(r.path, "cannot create a file in its folder: ", EEXIST);
    }
    const auto give_up = [&](const char* what) {
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return failure(r.path, what, error);
    };
    if (keep_mode && ::fchmod(fd, mode) != 0) {
        return give_up("");
    }
    if (!write_all(fd, r.data, r.size)) {
        return give_up("");
    }
    if (r.sync && ::fsync(fd) != 0) {
        return give_up("");
    }
    const int closing = ::close(fd);
    fd = -1;
    if (closing != 0) {
        return give_up("");
    }
    if (::rename(temporary.c_str(), r.path) != 0) {
        return give_up("");
    }
    if (r.sync) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(
                dir); // the rename is done; a folder that cannot be synced keeps it all the same
            ::close(dir);
        }
    }
    return {};
}

std::string write_standard_output(const std::uint8_t* data, std::size_t size) {
    if (!write_all(STDOUT_FILENO, data, size)) {
        return std::string("cannot write standard output: ") + std::strerror(errno);
    }
    return {};
}

std::string replaceable(const char* path) {
    std::string folder;
    std::string name;
    split_path(path, folder, name);
    struct stat at {};
    if (::lstat(path, &at) == 0 && S_ISDIR(at.st_mode)) {
        return "cannot write " + cli::shown(path) + ": " + std::strerror(EISDIR);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return failure(path, "cannot create a file in its folder: ", errno);
    }
    return {};
}

} // namespace organdump::cli
