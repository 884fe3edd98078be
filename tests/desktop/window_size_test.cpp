// The main window's first height fits a whole V.34 report; the user's size
// stays through every later command.
#include "window_harness.h"

#include "resource_ids.h"
#include "window_size.h"

#include <gtest/gtest.h>

namespace {

const std::string V34Log = QD_EXAMPLES_DIR "/v34-timestamped.log";

RECT window_rect(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowSize, OpensShowingEveryRowOfAV34Report)
{
    TestWindow w({false, V34Log.c_str()});
    // The log's second call: the status bar says the view shows one of two.
    ASSERT_TRUE(pump_until([&] { return w.status_text(0) == "1 of 2 reports: Every Report (F4) shows them all"; }));
    const auto lines = static_cast<int>(SendMessageA(w.reportBox(), EM_GETLINECOUNT, 0, 0));
    // The rows, then the empty line after the last line end.
    ASSERT_EQ(lines, WholeReportRows + 1);
    EXPECT_EQ(SendMessageA(w.reportBox(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    // The last row's top, and one line's height from the row before it.
    auto top_of_row = [&](int row) {
        const auto at = SendMessageA(w.reportBox(), EM_LINEINDEX, static_cast<WPARAM>(row), 0);
        return static_cast<short>(HIWORD(SendMessageA(w.reportBox(), EM_POSFROMCHAR, static_cast<WPARAM>(at), 0)));
    };
    const int lastTop = top_of_row(WholeReportRows - 1);
    const int end = lastTop + (lastTop - top_of_row(WholeReportRows - 2));
    RECT box;
    GetClientRect(w.reportBox(), &box);
    EXPECT_GT(end, lastTop);
    EXPECT_LE(end, box.bottom) << "the box shows " << box.bottom << " pixels";

    // Within the screen of this test's display (768 pixels high).
    const RECT frame = window_rect(w.window());
    EXPECT_GE(frame.top, 0);
    EXPECT_LE(frame.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST(WindowSize, TheUsersSizeStaysThroughCommandsAndDecodes)
{
    ScratchFile log("size.log", DiagText);
    TestWindow w;
    pump_pending();
    SetWindowPos(w.window(), nullptr, 40, 30, 420, 260, SWP_NOZORDER);
    const RECT chosen = window_rect(w.window());
    const WORD commands[] = {IDM_PROCESS_CLIPBOARD, IDM_CLIPBOARD_VIEWER, IDM_CLIPBOARD_VIEWER, IDM_SELECT_ALL};
    for (WORD command : commands) {
        w.command(command);
        pump_pending();
        EXPECT_TRUE(same(window_rect(w.window()), chosen)) << "after command " << command;
    }
    load_log_file(log.path().c_str());
    pump_pending();
    EXPECT_TRUE(same(window_rect(w.window()), chosen)) << "after a file";
}

} // namespace
