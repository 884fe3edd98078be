// The serial port on POSIX systems: locked (UUCP lock file, then
// TIOCEXCL), set raw 8N1 at the speed asked, sent the command and a CR, and
// read until the answer's OK or ERROR, or until the modem has been silent for
// the timeout. Whatever way the run ends, the port's settings come back and
// the lock goes.
#include "serial_device.h"

#include "console_options.h"
#include "modem_answer.h"
#include "port_lock.h"
#include "stop_signal.h"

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

bool send_all(int fd, std::string_view text, int stopFd, unsigned timeout)
{
    while (!text.empty()) {
        const ssize_t put = write(fd, text.data(), text.size());
        if (put > 0) {
            text.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd waits[2] = {{.fd = fd, .events = POLLOUT, .revents = 0}, {.fd = stopFd, .events = POLLIN, .revents = 0}};
        if (poll(waits, 2, static_cast<int>(timeout) * 1000) <= 0 || (waits[1].revents & POLLIN))
            return false;
    }
    return true;
}

// The port's bytes as the views of a log, for --port --follow.
class PortBlocks final : public PortReading {
public:
    PortBlocks(int fd, int stopFd, unsigned timeout) : fd_(fd), stopFd_(stopFd), timeout_(timeout) {}

    bool send(std::string_view text) override
    {
        if (send_all(fd_, text, stopFd_, timeout_))
            return true;
        sendError_ = errno != 0 ? errno : ETIMEDOUT;
        return false;
    }
    std::string problem() const override { return std::strerror(error() != 0 ? error() : sendError_); }

private:
    std::size_t read_some(char* to, std::size_t size) override
    {
        pollfd waits[2] = {{.fd = stopFd_, .events = POLLIN, .revents = 0},
                           {.fd = fd_, .events = POLLIN, .revents = 0}};
        if (poll(waits, 2, -1) < 0 && errno != EINTR) {
            end(errno);
        } else if (waits[0].revents & POLLIN) {
            end();
        } else if (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = read(fd_, to, size);
            if (got > 0)
                return static_cast<std::size_t>(got);
            if (got == 0 || (errno != EAGAIN && errno != EINTR))
                end(got == 0 ? EIO : errno);   // the device went away (a USB adapter pulled out)
        }
        return 0;
    }

    int fd_;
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

// The open port with the settings it had, which come back when it closes,
// and its lock, which goes after that.
struct SerialDevice::System {
    explicit System(const StopSignal& s) : stop(s) {}
    ~System()
    {
        if (fd < 0)
            return;
        if (saved) {
            tcflush(fd, TCOFLUSH);
            tcsetattr(fd, TCSANOW, &before);
        }
        (void)ioctl(fd, TIOCNXCL);
        close(fd);
    }
    bool set_up(const char* device, const LiveOptions& live);

    const StopSignal& stop;
    PortLock lock;
    int fd = -1;
    bool saved = false;
    termios before{};
    std::unique_ptr<PortBlocks> blocks;
};

SerialDevice::SerialDevice(const StopSignal& stop) : system_(std::make_unique<System>(stop)) {}

SerialDevice::~SerialDevice() = default;

bool SerialDevice::open_port(const char* device, const LiveOptions& live)
{
    // A port that cannot be had is said before its lock is looked at: the
    // lock folder may be closed to a user who may not use the port either.
    if (access(device, R_OK | W_OK) != 0) {
        say_open_failure(device, errno);
        return false;
    }
    PortLock& lock = system_->lock;
    pid_t holder = 0;
    int error = 0;
    switch (lock.take(device, holder, error)) {
    case PortLock::Result::Taken:
        break;
    case PortLock::Result::Busy: {
        char pid[24];
        std::snprintf(pid, sizeof pid, "%ld", static_cast<long>(holder));
        say("port %s is busy: process %s holds its lock file %s\n", device, pid, lock.path().c_str());
        return false;
    }
    case PortLock::Result::Failed:
        say("cannot lock port %s: %s: %s\n", device, lock.path().c_str(), std::strerror(error));
        return false;
    }
    return system_->set_up(device, live);
}

bool SerialDevice::System::set_up(const char* device, const LiveOptions& live)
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
    fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        say_open_failure(device, errno);
        return false;
    }
    if (!isatty(fd)) {
        say("cannot use port %s: it is not a serial port\n", device);
        return false;
    }
    // Another dial-out program opening it from now on gets EBUSY.
    if (ioctl(fd, TIOCEXCL) != 0 && errno == EBUSY) {
        say("port %s is busy: another program has it open for itself\n", device);
        return false;
    }
    if (tcgetattr(fd, &before) != 0) {
        say("cannot use port %s: %s\n", device, std::strerror(errno));
        return false;
    }
    saved = true;
    termios raw = before;
    cfmakeraw(&raw);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    raw.c_cflag |= CS8 | CREAD | CLOCAL | (live.flow == FlowControl::RtsCts ? CRTSCTS : 0);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    cfsetispeed(&raw, speed->code);
    cfsetospeed(&raw, speed->code);
    if (tcsetattr(fd, TCSANOW, &raw) != 0) {
        say("cannot set up port %s: %s\n", device, std::strerror(errno));
        return false;
    }
    // Tried, not required: some adapters and pseudo-terminals have no modem
    // lines.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIS, &lines);
    tcflush(fd, TCIFLUSH);   // what the modem said before the command is not its answer
    return true;
}

PortReading& SerialDevice::reading(const LiveOptions& live)
{
    system_->blocks = std::make_unique<PortBlocks>(system_->fd, system_->stop.descriptor(), live.timeout);
    return *system_->blocks;
}

Heard SerialDevice::ask(const LiveOptions& live, ModemAnswer& answer, std::string& why)
{
    const int stopFd = system_->stop.descriptor();
    if (!send_all(system_->fd, std::string(live.command) + '\r', stopFd, live.timeout)) {
        if (system_->stop.stopped())
            return Heard::Stopped;
        why = std::strerror(errno != 0 ? errno : ETIMEDOUT);
        return Heard::NotSent;
    }
    const Heard heard = read_answer(system_->fd, stopFd, live.timeout, answer);
    why = std::strerror(errno != 0 ? errno : EIO);
    return heard;
}
