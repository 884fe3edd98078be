// The stop on Windows: Ctrl-C, Ctrl-Break and the console's closing set an
// event that every waiter, on any thread, sees.
#include "stop_signal.h"

#include <windows.h>

#include <atomic>

namespace {

HANDLE stopEvent = nullptr;
std::atomic<bool> caught{false};

BOOL WINAPI on_stop(DWORD)
{
    caught.store(true);
    if (stopEvent)
        SetEvent(stopEvent);
    return TRUE;
}

} // namespace

StopSignal::StopSignal()
{
    stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_stop, TRUE);
}

StopSignal::~StopSignal()
{
    SetConsoleCtrlHandler(on_stop, FALSE);
    if (stopEvent)
        CloseHandle(stopEvent);
    stopEvent = nullptr;
}

bool StopSignal::stopped() const { return caught.load(); }

bool StopSignal::sleep(unsigned ms) const
{
    if (stopEvent)
        WaitForSingleObject(stopEvent, ms);
    else
        Sleep(ms);
    return stopped();
}
