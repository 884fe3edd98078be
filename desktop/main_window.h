// The main window: a modeless dialog holding the report box and the status
// bar, and the one record of its state.
#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

class LineOutput;
struct ReportBuffer;

// The open dialog's room for the names of several chosen files.
inline constexpr DWORD OpenDialogRoom = 32 * 1024;

struct MainWindowState {
    HINSTANCE instance = nullptr;          // every resource lookup
    const char* startupFile = nullptr;     // decoded at start-up; nullptr for none
    bool clipboardViewer = false;
    // The report box's text, and the output the default view writes it with:
    // its prefix is the window's, given to every output the window makes.
    // Both desktop_main's for the run.
    ReportBuffer* report = nullptr;
    LineOutput* reportOutput = nullptr;
    HWND reportBox = nullptr;
    WNDPROC reportBoxDefaultProc = nullptr;
    HWND statusBar = nullptr;
    HMENU menuBar = nullptr;
    HMENU fileMenu = nullptr;
    COLORREF windowColor = 0;
    HBRUSH windowBrush = nullptr;          // the system's, never released
    HICON viewerOnIcon = nullptr;
    HICON viewerOffIcon = nullptr;
    HWND nextViewer = nullptr;
    bool skipNextChange = false;           // the next clipboard change is the program's own copy
    int statusParts[2] = {0, -1};
    UINT menuHelpIds[2] = {0, 0};
    char openDialogFile[OpenDialogRoom] = {};
    char saveDialogFile[MAX_PATH] = {};
    // A clipboard decode in progress, and a change that arrived during it.
    bool decodingClipboard = false;
    bool clipboardChangedMeanwhile = false;
    // Nothing has been decoded yet: a first decode that finds nothing says
    // how to open a log.
    bool firstDecode = true;
    // The every-report view: on or off, its table and summary line.
    bool everyReport = false;
    bool findings = false;                 // its Why column and each report's findings
    HWND callList = nullptr;
    HWND callSummary = nullptr;
    // What was decoded last, read again when the view is turned on or off.
    bool lastSourceIsFile = false;
    bool lastSourceIsClipboard = false;
    std::vector<std::string> lastFiles;    // a drop or a choice of several: all of them, in order
};

extern MainWindowState mainWindow;

// The procedure of the main window's dialog, IDD_MAIN.
INT_PTR CALLBACK main_dialog_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The report buffer's text into the report box, the source into status part 0.
void show_report(const char* source);

// The window's line prefix, the default view's output's; empty without one.
std::string_view report_prefix();
