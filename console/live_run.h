// The live runs: --follow (logs as they grow) and --port (asking a modem).
#pragma once

struct ConsoleOptions;
class ConsoleOutput;

int run_live(const ConsoleOptions& options, ConsoleOutput& out);

// The end of a live run: what waits goes out, and a failed write makes the
// run a failure.
int finish_live(int status, ConsoleOutput& out);
