/*
 * Hands the command line to run_edit, whose result becomes the exit status.
 */
#include "edit/edit_run.hpp"

int main(int argc, char** argv) {
    return organdump::edit::run_edit(argc, argv);
}
