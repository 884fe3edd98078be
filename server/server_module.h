// The server's process-wide state: the lock count that keeps it alive and
// the idle monitor that ends it.
#pragma once

#include <windows.h>

#include <atomic>

struct ServerModule {
    std::atomic<long> lockCount{0};          // live QDDiag instances plus LockServer locks
    HANDLE shutdownEvent = nullptr;          // auto-reset; signalled at each drop to 0
    std::atomic<bool> activityFlag{false};   // a drop to 0 since the monitor's last check
    DWORD mainThreadId = 0;                  // the apartment thread; the monitor posts WM_QUIT to it
    HANDLE monitorThread = nullptr;
};

ServerModule& server_module();

// COM on (single-threaded apartment) and the module set up for this thread.
void init_server_module();
// Releases what the module still holds: the class object, the cached type
// information, the idle monitor's event.
void term_server_module();

void server_lock();
long server_unlock();

// The monitor ends the server once the count has stayed 0 for IdleMilliseconds.
inline constexpr DWORD IdleMilliseconds = 5000;
bool start_idle_monitor();
DWORD WINAPI idle_monitor(void* unused);
