// The clipboard viewer chain.
#include "clipboard_viewer.h"

#include "main_window.h"
#include "resource_ids.h"

#include <commctrl.h>

void show_viewer_state()
{
    const MainWindowState& w = mainWindow;
    if (!w.statusBar)
        return;
    const bool on = w.clipboardViewer;
    SendMessageA(w.statusBar, SB_SETTEXTA, 1,
                 reinterpret_cast<LPARAM>(on ? "Clipboard Viewer On" : "Clipboard Viewer Off"));
    SendMessageA(w.statusBar, SB_SETICON, 1, reinterpret_cast<LPARAM>(on ? w.viewerOnIcon : w.viewerOffIcon));
}

void leave_clipboard_chain(HWND window)
{
    ChangeClipboardChain(window, mainWindow.nextViewer);
    mainWindow.nextViewer = nullptr;
    mainWindow.clipboardViewer = false;
}

void toggle_clipboard_viewer(HWND window)
{
    MainWindowState& w = mainWindow;
    if (w.clipboardViewer) {
        leave_clipboard_chain(window);
        CheckMenuItem(w.fileMenu, IDM_CLIPBOARD_VIEWER, MF_BYCOMMAND | MF_UNCHECKED);
    } else {
        // The system notifies the new viewer at once, inside this call,
        // and that notification decodes the clipboard.
        w.nextViewer = SetClipboardViewer(window);
        w.clipboardViewer = true;
        CheckMenuItem(w.fileMenu, IDM_CLIPBOARD_VIEWER, MF_BYCOMMAND | MF_CHECKED);
    }
    show_viewer_state();
}

void on_clipboard_change(HWND window, WPARAM wParam, LPARAM lParam)
{
    MainWindowState& w = mainWindow;
    if (!w.skipNextChange)
        SendMessageA(window, WM_COMMAND, IDM_PROCESS_CLIPBOARD, 0);
    w.skipNextChange = false;
    if (w.nextViewer && w.nextViewer != window)
        SendMessageA(w.nextViewer, WM_DRAWCLIPBOARD, wParam, lParam);
}

void on_clipboard_chain_change(WPARAM wParam, LPARAM lParam)
{
    MainWindowState& w = mainWindow;
    const HWND leaving = reinterpret_cast<HWND>(wParam);
    if (leaving == w.nextViewer)
        w.nextViewer = reinterpret_cast<HWND>(lParam);
    else if (w.nextViewer)
        SendMessageA(w.nextViewer, WM_CHANGECBCHAIN, wParam, lParam);
}
