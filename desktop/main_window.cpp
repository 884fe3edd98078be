// The main window's dialog procedure: start-up, layout, commands, drops,
// colours, menu help and shutdown.
#include "main_window.h"

#include "about_box.h"
#include "clipboard_viewer.h"
#include "decode_sources.h"
#include "error_boxes.h"
#include "every_report_view.h"
#include "guide.h"
#include "line_output.h"
#include "out_of_memory.h"
#include "report_box.h"
#include "report_files.h"
#include "report_buffer.h"
#include "resource_ids.h"
#include "window_size.h"

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>
#include <string>
#include <utility>
#include <vector>

// Runs the main window as a dialog. main_dialog_proc passes messages through the out-of-memory
// wrapper to handle_message, which hands start-up, sizing, commands, drops and destruction to the
// helpers above it. They share mainWindow, which start_up fills with the controls, menus and
// colours; lay_out can be called before that and then does nothing. A click on the right part of
// the status bar is sent on as the menu's own WM_COMMAND, so both ways end in run_command.
// shut_down releases the menu and icons when the window is destroyed.
MainWindowState mainWindow;

namespace {

// Right part of the status bar, and the least the left part keeps.
constexpr int ViewerPartWidth = 150;
constexpr int SourcePartMinimum = 50;

void start_up(HWND window)
{
    HICON card = LoadIconA(mainWindow.instance, MAKEINTRESOURCEA(IDI_CARD));
    SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(card));
    SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(card));

    mainWindow.reportBox = GetDlgItem(window, IDC_REPORT_BOX);
    // The edit control's own procedure is kept before it is replaced, so that messages can still
    // be passed on to it.
    mainWindow.reportBoxDefaultProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(mainWindow.reportBox, GWLP_WNDPROC));
    SetWindowLongPtrA(mainWindow.reportBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(report_box_proc));

    mainWindow.statusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | CCS_BOTTOM | SBARS_SIZEGRIP, "", window,
                                      IDC_STATUS_BAR);

    // Looked up by name so that a system without it still runs, iconless.
    HMODULE user32 = GetModuleHandleA("USER32.DLL");
    using LoadImageFunction = HANDLE(WINAPI*)(HINSTANCE, LPCSTR, UINT, int, int, UINT);
    // The cast goes by way of a plain function pointer because GetProcAddress returns a type
    // unlike LoadImageA's.
    auto loadImage = user32 ? reinterpret_cast<LoadImageFunction>(
                                  reinterpret_cast<void (*)()>(GetProcAddress(user32, "LoadImageA")))
                            : nullptr;
    if (loadImage) {
        mainWindow.viewerOnIcon = static_cast<HICON>(
            loadImage(mainWindow.instance, MAKEINTRESOURCEA(IDI_VIEWER_ON), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
        mainWindow.viewerOffIcon = static_cast<HICON>(
            loadImage(mainWindow.instance, MAKEINTRESOURCEA(IDI_VIEWER_OFF), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    }

    mainWindow.menuBar = GetMenu(window);
    mainWindow.fileMenu = GetSubMenu(mainWindow.menuBar, 0);
    // Kept for the WM_CTLCOLOR answers below and fetched again when the system colours change.
    mainWindow.windowColor = GetSysColor(COLOR_WINDOW);
    mainWindow.windowBrush = GetSysColorBrush(COLOR_WINDOW);

    RECT bar;
    GetWindowRect(mainWindow.statusBar, &bar);
    // The status bar must exist by now, as its height is part of the fit.
    fit_whole_report(window, mainWindow.reportBox, bar.bottom - bar.top);

    // The table has to be made before the view is turned on: set_every_report_view leaves the view
    // off when there is no call list.
    create_every_report_controls(window);
    if (mainWindow.everyReport)
        set_every_report_view(window, true);

    if (mainWindow.clipboardViewer) {
        // Joining the chain brings a change notification, which decodes the
        // clipboard; a start-up file then replaces that report.
        mainWindow.clipboardViewer = false;
        SendMessageA(window, WM_COMMAND, IDM_CLIPBOARD_VIEWER, 0);
        if (mainWindow.startupFile)
            load_log_file(mainWindow.startupFile);
    } else if (mainWindow.startupFile) {
        load_log_file(mainWindow.startupFile);
    } else {
        // Posted rather than sent, so the clipboard is decoded only after WM_INITDIALOG has been
        // answered.
        PostMessageA(window, WM_COMMAND, IDM_PROCESS_CLIPBOARD, 0);
    }
    // Also posted, and so handled after a clipboard command posted above; it leaves the caret at
    // the start with nothing selected.
    PostMessageA(mainWindow.reportBox, EM_SETSEL, 0, 0);
}

void lay_out(int width, int height)
{
    // The first WM_SIZE can come before WM_INITDIALOG has made the children.
    if (!mainWindow.statusBar || !mainWindow.reportBox)
        return;
    RECT bar;
    GetWindowRect(mainWindow.statusBar, &bar);
    const int barHeight = bar.bottom - bar.top;
    MoveWindow(mainWindow.statusBar, 0, height - barHeight, width, barHeight, TRUE);
    const int tableHeight = lay_out_every_report(width, height - barHeight);
    // The report box gets what is left. With a height of 300, a bar of 20 and a summary font 16
    // high, the table takes 280 * 2 / 5 = 112 and the summary 20, which leaves 148. In a very low
    // window the remainder could be negative, hence the 0.
    MoveWindow(mainWindow.reportBox, 0, tableHeight, width, std::max(height - barHeight - tableHeight, 0), TRUE);
    // Part 0 ends at this x position: a width of 400 gives 250, while 180 would give 30 and is
    // raised to 50. The -1 lets part 1 run to the right edge.
    mainWindow.statusParts[0] = std::max(width - ViewerPartWidth, SourcePartMinimum);
    mainWindow.statusParts[1] = -1;
    SendMessageA(mainWindow.statusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(mainWindow.statusParts));
    show_viewer_state();
}

// Every dropped file, in the order of the drop: the every-report view
// gathers them, the default view shows the first.
void on_drop(HDROP drop)
{
    std::vector<std::string> names;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[MAX_PATH + 1] = {};
        if (DragQueryFileA(drop, i, name, sizeof name) > 0)
            names.emplace_back(name);
    }
    // The names are copies by now, so the drop handle can be released before the files are loaded.
    DragFinish(drop);
    load_log_files(std::move(names));
}

void shut_down(HWND window)
{
    PostQuitMessage(0);
    // Joins a reading thread that is still running, so this can wait for a long text. The thread
    // uses the report prefix and must end before the window's state goes away.
    end_every_report_reading();
    if (mainWindow.clipboardViewer)
        leave_clipboard_chain(window);
    // Detached first, so that the window's own teardown does not destroy the
    // handle a second time.
    SetMenu(window, nullptr);
    DestroyMenu(mainWindow.menuBar);
    mainWindow.menuBar = mainWindow.fileMenu = nullptr;
    for (HICON* icon : {&mainWindow.viewerOnIcon, &mainWindow.viewerOffIcon}) {
        if (*icon)
            DestroyIcon(*icon);
        *icon = nullptr;
    }
}

// Returns true for a command it has carried out; false leaves the command to the dialog's default
// handling.
bool run_command(HWND window, WORD command)
{
    switch (command) {
    case IDM_SAVE_REPORT:
        save_report(window);
        return true;
    case IDM_LOAD_LOG_FILE:
        choose_log_file(window);
        return true;
    case IDM_PROCESS_CLIPBOARD:
        decode_clipboard();
        return true;
    case IDM_SELECT_ALL:
        SendMessageA(mainWindow.reportBox, EM_SETSEL, 0, -1);
        return true;
    case IDM_ABOUT:
        DialogBoxParamA(mainWindow.instance, MAKEINTRESOURCEA(IDD_ABOUT), window, about_dialog_proc, 0);
        return true;
    case IDM_CLIPBOARD_VIEWER:
        toggle_clipboard_viewer(window);
        return true;
    case IDM_GUIDE:
        open_guide(window);
        return true;
    case IDM_EVERY_REPORT:
        set_every_report_view(window, !mainWindow.everyReport);
        return true;
    case IDM_FINDINGS:
        set_findings(!mainWindow.findings);
        return true;
    case IDM_SAVE_ALL_REPORTS:
        save_all_reports(window);
        return true;
    // The dialog manager sends IDOK for Enter even without such a button, so the focus decides
    // whether the table was meant.
    case IDOK:
        // Enter in the table shows the call's report and goes to it.
        if (!mainWindow.everyReport || GetFocus() != mainWindow.callList)
            return false;
        show_selected_call();
        SetFocus(mainWindow.reportBox);
        return true;
    case IDM_CLOSE:
        DestroyWindow(window);
        return true;
    default:
        return false;
    }
}

bool is_click_on_viewer_part(LPARAM lParam)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The sender and code are checked first, because only a mouse notification may be read as
    // NMMOUSE.
    if (header->hwndFrom != mainWindow.statusBar || header->code != static_cast<UINT>(NM_CLICK))
        return false;
    // Parts count from 0, so 1 is the right one, which shows the viewer state.
    return reinterpret_cast<const NMMOUSE*>(lParam)->dwItemSpec == 1;
}

} // namespace

