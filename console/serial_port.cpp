// --port on every system: the port had, the command sent and the answer
// decoded, or with --follow every answer as it comes.
#include "serial_port.h"

#include "console_options.h"
#include "modem_answer.h"
#include "report_output.h"
#include "serial_device.h"
#include "stop_signal.h"

int run_port(const ConsoleOptions& options, ConsoleOutput& out)
{
    const LiveOptions& live = options.live;
    static char lines[1 << 16];
    out.collect(lines, false);
    StopSignal stop;

    SerialDevice port(stop);
    if (!port.open_port(live.port, live))
        return 1;
    if (live.follow)
        return follow_answers(options, out, port.reading(live));
    ModemAnswer answer(live.command);
    std::string why;
    const Heard heard = port.ask(live, answer, why);
    return finish_answer(heard, answer, options, out, why.c_str());
}
