// The options of the live runs: following logs as they grow (--follow) and
// asking a modem on a serial port (--port and its settings).
#pragma once

#include <string_view>

enum class FlowControl { None, RtsCts };

// The command that qd sends when none is given: no diagnostics command of
// this report is written down, so qd has its own name for it, and a modem
// that answers another takes --command.
inline constexpr std::string_view DefaultDiagnosticsCommand = "AT+QDIAG";

struct LiveOptions {
    bool follow = false;              // --follow, -f: wait for more at the end of each input
    const char* port = nullptr;       // --port=DEVICE; nullptr: none
    unsigned long speed = 115200;     // --speed=BPS
    FlowControl flow = FlowControl::None;   // --flow=rtscts|none
    std::string_view command = DefaultDiagnosticsCommand;   // --command=TEXT
    bool commandGiven = false;        // with --follow on a port, the command is sent only when given
    unsigned timeout = 5;             // --timeout=SECONDS, for the modem's answer

    bool portSettings = false;        // --speed, --flow, --command or --timeout given

    // The settings alone make a live run too, which refuses them.
    bool wanted() const { return follow || port || portSettings; }
};

enum class Taken;

// Takes one of those option words into live; each may be given once.
Taken take_live_option(std::string_view argument, LiveOptions& live);
