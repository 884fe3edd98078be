// What became of the command sent to the modem, said on standard error, and
// a whole answer decoded in the mode of the run: the same on every system.
#pragma once

#include "view_buffer.h"

#include <string>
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
    NotSent,   // the command could not be sent; why is the system's text
};

// Hands bytes read from the port to answer; true, with heard set, once the
// answer ended (its OK or ERROR came).
bool answer_ended(ModemAnswer& answer, std::string_view bytes, Heard& heard);

// Returns the exit status. why: the system's text for Failed.
int finish_answer(Heard heard, const ModemAnswer& answer, const ConsoleOptions& options, ConsoleOutput& out,
                  const char* why = "");

// The message of a command that could not be sent.
void say_not_sent(const char* device, const char* why);

// The bytes of an open port as the views of a log, read as they come until
// the run is stopped, and the way to send it a command.
class PortReading : public ArrivingBlocks {
public:
    virtual bool send(std::string_view text) = 0;
    // The system's text for the last failure, of a send or a read.
    virtual std::string problem() const = 0;

protected:
    ~PortReading() = default;
};

// --port with --follow: every answer the modem sends, each as it ends, until
// the stop; the command is sent first when --command was given.
int follow_answers(const ConsoleOptions& options, ConsoleOutput& out, PortReading& port);
