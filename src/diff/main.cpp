#include "diff/diff_run.hpp"

int main(int argc, char** argv) {
    // The run state is main's own record, in static storage: the two model
    // images and the stop table cost no clearing at start.
    static constinit organdump::diff::diff_state state;
    return organdump::diff::run_diff(argc, argv, state);
}
