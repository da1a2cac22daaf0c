#include "driver/run.hpp"

int main(int argc, char** argv) {
    // The run state is main's own record, passed on by reference. It lives in
    // static storage, constant-initialised by the loader (zero pages, touched
    // only when used), so that starting the tool costs no clearing of the
    // model image and the stop table, as a heap or stack record would.
    static constinit organdump::run_state state;
    return organdump::run(argc, argv, state);
}
