// The report box's own procedure: copying puts the banner in front of the
// selection, pasting decodes the clipboard instead.
#pragma once

#include <windows.h>

LRESULT CALLBACK report_box_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
