// The run of the modes beyond the default decode: every file named (or
// standard input) in turn, compressed or not, reports alone on standard
// output, messages about the run on standard error.
#pragma once

struct ConsoleOptions;

// Returns the exit status: 1 when any input could not be decoded to its end
// or the command line was rejected.
int run_reports(const ConsoleOptions& options);
