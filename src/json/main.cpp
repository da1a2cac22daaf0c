// organdump-json: the whole organ model, and optionally its timbre map, as
// one JSON document on standard output (or one line for each of many
// models). Messages go to standard error; every input is read and checked
// before the document's first byte goes out, in 64 KiB blocks as it is
// made, so a failure leaves standard output empty.
#include "json/json_run.hpp"

int main(int argc, char** argv) {
    // The run state is main's own record, in static storage like organdump's.
    static organdump::json::json_state state;
    return organdump::json::run_json(argc, argv, state);
}
