// The run of organdump-edit: its command line, the model or document it
// reads, the edit, what changed, and the safe writing of the result.
#pragma once

namespace organdump::edit {

// Exit statuses: written (or, with --dry-run, writable); refused, nothing
// written; trouble (an input that cannot be read, an output that cannot be
// written, a wrong command line).
inline constexpr int exit_written = 0;
inline constexpr int exit_refused = 1;
inline constexpr int exit_trouble = 2;

// Runs organdump-edit on an argument vector; returns the exit status.
// Never exits the process.
int run_edit(int argc, char** argv);

} // namespace organdump::edit
