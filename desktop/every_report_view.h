// The every-report view: the call table above the report box, its summary
// under it, and in the report box the report of the selected call as the
// console's -all writes it. Off, the window is the default view.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <windows.h>

// The table and the summary line, hidden until the view is turned on.
void create_every_report_controls(HWND window);

// Turns the view on or off: check mark, controls, layout, and the last
// source read again in the view's way.
void set_every_report_view(HWND window, bool on);

// Turns the findings on or off, in the view only: the table's Why column
// and each report's findings under its rows, as `qd -calls -why` and
// `qd -all -why` write them; the last source is read again.
void set_findings(bool on);

// Places the table and the summary in the top of the client area and
// returns the height they take (0 with the view off).
int lay_out_every_report(int width, int height);

// The decodes of the view: a log file already opened, and the clipboard.
// They fill the table and show the first call's report.
void view_log_file(std::FILE* file, const char* name);
// Several log files already opened, the same number as their paths: one
// table with a File column (each path's name without its folders), the
// summary of every call; the status bar names the selected call's file.
void view_log_files(std::span<std::FILE* const> files, std::span<const std::string> paths);
void view_clipboard();

// The window's message when a reading beside its thread has ended.
inline constexpr UINT WM_EVERY_REPORT_READ = WM_APP + 1;

// True while a long clipboard text is read beside the window's thread; the
// request of the caller is then made once the reading has ended.
bool every_report_reading_beside();
// Takes the result of that reading into the view (WM_EVERY_REPORT_READ).
void on_every_report_read(HWND window);
// Waits for a reading still running and drops its result; at the window's end.
void end_every_report_reading();

// The selected call's report into the report box.
void show_selected_call();

// The save dialog, then the banner and every report, as `qd -all` writes
// them (`qd -all -why` with the findings on).
void save_all_reports(HWND owner);

// Handles the table's notifications; true when it did.
bool on_every_report_notify(HWND window, LPARAM lParam, LRESULT& result);
