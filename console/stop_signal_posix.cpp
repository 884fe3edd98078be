// The signals written into a pipe that nothing drains, so that every waiter,
// on any thread, sees it readable.
#include "stop_signal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int stopPipe[2] = {-1, -1};
std::atomic<int> caught{0};
struct sigaction before[2];
constexpr int Signals[2] = {SIGINT, SIGTERM};

extern "C" void on_stop(int number)
{
    // The write below can change errno, and the interrupted code may be about to read its own.
    const int saved = errno;
    caught.store(number);   // which one, for a debugger
    const char byte = 1;
    (void)!write(stopPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignal::StopSignal()
{
    // Nothing drains the pipe, so without O_NONBLOCK a write in the handler could block once it is
    // full. With -1 in place of a descriptor, poll skips the entry and only the flag tells of a
    // stop.
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        stopPipe[0] = stopPipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = on_stop;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i)
        sigaction(Signals[i], &action, &before[i]);
}

StopSignal::~StopSignal()
{
    // Handlers go back before the pipe closes, so that a later signal does not write to a closed
    // descriptor.
    for (int i = 0; i < 2; ++i)
        sigaction(Signals[i], &before[i], nullptr);
    close(stopPipe[0]);
    close(stopPipe[1]);
    stopPipe[0] = stopPipe[1] = -1;
}

int StopSignal::descriptor() const { return stopPipe[0]; }

bool StopSignal::stopped() const { return caught.load() != 0; }

bool StopSignal::sleep(unsigned ms) const
{
    pollfd stop{.fd = stopPipe[0], .events = POLLIN, .revents = 0};
    ::poll(&stop, 1, static_cast<int>(ms));
    // The flag decides, not poll's result: a signal can also end poll with EINTR.
    return stopped();
}