// Copies the current report into the box and names its source in the left part of the status bar.
// Without a report or its text the box is emptied.
void show_report(const char* source)
{
    const ReportBuffer* report = mainWindow.report;
    SetWindowTextA(mainWindow.reportBox, report && report->text ? report->text : "");
    SendMessageA(mainWindow.statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(source));
}

// Empty while there is no report output. The view points into text owned elsewhere, and a reading
// beside the window's thread keeps using it, so that text must outlive the reading.
std::string_view report_prefix() { return mainWindow.reportOutput ? mainWindow.reportOutput->prefix() : std::string_view(); }

namespace {

INT_PTR handle_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        start_up(window);
        return TRUE;
    case WM_SIZE:
        // Also reached without a change of size: the every-report view sends WM_SIZE itself when
        // its controls are shown or hidden.
        lay_out(LOWORD(lParam), HIWORD(lParam));
        return FALSE;
    case WM_COMMAND:
        return run_command(window, LOWORD(wParam));
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (on_every_report_notify(window, lParam, result)) {
            // A dialog procedure's return value only says that the message was handled; the
            // notification's real answer travels in DWLP_MSGRESULT.
            SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
            return TRUE;
        }
        if (!is_click_on_viewer_part(lParam))
            return FALSE;
        SendMessageA(window, WM_COMMAND, IDM_CLIPBOARD_VIEWER, 0);
        return TRUE;
    }
    case WM_MENUSELECT:
        MenuHelp(WM_MENUSELECT, wParam, lParam, mainWindow.menuBar, mainWindow.instance, mainWindow.statusBar,
                 mainWindow.menuHelpIds);
        return FALSE;
    case WM_CTLCOLOREDIT:
    // A read-only edit control asks for its colours with this message rather than WM_CTLCOLOREDIT,
    // so both are answered alike.
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) != mainWindow.reportBox)
            return FALSE;
        SetBkColor(reinterpret_cast<HDC>(wParam), mainWindow.windowColor);
        // For the colour messages the brush is returned directly, not through DWLP_MSGRESULT.
        return reinterpret_cast<INT_PTR>(mainWindow.windowBrush);
    case WM_SYSCOLORCHANGE:
        mainWindow.windowColor = GetSysColor(COLOR_WINDOW);
        mainWindow.windowBrush = GetSysColorBrush(COLOR_WINDOW);
        return FALSE;
    // Posted by the reading thread as its last act, so that the result is taken over on the
    // window's own thread.
    case WM_EVERY_REPORT_READ:
        on_every_report_read(window);
        return TRUE;
    case WM_DROPFILES:
        on_drop(reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_DRAWCLIPBOARD:
        on_clipboard_change(window, wParam, lParam);
        return FALSE;
    case WM_CHANGECBCHAIN:
        on_clipboard_chain_change(wParam, lParam);
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        shut_down(window);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK main_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return unless_out_of_memory([&] { return handle_message(window, message, wParam, lParam); },
                                [] {
                                    show_out_of_memory();
                                    // INT_PTR{TRUE} gives this function the same return type as
                                    // handle_message; the message then counts as handled.
                                    return INT_PTR{TRUE};
                                });
}
