// Lock count and idle shutdown of the automation server.
#include "server_module.h"

#include "class_factory.h"
#include "type_library.h"

#include <objbase.h>

namespace {

ServerModule module;

} // namespace

ServerModule& server_module() { return module; }

void init_server_module()
{
    CoInitialize(nullptr);   // the result does not matter: every path tries to go on
    module.lockCount = 0;
    module.mainThreadId = GetCurrentThreadId();
}

void term_server_module()
{
    revoke_class_object();
    release_diag_type_info();
    // The monitor has posted WM_QUIT and is ending; its event is closed only
    // once it is gone, so that a late server_unlock never signals a handle
    // that may already name something else.
    // A monitor that is still waiting (the loop ended some other way) keeps
    // its event: the process is ending anyway.
    if (module.monitorThread) {
        if (WaitForSingleObject(module.monitorThread, IdleMilliseconds) != WAIT_OBJECT_0)
            return;
        CloseHandle(module.monitorThread);
        module.monitorThread = nullptr;
    }
    if (module.shutdownEvent) {
        HANDLE event = module.shutdownEvent;
        module.shutdownEvent = nullptr;
        CloseHandle(event);
    }
}

void server_lock() { ++module.lockCount; }

long server_unlock()
{
    const long count = --module.lockCount;
    if (count == 0) {
        module.activityFlag = true;
        if (module.shutdownEvent)
            SetEvent(module.shutdownEvent);
    }
    return count;
}

bool start_idle_monitor()
{
    module.shutdownEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!module.shutdownEvent)
        return false;
    module.monitorThread = CreateThread(nullptr, 0, idle_monitor, nullptr, 0, nullptr);
    if (!module.monitorThread) {
        CloseHandle(module.shutdownEvent);
        module.shutdownEvent = nullptr;
        return false;
    }
    return true;
}

DWORD WINAPI idle_monitor(void*)
{
    for (;;) {
        WaitForSingleObject(module.shutdownEvent, INFINITE);
        DWORD waited = WAIT_OBJECT_0;
        while (waited == WAIT_OBJECT_0) {
            module.activityFlag = false;
            waited = WaitForSingleObject(module.shutdownEvent, IdleMilliseconds);
        }
        if (!module.activityFlag && module.lockCount == 0)
            break;
    }
    PostThreadMessageA(module.mainThreadId, WM_QUIT, 0, 0);
    return 0;
}
