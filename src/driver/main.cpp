#include "driver/run.hpp"

#include <unistd.h>

int main(int argc, char** argv) {
    // One decision for the whole run: on a terminal the report's lines go out
    // as they end and the texts of the files show their control bytes
    // escaped; into a file or a pipe it goes out in 64 KiB blocks.
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    // The run state is main's own record, passed on by reference. It lives in
    // static storage, constant-initialised by the loader (zero pages, touched
    // only when used), so that starting the tool costs no clearing of the
    // model image and the stop table, as a heap or stack record would.
    static constinit organdump::run_state state;
    state.terminal = terminal;
    return organdump::run(argc, argv, state);
}
