// What became of the command sent to the modem, said on standard error, and
// a whole answer decoded in the mode of the run: the same on every system.
#pragma once

#include <string_view>

struct ConsoleOptions;
class ConsoleOutput;
class ModemAnswer;

enum class Heard {
    Answer,    // its OK came
    Stopped,   // SIGINT, SIGTERM or Ctrl-C came first
    Silent,    // the modem was silent for the timeout
    Error,     // it answered ERROR
    Failed,    // the port could not be read; why is the system's text
};

// Returns the exit status. why: the system's text for Failed.
int finish_answer(Heard heard, const ModemAnswer& answer, const ConsoleOptions& options, ConsoleOutput& out,
                  const char* why = "");

// The message of an interrupted run, and of a command that could not be sent.
void say_interrupted(const char* device);
void say_not_sent(const char* device, const char* why);
