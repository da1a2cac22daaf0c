// organdump-edit with its fsync calls in a test's hands, linked with
// -Wl,--wrap=fsync: ORGANDUMP_TEST_FSYNC="N:eio" makes the Nth call fail
// with EIO; "N:pause:GATE" makes the Nth call create the file GATE.paused
// and wait until a file GATE.go exists (a signal may end the run
// meanwhile) before it flushes. Without the variable every call flushes.
#include "edit/edit_run.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <time.h>
#include <unistd.h>

extern "C" int __real_fsync(int fd);

extern "C" int __wrap_fsync(int fd) {
    static int calls = 0;
    ++calls;
    const char* plan = std::getenv("ORGANDUMP_TEST_FSYNC");
    if (plan == nullptr || std::atoi(plan) != calls) {
        return __real_fsync(fd);
    }
    const char* action = std::strchr(plan, ':');
    if (action != nullptr && std::strcmp(action, ":eio") == 0) {
        errno = EIO;
        return -1;
    }
    if (action != nullptr && std::strncmp(action, ":pause:", 7) == 0) {
        const std::string gate = action + 7;
        const int paused = ::open((gate + ".paused").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (paused >= 0) {
            ::close(paused);
        }
        const std::string go = gate + ".go";
        while (::access(go.c_str(), F_OK) != 0) {
            const timespec pause{0, 2000000};
            ::nanosleep(&pause, nullptr);
        }
    }
    return __real_fsync(fd);
}

int main(int argc, char** argv) {
    return organdump::edit::run_edit(argc, argv);
}
