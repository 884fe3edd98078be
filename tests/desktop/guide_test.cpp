// Help > Guide: the guide beside the program opens in the system's program
// for text files; a missing guide gives the box with the system's text.
#include "window_harness.h"

#include "guide.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Filled in by find_other through the LPARAM of EnumWindows; a null window means no match yet,
// which is what the polling loop tests.
struct OtherWindow {
    DWORD process = 0;
    HWND window = nullptr;
};

// A visible top-level window of another process whose caption holds text.
BOOL CALLBACK find_other(HWND window, LPARAM data)
{
    auto* found = reinterpret_cast<OtherWindow*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char caption[256] = {};
    GetWindowTextA(window, caption, sizeof caption);
    // TRUE goes on to the next window. Windows of the test's own process never count, and the
    // match relies on the viewer showing the file name in its caption.
    if (process == GetCurrentProcessId() || !IsWindowVisible(window) || !std::strstr(caption, GuideFileName))
        return TRUE;
    found->process = process;
    found->window = window;
    // FALSE ends the enumeration, so the first match is kept.
    return FALSE;
}

TEST(Guide, LiesBesideTheProgram)
{
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string folder(module);
    // The + 1 keeps the backslash: "C:\t\x.exe" becomes "C:\t\", ready for the file name.
    folder.erase(folder.find_last_of('\\') + 1);
    EXPECT_EQ(guide_path(), folder + "guide.txt");
}

TEST(Guide, MissingGuideGivesTheBox)
{
    // The result is ignored, as the guide may already be absent.
    std::remove(guide_path().c_str());
    TestWindow w;
    pump_pending();
    ModalAnswerer box(IDOK, {}, {}, {true, nullptr});
    // Posted rather than sent, so this thread goes on to the pump below, which delivers the
    // command.
    PostMessageA(w.window(), WM_COMMAND, IDM_GUIDE, 0);
    ASSERT_TRUE(pump_until([&] { return box.seen().caption.size() > 0; }, 10000));
    ASSERT_TRUE(box.wait());
    EXPECT_EQ(box.seen().caption, "Cannot open guide");
    char text[256] = {};
    // The expected text comes from the system itself, so it holds in whatever language the system
    // answers, including the line break that ends such messages.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND, 0x400,
                   text, sizeof text, nullptr);
    EXPECT_EQ(box.seen().text, text);
}

TEST(Guide, MenuCommandOpensTheGuideInAnotherProgram)
{
    const std::string path = guide_path();
    {
        // Binary mode, or the C library would turn \r\n into \r\r\n.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("The guide.\r\n", file);
        std::fclose(file);
    }
    TestWindow w;
    pump_pending();
    w.command(IDM_GUIDE);
    OtherWindow viewer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!viewer.window && std::chrono::steady_clock::now() < deadline) {
        // The test's own window has to keep answering messages while the viewer starts.
        pump_pending();
        EnumWindows(find_other, reinterpret_cast<LPARAM>(&viewer));
        Sleep(20);
    }
    ASSERT_NE(viewer.window, nullptr) << "no window shows " << path;
    // Closed by its own window and waited for by its process id.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, viewer.process);
    // The handle is opened before this, since once closed the viewer may end and its id no longer
    // lead to it.
    PostMessageA(viewer.window, WM_CLOSE, 0, 0);
    if (process) {
        EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
        CloseHandle(process);
    }
    std::remove(path.c_str());
}

} // namespace
