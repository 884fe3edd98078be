// --port: the modem asked for its diagnostics answer on a serial port, and
// that answer decoded in the mode of the run. Each system has its own source
// file.
#pragma once

struct ConsoleOptions;
class ConsoleOutput;

// Returns the exit status: 1 with a message on standard error when the port
// cannot be had or the modem gives no whole answer.
int run_port(const ConsoleOptions& options, ConsoleOutput& out);
