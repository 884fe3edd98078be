// The main window's first size, from the report box's font and the screen.
#include "window_size.h"

#include "font_metrics.h"

#include <algorithm>

namespace {

int line_height(HWND box)
{
    TEXTMETRICA metrics;
    return control_font_metrics(box, metrics) ? static_cast<int>(metrics.tmHeight) : 0;
}

RECT work_area(HWND window)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return monitor.rcWork;
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return area;
}

int height_of(const RECT& r) { return r.bottom - r.top; }

} // namespace

void fit_whole_report(HWND window, HWND reportBox, int barHeight)
{
    const int line = line_height(reportBox);
    if (line <= 0)
        return;
    RECT frame, client, boxFrame, boxClient;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    GetWindowRect(reportBox, &boxFrame);
    GetClientRect(reportBox, &boxClient);
    // The edit control keeps a small margin at its top and bottom.
    const int boxExtra = height_of(boxFrame) - height_of(boxClient) + 4;
    const int wanted = WholeReportRows * line + boxExtra + barHeight + (height_of(frame) - height_of(client));
    const RECT area = work_area(window);
    const int height = std::min(wanted, height_of(area));
    if (height <= height_of(frame))
        return;
    // Centred again on the new height, as the dialog centred itself.
    const int top = std::max(area.top, area.top + (height_of(area) - height) / 2);
    SetWindowPos(window, nullptr, frame.left, top, frame.right - frame.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
