// The file commands: choosing a log file to decode and saving the report.
#pragma once

#include <string_view>
#include <windows.h>

// The open dialog, where several files may be chosen; they are decoded by
// load_log_files.
void choose_log_file(HWND owner);

// The save dialog, then a text file holding the banner and the report.
void save_report(HWND owner);

// The save dialog, then a text file holding the banner and the text that
// text_now gives once the dialog has closed (in viewer mode a clipboard
// change during the dialog may have replaced it).
void save_text_with_banner(HWND owner, std::string_view (*text_now)());

// Writes banner (each line with prefix, as the report's lines have it) and
// report text to an open file; false when any write failed (every write is
// still attempted).
bool write_report_file(HANDLE file, std::string_view prefix, const char* reportText, DWORD reportLength);
