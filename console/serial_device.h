// The serial port of a --port run as each system has it: opened for qd
// alone, set to 8N1 at the speed asked, its settings back (and, where the
// system has one, its lock gone) when it is closed. Each system has its own
// source file; what is done with the port is the same everywhere
// (serial_port.cpp).
#pragma once

#include "port_answer.h"

#include <memory>
#include <string>

struct LiveOptions;
class ModemAnswer;
class StopSignal;

class SerialDevice {
public:
    explicit SerialDevice(const StopSignal& stop);
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Says why on standard error when it fails.
    bool open_port(const char* device, const LiveOptions& live);
    // The port's bytes as the views of a log, for --follow.
    PortReading& reading(const LiveOptions& live);
    // Sends the command and a CR and reads until the answer ends, the modem
    // is silent for the timeout or the run is stopped. why: the system's
    // text where the command was not sent or the port could not be read.
    Heard ask(const LiveOptions& live, ModemAnswer& answer, std::string& why);

    struct System;

private:
    std::unique_ptr<System> system_;
};
