// organdump-html: writes one self-contained HTML page of an organ model on
// standard output; messages go to standard error.
//
//   organdump-html [--compare <old model>] <raw organ model file>
//                  [<timbres bin directory> <timbre map file>]
//
// Exit status: 0 the page was written; 1 a model or the map could not be
// read, or the page could not be written (nothing, or not all of it, on
// standard output); 2 a wrong command line.
#include "html/html_run.hpp"

int main(int argc, char** argv) {
    // The run state is main's own record, in static storage like the
    // report tool's.
    static organdump::html::html_state state;
    return organdump::html::run_html(argc, argv, state);
}
