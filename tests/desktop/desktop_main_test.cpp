// desktop_main in-process: the usage box, a window that cannot be made, and
// a whole run from start-up to the end of the message loop.
#include "desktop_main.h"
#include "desktop_options.h"
#include "window_harness.h"

#include "failing_allocations.h"

#include "resource_ids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <commctrl.h>

namespace {


TEST(DesktopMain, UsageErrorsShowTheUsageBoxAndReturnZero)
{
    for (const char* tail : {"-help", "+a +b", "a b", "-prefix"}) {
        ModalAnswerer box(IDOK, {}, {}, {true, nullptr});
        EXPECT_EQ(desktop_main(GetModuleHandleA(nullptr), nullptr, tail, SW_SHOW), 0) << tail;
        ASSERT_TRUE(box.wait()) << tail;
        EXPECT_EQ(box.seen().caption, "#qdw") << tail;
        EXPECT_EQ(box.seen().text, DesktopUsage) << tail;
        EXPECT_EQ(box.seen().owner, nullptr) << tail;
    }
}

// A failed allocation at any point of the start-up gives the memory box and
// status 1, never the end of the process; once every allocation has passed,
// the start-up goes on to its usage box.
TEST(DesktopMain, FailedAllocationAtStartUpGivesTheMemoryBox)
{
    bool finished = false;
    for (long skip = 0; skip < 200 && !finished; ++skip) {
        ModalAnswerer box(IDOK, {}, {}, {true, nullptr});
        int status;
        bool failed;
        {
            FailingAllocation failing(skip);
            status = desktop_main(GetModuleHandleA(nullptr), nullptr, "-prefix \"long enough to be allocated\" a b",
                                  SW_SHOW);
            failed = failing.happened();
        }
        ASSERT_TRUE(box.wait()) << skip;
        if (failed) {
            EXPECT_EQ(status, 1) << skip;
            EXPECT_EQ(box.seen().caption, "memory alocation failed") << skip;
            EXPECT_FALSE(box.seen().text.empty()) << skip;
            EXPECT_TRUE(report_prefix().empty()) << skip;
            EXPECT_EQ(mainWindow.reportOutput, nullptr) << skip;
        } else {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(box.seen().caption, "#qdw");
            finished = true;
            EXPECT_GT(skip, 0) << "the start-up allocates nothing at all";
        }
    }
    EXPECT_TRUE(finished);
}

TEST(DesktopMain, WindowThatCannotBeMadeGivesTheSystemsTextAndZero)
{
    // A module without the dialog template.
    ModalAnswerer box(IDOK, {}, {}, {true, nullptr});
    EXPECT_EQ(desktop_main(GetModuleHandleA("kernel32.dll"), nullptr, "-noclipview", SW_SHOW), 0);
    ASSERT_TRUE(box.wait());
    EXPECT_EQ(box.seen().caption, "cannot create window");
    EXPECT_FALSE(box.seen().text.empty());
    EXPECT_EQ(box.seen().owner, nullptr);
}

struct Seen {
    std::string report;
    std::string source;
};

BOOL CALLBACK find_main(HWND window, LPARAM data)
{
    if (!GetDlgItem(window, IDC_REPORT_BOX) || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
}

TEST(DesktopMain, RunsFromStartUpFileToCloseAndReturnsTheQuitCode)
{
    ScratchFile log("main run.log", DiagText);
    const std::string tail = "+DIAG -noclipview \"" + log.path() + "\"";
    const DWORD thread = GetCurrentThreadId();
    Seen seen;
    // Reads the window once the file's report is in it, then closes it.
    std::thread closer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            HWND window = nullptr;
            EnumThreadWindows(thread, find_main, reinterpret_cast<LPARAM>(&window));
            if (window) {
                char text[4096] = {};
                GetWindowTextA(GetDlgItem(window, IDC_REPORT_BOX), text, sizeof text);
                if (text[0]) {
                    seen.report = text;
                    char source[MAX_PATH] = {};
                    SendMessageA(GetDlgItem(window, IDC_STATUS_BAR), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(source));
                    seen.source = source;
                    PostMessageA(window, WM_CLOSE, 0, 0);
                    return;
                }
            }
            Sleep(10);
        }
    });
    const int code = desktop_main(GetModuleHandleA(nullptr), nullptr, tail.c_str(), SW_SHOW);
    closer.join();
    EXPECT_EQ(code, 0);
    std::string expected;
    for (std::size_t start = 0, end; (end = whole_text_report_body(DiagText).find("\r\n", start)) != std::string::npos;
         start = end + 2)
        expected += "DIAG " + whole_text_report_body(DiagText).substr(start, end + 2 - start);
    EXPECT_EQ(seen.report, expected);
    EXPECT_EQ(seen.source, log.path());   // as given, without the quotes
    EXPECT_EQ(mainWindow.startupFile, nullptr);   // its text lived only as long as desktop_main
    EXPECT_EQ(mainWindow.report, nullptr);   // released with the loop's end
    EXPECT_EQ(mainWindow.reportOutput, nullptr);
    EXPECT_EQ(report_prefix(), "");
}

} // namespace
