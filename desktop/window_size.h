// The main window's first size: tall enough for the longest report.
#pragma once

#include <windows.h>

// Rows of the longest report the window shows (a V.34 call's).
inline constexpr int WholeReportRows = 35;

// Makes window tall enough that reportBox, laid out above a status bar of
// barHeight, shows WholeReportRows lines in its font, within the work area
// of window's monitor; only ever grows it. Called once, at start-up: later
// sizes are the user's.
void fit_whole_report(HWND window, HWND reportBox, int barHeight);
