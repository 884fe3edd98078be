// Finding, reading and clicking message boxes of a started process.
#include "box_driver.h"

#include "detached_process.h"
#include "dialog_search.h"

#include <vector>

namespace {

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> boxes;
    std::vector<HWND> others;
};

// Returns TRUE on every path because FALSE would end the enumeration before later windows of the
// process are seen.
BOOL CALLBACK collect_window(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window))
        return TRUE;
    // Any other visible window is some program's window.
    (is_message_box(window) ? search.boxes : search.others).push_back(window);
    return TRUE;
}

WindowSearch find_windows(DWORD processId)
{
    WindowSearch search{processId, {}, {}};
    EnumWindows(collect_window, reinterpret_cast<LPARAM>(&search));
    return search;
}

// Text beyond 2047 characters is cut off; the zeroed buffer yields an empty string when there is
// no text to get.
std::string window_text(HWND window)
{
    char text[2048] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Everything is read before the click, because answering the box destroys its controls.
void read_and_click(HWND box, BoxSeen& seen)
{
    seen.shown = true;
    seen.caption = window_text(box);
    seen.text = window_text(GetDlgItem(box, MessageBoxTextControl));
    const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageA(box, MessageBoxIconControl, STM_GETICON, 0, 0));
    seen.anyIcon = icon != nullptr && IsWindowVisible(GetDlgItem(box, MessageBoxIconControl));
    // System icons are shared, so comparing handles is enough to recognise the error icon.
    seen.errorIcon = seen.anyIcon && icon == LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND));
    SendMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

} // namespace

// Process 0 means the calling process; its box must then be answered from a thread other than the
// one blocked in showing it. On a timeout seen is left untouched, and a timeout of 0 returns false
// without looking.
bool answer_box(DWORD processId, DWORD timeoutMilliseconds, BoxSeen& seen)
{
    if (processId == 0)
        processId = GetCurrentProcessId();
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    while (GetTickCount64() < deadline) {
        const WindowSearch search = find_windows(processId);
        if (!search.boxes.empty()) {
            read_and_click(search.boxes.front(), seen);
            return true;
        }
        Sleep(20);
    }
    return false;
}

ProgramRun run_program(const std::string& commandLine, DWORD timeoutMilliseconds)
{
    ProgramRun run;
    PROCESS_INFORMATION process;
    if (!start_detached(commandLine, process))
        return run;
    run.started = true;
    const ULONGLONG deadline = GetTickCount64() + timeoutMilliseconds;
    while (GetTickCount64() < deadline) {
        // The wait doubles as the pause between two looks at the windows, yet notices the
        // program's end at once.
        if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) {
            run.ended = true;
            break;
        }
        const WindowSearch search = find_windows(process.dwProcessId);
        // Only the first box is answered. If a second one keeps the program waiting, the run lasts
        // until the deadline.
        if (!run.box.shown && !search.boxes.empty())
            read_and_click(search.boxes.front(), run.box);
        for (HWND other : search.others) {
            run.otherWindow = true;
            // Posted rather than sent, so a window that does not respond cannot hold up this loop
            // past its deadline.
            PostMessageA(other, WM_CLOSE, 0, 0);
        }
    }
    // A program still running at the deadline is terminated, and exitCode then keeps its initial
    // value, not the 1 passed here.
    if (run.ended)
        GetExitCodeProcess(process.hProcess, &run.exitCode);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}
