// The About box, dialog IDD_ABOUT.
#pragma once

#include <windows.h>

INT_PTR CALLBACK about_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
