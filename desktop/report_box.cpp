// Copy and paste of the report box.
#include "report_box.h"

#include "banner.h"
#include "main_window.h"
#include "report_buffer.h"
#include "resource_ids.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view LineEnd = "\r\n";

// The selection [start, end) of the report buffer, cut at its end and at a
// NUL, so that a report box out of step with the buffer cannot read past it.
std::string_view selected_report_text(DWORD start, DWORD end)
{
    const ReportBuffer* report = mainWindow.report;
    if (!report || !report->text)
        return {};
    const std::size_t from = std::min<std::size_t>(start, report->length);
    const std::size_t to = std::clamp<std::size_t>(end, from, report->length);
    const std::string_view text(report->text + from, to - from);
    return text.substr(0, text.find('\0'));
}

// Banner lines without prefix, each with CR LF, then the selection, then NUL;
// nullptr when the block cannot be had or filled.
HGLOBAL make_copy_block(std::string_view selection)
{
    std::size_t bannerSize = 0;
    for (std::string_view line : banner_lines())
        bannerSize += line.size() + LineEnd.size();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bannerSize + selection.size() + 4);
    if (!block)
        return nullptr;
    char* p = static_cast<char*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    for (std::string_view line : banner_lines()) {
        p = std::copy(line.begin(), line.end(), p);
        p = std::copy(LineEnd.begin(), LineEnd.end(), p);
    }
    p = std::copy(selection.begin(), selection.end(), p);
    *p = '\0';
    GlobalUnlock(block);
    return block;
}

// The block is made before the clipboard is touched: when it cannot be made,
// the clipboard keeps what it held.
LRESULT copy_with_banner(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!OpenClipboard(window))
        return CallWindowProcA(mainWindow.reportBoxDefaultProc, window, message, wParam, lParam);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // In the every-report view a copy without a selection takes the report shown.
    if (mainWindow.everyReport && start == end) {
        start = 0;
        end = MAXDWORD;
    }
    if (HGLOBAL block = make_copy_block(selected_report_text(start, end))) {
        if (EmptyClipboard() && SetClipboardData(CF_TEXT, block))
            mainWindow.skipNextChange = mainWindow.clipboardViewer;   // the clipboard owns the block now
        else
            GlobalFree(block);
    }
    CloseClipboard();
    return 1;
}

} // namespace

LRESULT CALLBACK report_box_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPY:
        return copy_with_banner(window, message, wParam, lParam);
    case WM_PASTE:
        SendMessageA(GetParent(window), WM_COMMAND, IDM_PROCESS_CLIPBOARD, reinterpret_cast<LPARAM>(window));
        return 1;
    default:
        return CallWindowProcA(mainWindow.reportBoxDefaultProc, window, message, wParam, lParam);
    }
}
