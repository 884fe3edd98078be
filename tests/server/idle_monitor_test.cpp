// LockServer and the idle monitor in-process (Wine's class-factory proxy
// does not pass LockServer on to a local server).
#include "class_factory.h"
#include "qdw_server.h"
#include "server_module.h"

#include <gtest/gtest.h>

namespace {

// Runs this thread's message queue until WM_QUIT or the deadline; the
// milliseconds until WM_QUIT, or -1.
long long quit_within(DWORD milliseconds)
{
    const ULONGLONG start = GetTickCount64();
    const ULONGLONG deadline = start + milliseconds;
    for (ULONGLONG now = start; now < deadline; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return static_cast<long long>(GetTickCount64() - start);
            DispatchMessageA(&message);
        }
    }
    return -1;
}

TEST(IdleMonitor, LockServerHoldsTheServerAndItsReleaseStartsTheCountdown)
{
    init_server_module();
    ASSERT_EQ(server_module().lockCount, 0);
    ASSERT_TRUE(start_idle_monitor());
    IClassFactory* factory = diag_class_factory();

    // An instance made and released starts a countdown ...
    IQDDiag* diag = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IQDDiag, reinterpret_cast<void**>(&diag)), S_OK);
    diag->Release();
    // ... which a lock taken within it outlasts.
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(quit_within(IdleMilliseconds + 1500), -1);

    ASSERT_EQ(factory->LockServer(FALSE), S_OK);
    const long long quitAfter = quit_within(IdleMilliseconds + 3000);
    EXPECT_GE(quitAfter, static_cast<long long>(IdleMilliseconds) - 50);
    EXPECT_LE(quitAfter, static_cast<long long>(IdleMilliseconds) + 1500);
    term_server_module();
    EXPECT_EQ(server_module().shutdownEvent, nullptr);
    CoUninitialize();
}
}
