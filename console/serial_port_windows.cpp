// The serial port on Windows, a COM port: opened for qd alone (no sharing),
// set to 8N1 at the speed asked, sent the command and a CR, and read until
// the answer's OK or ERROR, or until the modem has been silent for the
// timeout. The port's settings come back on every way out, Ctrl-C included.
#include "serial_device.h"

#include "console_options.h"
#include "modem_answer.h"
#include "stop_signal.h"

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

bool send_all(HANDLE port, std::string_view text)
{
    DWORD written = 0;
    return WriteFile(port, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

// The port's bytes as the views of a log, for --port --follow: each read
// gives up after a tenth of a second, when the stop is looked at.
class ComBlocks final : public PortReading {
public:
    ComBlocks(HANDLE port, const StopSignal& stop) : port_(port), stop_(stop) {}

    bool send(std::string_view text) override
    {
        if (send_all(port_, text))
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
        if (!ReadFile(port_, to, static_cast<DWORD>(size), &got, nullptr)) {
            error_ = GetLastError();
            end(EIO);   // why is the system's text in error_
        }
        return got;
    }

    HANDLE port_;
    const StopSignal& stop_;
    DWORD error_ = 0;
};

Heard read_answer(HANDLE port, unsigned timeout, const StopSignal& stop, ModemAnswer& answer, DWORD& error)
{
    const ULONGLONG silence = static_cast<ULONGLONG>(timeout) * 1000;
    ULONGLONG deadline = GetTickCount64() + silence;
    char bytes[4096];
    for (;;) {
        if (stop.stopped())
            return Heard::Stopped;
        DWORD got = 0;
        if (!ReadFile(port, bytes, sizeof bytes, &got, nullptr)) {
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

} // namespace

// The open port with the settings it had, which come back when it closes.
struct SerialDevice::System {
    explicit System(const StopSignal& s) : stop(s) {}
    ~System()
    {
        if (handle == INVALID_HANDLE_VALUE)
            return;
        if (saved) {
            PurgeComm(handle, PURGE_TXCLEAR);
            SetCommState(handle, &before);
            SetCommTimeouts(handle, &timeoutsBefore);
        }
        CloseHandle(handle);
    }

    const StopSignal& stop;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool saved = false;
    DCB before{};
    COMMTIMEOUTS timeoutsBefore{};
    std::unique_ptr<ComBlocks> blocks;
};

SerialDevice::SerialDevice(const StopSignal& stop) : system_(std::make_unique<System>(stop)) {}

SerialDevice::~SerialDevice() = default;

bool SerialDevice::open_port(const char* device, const LiveOptions& live)
{
    System& port = *system_;
    // COM10 and above are reached only through the device namespace.
    std::string path = device;
    if (path.rfind("\\\\", 0) != 0)
        path = "\\\\.\\" + path;
    port.handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
            std::fprintf(stderr, "port %s is busy: another program has it open\n", device);
        else
            std::fprintf(stderr, "cannot open port %s: %s\n", device, system_text(error).c_str());
        return false;
    }
    port.before.DCBlength = sizeof port.before;
    if (!GetCommState(port.handle, &port.before) || !GetCommTimeouts(port.handle, &port.timeoutsBefore)) {
        std::fprintf(stderr, "cannot use port %s: %s\n", device, system_text(GetLastError()).c_str());
        return false;
    }
    port.saved = true;
    DCB dcb = port.before;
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
    if (!SetCommState(port.handle, &dcb) || !SetCommTimeouts(port.handle, &timeouts)) {
        std::fprintf(stderr, "cannot set up port %s: %s\n", device, system_text(GetLastError()).c_str());
        return false;
    }
    // Tried, not required: some adapters have no modem lines.
    (void)EscapeCommFunction(port.handle, SETDTR);
    PurgeComm(port.handle, PURGE_RXCLEAR);   // what came before the command is not its answer
    return true;
}

PortReading& SerialDevice::reading(const LiveOptions&)
{
    system_->blocks = std::make_unique<ComBlocks>(system_->handle, system_->stop);
    return *system_->blocks;
}

Heard SerialDevice::ask(const LiveOptions& live, ModemAnswer& answer, std::string& why)
{
    if (!send_all(system_->handle, std::string(live.command) + '\r')) {
        why = system_text(GetLastError());
        return Heard::NotSent;
    }
    DWORD error = 0;
    const Heard heard = read_answer(system_->handle, live.timeout, system_->stop, answer, error);
    why = system_text(error);
    return heard;
}
