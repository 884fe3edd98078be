// Asking the modem on a serial port, on POSIX systems: the port is locked
// (UUCP lock file, then TIOCEXCL), set raw 8N1 at the speed asked, sent the
// command and a CR, and read until the answer's OK or ERROR, or until the
// modem has been silent for the timeout. Whatever way the run ends, the
// port's settings come back and the lock goes.
#include "serial_port.h"

#include "console_options.h"
#include "modem_answer.h"
#include "port_answer.h"
#include "port_lock.h"
#include "report_output.h"
#include "stop_signal.h"
#include "view_buffer.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Speed {
    unsigned long bps;
    speed_t code;
};

constexpr std::array<Speed, 19> Speeds = {{
    {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {500000, B500000}, {576000, B576000}, {921600, B921600},
    {1000000, B1000000}, {1500000, B1500000}, {2000000, B2000000}, {4000000, B4000000},
}};

void say(const char* format, const char* a, const char* b = "", const char* c = "")
{
    std::fprintf(stderr, format, a, b, c);
}

void say_open_failure(const char* device, int error)
{
    struct stat info;
    if ((error == EACCES || error == EPERM) && stat(device, &info) == 0) {
        const group* owner = getgrgid(info.st_gid);
        const std::string name = owner ? owner->gr_name : std::to_string(info.st_gid);
        say("cannot open port %s: %s; the user must be in the port's group %s (then log in again)\n", device,
            std::strerror(error), name.c_str());
    } else if (error == EBUSY) {
        say("port %s is busy: another program has it open for itself\n", device);
    } else {
        say("cannot open port %s: %s\n", device, std::strerror(error));
    }
}

// The open port with the settings it had; they come back when it closes.
class Port {
public:
    Port() = default;
    ~Port() { close_port(); }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    // Says why on standard error when it fails.
    bool open_port(const char* device, const LiveOptions& live);
    int fd() const { return fd_; }
    bool send(std::string_view text, int stopFd, unsigned timeout);

private:
    void close_port();

    int fd_ = -1;
    bool saved_ = false;
    termios before_{};
};

bool Port::open_port(const char* device, const LiveOptions& live)
{
    const Speed* speed = nullptr;
    for (const Speed& s : Speeds)
        if (s.bps == live.speed)
            speed = &s;
    char number[24];
    std::snprintf(number, sizeof number, "%lu", live.speed);
    if (!speed) {
        say("cannot use port %s: the speed %s bps is not one the system offers\n", device, number);
        return false;
    }
    fd_ = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        say_open_failure(device, errno);
        return false;
    }
    if (!isatty(fd_)) {
        say("cannot use port %s: it is not a serial port\n", device);
        return false;
    }
    // Another dial-out program opening it from now on gets EBUSY.
    if (ioctl(fd_, TIOCEXCL) != 0 && errno == EBUSY) {
        say("port %s is busy: another program has it open for itself\n", device);
        return false;
    }
    if (tcgetattr(fd_, &before_) != 0) {
        say("cannot use port %s: %s\n", device, std::strerror(errno));
        return false;
    }
    saved_ = true;
    termios raw = before_;
    cfmakeraw(&raw);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    raw.c_cflag |= CS8 | CREAD | CLOCAL | (live.flow == FlowControl::RtsCts ? CRTSCTS : 0);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    cfsetispeed(&raw, speed->code);
    cfsetospeed(&raw, speed->code);
    if (tcsetattr(fd_, TCSANOW, &raw) != 0) {
        say("cannot set up port %s: %s\n", device, std::strerror(errno));
        return false;
    }
    // Tried, not required: some adapters and pseudo-terminals have no modem
    // lines.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd_, TIOCMBIS, &lines);
    tcflush(fd_, TCIFLUSH);   // what the modem said before the command is not its answer
    return true;
}

void Port::close_port()
{
    if (fd_ < 0)
        return;
    if (saved_) {
        tcflush(fd_, TCOFLUSH);
        tcsetattr(fd_, TCSANOW, &before_);
    }
    (void)ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
}

