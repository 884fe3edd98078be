// --follow: logs read to their end and then as they grow, like `tail -F`,
// until SIGINT or SIGTERM. Each system has its own source file.
#pragma once

struct ConsoleOptions;
class ConsoleOutput;

// Returns the exit status: 0 after a stop by signal, 1 when the command line
// names no log.
int run_follow(const ConsoleOptions& options, ConsoleOutput& out);
