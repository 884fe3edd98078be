// The clipboard viewer chain.
#include "clipboard_viewer.h"

#include "main_window.h"
#include "resource_ids.h"
#include "resource_text.h"

#include <commctrl.h>

// Keeps the window linked into the system's chain of clipboard viewers. Toggling joins or leaves
// the chain, then updates the menu check and status bar. While joined, a clipboard change runs the
// decode command and then goes on to nextViewer, which chain changes keep current.
void show_viewer_state()
{
    if (!mainWindow.statusBar)
        return;
    const bool on = mainWindow.clipboardViewer;
    const ResourceText anchor(on ? IDS_VIEWER_ON : IDS_VIEWER_OFF);
    SendMessageA(mainWindow.statusBar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(anchor.c_str()));
    const HICON icon = on ? mainWindow.viewerOnIcon : mainWindow.viewerOffIcon;
    SendMessageA(mainWindow.statusBar, SB_SETICON, 1, reinterpret_cast<LPARAM>(icon));
}

void leave_clipboard_chain(HWND window)
{
    // Needs nextViewer still set, since the system gives it to the remaining viewers as this
    // window's replacement.
    ChangeClipboardChain(window, mainWindow.nextViewer);
    mainWindow.nextViewer = nullptr;
    mainWindow.clipboardViewer = false;
}

void toggle_clipboard_viewer(HWND window)
{
    if (mainWindow.clipboardViewer) {
        leave_clipboard_chain(window);
        CheckMenuItem(mainWindow.fileMenu, IDM_CLIPBOARD_VIEWER, MF_BYCOMMAND | MF_UNCHECKED);
    } else {
        // The system notifies the new viewer at once, inside this call,
        // and that notification decodes the clipboard.
        mainWindow.nextViewer = SetClipboardViewer(window);
        mainWindow.clipboardViewer = true;
        CheckMenuItem(mainWindow.fileMenu, IDM_CLIPBOARD_VIEWER, MF_BYCOMMAND | MF_CHECKED);
    }
    show_viewer_state();
}

void on_clipboard_change(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (!mainWindow.skipNextChange)
        SendMessageA(window, WM_COMMAND, IDM_PROCESS_CLIPBOARD, 0);
    // Cleared on every notification, so a set flag suppresses one decode only; the change is still
    // passed on below.
    mainWindow.skipNextChange = false;
    // Sending to this window itself would re-enter this function without end.
    if (mainWindow.nextViewer && mainWindow.nextViewer != window)
        SendMessageA(mainWindow.nextViewer, WM_DRAWCLIPBOARD, wParam, lParam);
}

void on_clipboard_chain_change(WPARAM wParam, LPARAM lParam)
{
    const HWND leaving = reinterpret_cast<HWND>(wParam);
    // When the next viewer leaves, its successor takes its place; a null successor makes this
    // window the chain's end.
    if (leaving == mainWindow.nextViewer)
        mainWindow.nextViewer = reinterpret_cast<HWND>(lParam);
    else if (mainWindow.nextViewer)
        SendMessageA(mainWindow.nextViewer, WM_CHANGECBCHAIN, wParam, lParam);
}