bool Port::send(std::string_view text, int stopFd, unsigned timeout)
{
    while (!text.empty()) {
        const ssize_t put = write(fd_, text.data(), text.size());
        if (put > 0) {
            text.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd waits[2] = {{.fd = fd_, .events = POLLOUT, .revents = 0}, {.fd = stopFd, .events = POLLIN, .revents = 0}};
        if (poll(waits, 2, static_cast<int>(timeout) * 1000) <= 0 || (waits[1].revents & POLLIN))
            return false;
    }
    return true;
}

// The port's bytes as the views of a log, for --port --follow.
class PortBlocks final : public PortReading {
public:
    PortBlocks(Port& port, int stopFd, unsigned timeout) : port_(port), stopFd_(stopFd), timeout_(timeout) {}

    bool send(std::string_view text) override
    {
        if (port_.send(text, stopFd_, timeout_))
            return true;
        sendError_ = errno != 0 ? errno : ETIMEDOUT;
        return false;
    }
    std::string problem() const override { return std::strerror(error() != 0 ? error() : sendError_); }

private:
    std::size_t read_some(char* to, std::size_t size) override
    {
        pollfd waits[2] = {{.fd = stopFd_, .events = POLLIN, .revents = 0},
                           {.fd = port_.fd(), .events = POLLIN, .revents = 0}};
        if (poll(waits, 2, -1) < 0 && errno != EINTR) {
            end(errno);
        } else if (waits[0].revents & POLLIN) {
            end();
        } else if (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = read(port_.fd(), to, size);
            if (got > 0)
                return static_cast<std::size_t>(got);
            if (got == 0 || (errno != EAGAIN && errno != EINTR))
                end(got == 0 ? EIO : errno);   // the device went away (a USB adapter pulled out)
        }
        return 0;
    }

    Port& port_;
    int stopFd_;
    unsigned timeout_;
    int sendError_ = 0;
};

// Reads until the answer ends, the modem is silent for the timeout, or the
// run is stopped.
Heard read_answer(int fd, int stopFd, unsigned timeout, ModemAnswer& answer)
{
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::seconds(timeout);
    char bytes[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Heard::Silent;
        pollfd waits[2] = {{.fd = stopFd, .events = POLLIN, .revents = 0}, {.fd = fd, .events = POLLIN, .revents = 0}};
        if (poll(waits, 2, static_cast<int>(left)) < 0 && errno != EINTR)
            return Heard::Failed;
        if (waits[0].revents & POLLIN)
            return Heard::Stopped;
        if (!(waits[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t got = read(fd, bytes, sizeof bytes);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (got <= 0)
            return Heard::Failed;
        // An answer still coming is not cut: the timeout counts silence.
        deadline = Clock::now() + std::chrono::seconds(timeout);
        if (Heard heard; answer_ended(answer, {bytes, static_cast<std::size_t>(got)}, heard))
            return heard;
    }
}

} // namespace

int run_port(const ConsoleOptions& options, ConsoleOutput& out)
{
    const char* device = options.live.port;
    const LiveOptions& live = options.live;
    static char lines[1 << 16];
    out.collect(lines, false);
    StopSignal stop;

    // A port that cannot be had is said before its lock is looked at: the
    // lock folder may be closed to a user who may not use the port either.
    if (access(device, R_OK | W_OK) != 0) {
        say_open_failure(device, errno);
        return 1;
    }
    PortLock lock;
    pid_t holder = 0;
    int error = 0;
    switch (lock.take(device, holder, error)) {
    case PortLock::Result::Taken:
        break;
    case PortLock::Result::Busy: {
        char pid[24];
        std::snprintf(pid, sizeof pid, "%ld", static_cast<long>(holder));
        say("port %s is busy: process %s holds its lock file %s\n", device, pid, lock.path().c_str());
        return 1;
    }
    case PortLock::Result::Failed:
        say("cannot lock port %s: %s: %s\n", device, lock.path().c_str(), std::strerror(error));
        return 1;
    }
    Port port;
    if (!port.open_port(device, live))
        return 1;
    if (live.follow) {
        PortBlocks reading(port, stop.descriptor(), live.timeout);
        return follow_answers(options, out, reading);
    }

    const std::string command = std::string(live.command) + '\r';
    if (!port.send(command, stop.descriptor(), live.timeout)) {
        if (stop.stopped())
            say_interrupted(device);
        else
            say_not_sent(device, std::strerror(errno != 0 ? errno : ETIMEDOUT));
        return 1;
    }
    ModemAnswer answer(live.command);
    const Heard heard = read_answer(port.fd(), stop.descriptor(), live.timeout, answer);
    return finish_answer(heard, answer, options, out, std::strerror(errno != 0 ? errno : EIO));
}
