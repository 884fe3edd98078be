// Asking the modem on a COM port, on Windows: the port is opened for qd
// alone (no sharing), set to 8N1 at the speed asked, sent the command and a
// CR, and read until the answer's OK or ERROR, or until the modem has been
// silent for the timeout. The port's settings come back on every way out,
// Ctrl-C included.
#include "serial_port.h"

#include "console_options.h"
#include "modem_answer.h"
#include "port_answer.h"
#include "report_output.h"
#include "stop_signal.h"
#include "view_buffer.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The system's text for an error, without its line end.
std::string system_text(DWORD error)
{
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string said(text, length);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ' || said.back() == '.'))
        said.pop_back();
    if (said.empty())
        said = "error " + std::to_string(error);
    return said;
}

class ComPort {
public:
    ComPort() = default;
    ~ComPort() { close_port(); }
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    // Says why on standard error when it fails.
    bool open_port(const char* device, const LiveOptions& live);
    bool send(std::string_view text);
    HANDLE handle() const { return handle_; }
    Heard read_answer(unsigned timeout, const StopSignal& stop, ModemAnswer& answer, DWORD& error);

private:
    void close_port();

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool saved_ = false;
    DCB before_{};
    COMMTIMEOUTS timeoutsBefore_{};
};

bool ComPort::open_port(const char* device, const LiveOptions& live)
{
    // COM10 and above are reached only through the device namespace.
    std::string path = device;
    if (path.rfind("\\\\", 0) != 0)
        path = "\\\\.\\" + path;
    handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
            std::fprintf(stderr, "port %s is busy: another program has it open\n", device);
        else
            std::fprintf(stderr, "cannot open port %s: %s\n", device, system_text(error).c_str());
        return false;
    }
    before_.DCBlength = sizeof before_;
    if (!GetCommState(handle_, &before_) || !GetCommTimeouts(handle_, &timeoutsBefore_)) {
        std::fprintf(stderr, "cannot use port %s: %s\n", device, system_text(GetLastError()).c_str());
        return false;
    }
    saved_ = true;
    DCB dcb = before_;
    const bool rtscts = live.flow == FlowControl::RtsCts;
    dcb.BaudRate = static_cast<DWORD>(live.speed);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = rtscts;
    dcb.fRtsControl = rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    // A read returns what has come, or nothing after a tenth of a second, so
    // that Ctrl-C and the timeout are looked at.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = 100;
    timeouts.WriteTotalTimeoutConstant = live.timeout * 1000;
    if (!SetCommState(handle_, &dcb) || !SetCommTimeouts(handle_, &timeouts)) {
        std::fprintf(stderr, "cannot set up port %s: %s\n", device, system_text(GetLastError()).c_str());
        return false;
    }
    // Tried, not required: some adapters have no modem lines.
    (void)EscapeCommFunction(handle_, SETDTR);
    PurgeComm(handle_, PURGE_RXCLEAR);   // what came before the command is not its answer
    return true;
}

void ComPort::close_port()
{
    if (handle_ == INVALID_HANDLE_VALUE)
        return;
    if (saved_) {
        PurgeComm(handle_, PURGE_TXCLEAR);
        SetCommState(handle_, &before_);
        SetCommTimeouts(handle_, &timeoutsBefore_);
    }
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

bool ComPort::send(std::string_view text)
{
    DWORD written = 0;
    return WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

Heard ComPort::read_answer(unsigned timeout, const StopSignal& stop, ModemAnswer& answer, DWORD& error)
{
    const ULONGLONG silence = static_cast<ULONGLONG>(timeout) * 1000;
    ULONGLONG deadline = GetTickCount64() + silence;
    char bytes[4096];
    for (;;) {
        if (stop.stopped())
            return Heard::Stopped;
        DWORD got = 0;
        if (!ReadFile(handle_, bytes, sizeof bytes, &got, nullptr)) {
            error = GetLastError();
            return Heard::Failed;
        }
        if (got == 0) {
            if (GetTickCount64() >= deadline)
                return Heard::Silent;
            continue;
        }
        // An answer still coming is not cut: the timeout counts silence.
        deadline = GetTickCount64() + silence;
        if (Heard heard; answer_ended(answer, {bytes, got}, heard))
            return heard;
    }
}

// The port's bytes as the views of a log, for --port --follow: each read
// gives up after a tenth of a second, when the stop is looked at.
class ComBlocks final : public PortReading {
public:
    ComBlocks(ComPort& port, const StopSignal& stop) : port_(port), stop_(stop) {}

    bool send(std::string_view text) override
    {
        if (port_.send(text))
            return true;
        error_ = GetLastError();
        return false;
    }
    std::string problem() const override { return system_text(error_); }

private:
    std::size_t read_some(char* to, std::size_t size) override
    {
        if (stop_.stopped()) {
            end();
            return 0;
        }
        DWORD got = 0;
        if (!ReadFile(port_.handle(), to, static_cast<DWORD>(size), &got, nullptr)) {
            error_ = GetLastError();
            end(EIO);   // why is the system's text in error_
        }
        return got;
    }

    ComPort& port_;
    const StopSignal& stop_;
    DWORD error_ = 0;
};

} // namespace

int run_port(const ConsoleOptions& options, ConsoleOutput& out)
{
    const char* device = options.live.port;
    const LiveOptions& live = options.live;
    static char lines[1 << 16];
    out.collect(lines, false);
    StopSignal stop;

    ComPort port;
    if (!port.open_port(device, live))
        return 1;
    if (live.follow) {
        ComBlocks reading(port, stop);
        return follow_answers(options, out, reading);
    }
    if (!port.send(std::string(live.command) + '\r')) {
        say_not_sent(device, system_text(GetLastError()).c_str());
        return 1;
    }
    ModemAnswer answer(live.command);
    DWORD error = 0;
    const Heard heard = port.read_answer(live.timeout, stop, answer, error);
    return finish_answer(heard, answer, options, out, system_text(error).c_str());
}
