#include "driver/run.hpp"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    // Written to a pipe or a file, the report goes out in large blocks; on a
    // terminal the stream keeps its line buffering.
    static char stdout_buffer[64 * 1024];
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    if (!terminal) {
        std::setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
    }
    // The run state is main's own record, passed on by reference. It lives in
    // static storage, constant-initialised by the loader (zero pages, touched
    // only when used), so that starting the tool costs no clearing of the
    // model image and the stop table, as a heap or stack record would.
    static constinit organdump::run_state state;
    state.terminal = terminal;
    return organdump::run(argc, argv, state);
}
