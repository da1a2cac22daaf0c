#include "merge/merge_run.hpp"

int main(int argc, char** argv) {
    // The run state is main's own record, in static storage: the four model
    // images cost no clearing at start.
    static constinit organdump::merge::merge_state state;
    return organdump::merge::run_merge(argc, argv, state);
}
