// Clipboard viewer mode: joining and leaving the viewer chain and the change
// notifications that arrive while the window is in it.
#pragma once

#include <windows.h>

void toggle_clipboard_viewer(HWND window);
void on_clipboard_change(HWND window, WPARAM wParam, LPARAM lParam);
void on_clipboard_chain_change(WPARAM wParam, LPARAM lParam);
void leave_clipboard_chain(HWND window);

// Part 1 of the status bar: the viewer mode's icon and text.
void show_viewer_state();
