// The every-report view's controls, decodes, selection and saving.
#include "every_report_view.h"

#include "call_list.h"
#include "call_reports.h"
#include "clipboard_text.h"
#include "decode_sources.h"
#include "error_boxes.h"
#include "font_metrics.h"
#include "growing_report.h"
#include "main_window.h"
#include "report_files.h"
#include "resource_ids.h"
#include "resource_text.h"
#include "system_clipboard.h"

#include <algorithm>
#include <commctrl.h>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// The table takes this share of the height the status bar leaves, and at
// least this many pixels.
constexpr int TableShareNumerator = 2;
// Of 600 pixels the table gets 600 * 2 / 5 = 240; of 150 it would get 60 and is raised to the
// minimum of 80.
constexpr int TableShareDenominator = 5;
constexpr int TableMinimum = 80;

// A clipboard text this long is read on a thread of its own, so that the
// window keeps answering; a shorter one is read at once.
constexpr std::size_t ReadBesideFrom = 4u << 20;

// The reading on show, made at the first call. It is held by pointer so that a finished reading
// from the other thread can take its place whole, without copying its text.
std::unique_ptr<CallReports>& shown()
{
    static std::unique_ptr<CallReports> held = std::make_unique<CallReports>();
    return held;
}

// Fetch this afresh after on_every_report_read: a reference from before the exchange belongs to a
// reading that is gone.
CallReports& reports() { return *shown(); }

// The reading beside the window's thread, into reports of its own through
// an output of its own: it shares nothing with the window's decodes. While
// it runs, a request for another decode is remembered and made once it has
// ended, so that the last request is the one shown, not a reading that
// happened to end last.
struct ReadingBeside {
    // Must be joined before it is assigned to or destroyed, since a std::thread that is still
    // joinable ends the program.
    std::thread thread;
    std::string text;                      // the clipboard's copy
    std::unique_ptr<CallReports> result;
    // Written by the thread and looked at only after the join, so it needs no lock.
    bool outOfMemory = false;
    // Used by the window's thread alone. It stays true until the end message is handled, which is
    // later than the end of the reading itself.
    bool running = false;
    bool requestWaiting = false;
} beside;

std::string shownSource;
std::vector<std::string> shownPaths;   // of several files, each call's by CallReports::input

// A path's last part, as the File column names it.
std::string_view file_name(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Gives 0 when the font cannot be measured, as the metrics are then zeroed.
int line_height(HWND control)
{
    TEXTMETRICA metrics;
    control_font_metrics(control, metrics);
    return static_cast<int>(metrics.tmHeight);
}

// Sends the window a WM_SIZE with its present size, so that lay_out places everything again
// although the size has not changed.
void relayout(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

// The table, the summary and the first call's report, from what was read.
void show_read(const char* source, std::vector<std::string> paths = {})
{
    CallReports& read = reports();
    if (read.text.linesLost) {
        clear_report_buffer(read.text);
        read.rows.clear();
        read.spans.clear();
        read.summary.clear();
        show_out_of_memory();
    }
    shownSource = source;
    shownPaths = std::move(paths);
    SetWindowTextA(mainWindow.callSummary, read.summary.c_str());
    fill_call_list(mainWindow.callList, &read.rows, mainWindow.findings ? &read.why : nullptr,
                   mainWindow.findings ? &read.whyNote : nullptr, !shownPaths.empty());
    show_selected_call();
}

// The last source again, read the way the view now reads.
void read_last_source_again()
{
    if (mainWindow.lastSourceIsFile)
        load_log_files(mainWindow.lastFiles);
    else if (mainWindow.lastSourceIsClipboard)
        decode_clipboard();
}

} // namespace

void create_every_report_controls(HWND window)
{
    mainWindow.callList = create_call_list(window, IDC_CALL_LIST);
    // Made hidden and without a size; lay_out_every_report places it and set_every_report_view
    // shows it.
    mainWindow.callSummary =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 0, 0, 0, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CALL_SUMMARY)), mainWindow.instance, nullptr);
    SendMessageA(mainWindow.callSummary, WM_SETFONT, static_cast<WPARAM>(SendMessageA(window, WM_GETFONT, 0, 0)),
                 FALSE);
    // First in the tab order, so that Tab goes on from the table to the report box.
    if (mainWindow.callList)
        SetWindowPos(mainWindow.callList, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void set_every_report_view(HWND window, bool on)
{
    // Without a table the view stays off even when it is asked for. The flag is set first because
    // the layout and the decodes below go by it.
    mainWindow.everyReport = on && mainWindow.callList;
    CheckMenuItem(mainWindow.fileMenu, IDM_EVERY_REPORT,
                  MF_BYCOMMAND | static_cast<UINT>(mainWindow.everyReport ? MF_CHECKED : MF_UNCHECKED));
    // The findings belong to this view: offered only while it is shown.
    EnableMenuItem(mainWindow.fileMenu, IDM_FINDINGS,
                   MF_BYCOMMAND | static_cast<UINT>(mainWindow.everyReport ? MF_ENABLED : MF_GRAYED));
    const int show = mainWindow.everyReport ? SW_SHOW : SW_HIDE;
    ShowWindow(mainWindow.callList, show);
    ShowWindow(mainWindow.callSummary, show);
    relayout(window);
    // Turning the view off takes the rows away from the list and blanks the summary; the box is
    // then filled by the default decode.
    if (!mainWindow.everyReport) {
        fill_call_list(mainWindow.callList, nullptr);
        SetWindowTextA(mainWindow.callSummary, "");
    }
    // After the flag and the layout, so that the source is read in the new way. For a long
    // clipboard text this returns while the reading still runs.
    read_last_source_again();
    if (mainWindow.everyReport)
        SetFocus(mainWindow.callList);
}

void set_findings(bool on)
{
    if (!mainWindow.everyReport)
        return;
    // Set before the source is read again, since the flag is handed to that reading.
    mainWindow.findings = on;
    CheckMenuItem(mainWindow.fileMenu, IDM_FINDINGS,
                  MF_BYCOMMAND | static_cast<UINT>(on ? MF_CHECKED : MF_UNCHECKED));
    read_last_source_again();
}

int lay_out_every_report(int width, int height)
{
    if (!mainWindow.everyReport || !mainWindow.callList)
        return 0;
    // Two pixels above the line and two below. With a height of 600 and a line of 16, the table
    // takes 240, the summary sits at 242 and the result is 240 + 20 = 260.
    const int summaryHeight = line_height(mainWindow.callSummary) + 4;
    const int tableHeight = std::max(height * TableShareNumerator / TableShareDenominator, TableMinimum);
    MoveWindow(mainWindow.callList, 0, 0, width, tableHeight, TRUE);
    MoveWindow(mainWindow.callSummary, 2, tableHeight + 2, width - 4, summaryHeight - 4, TRUE);
    return tableHeight + summaryHeight;
}

void view_log_file(std::FILE* file, const char* name)
{
    read_call_reports(file, reports(), mainWindow.findings, report_prefix());
    show_read(name);
}

void view_log_files(std::span<std::FILE* const> files, std::span<const std::string> paths)
{
    std::vector<NamedStream> inputs;
    for (std::size_t i = 0; i < files.size() && i < paths.size(); ++i)
        inputs.push_back({files[i], file_name(paths[i])});
    read_call_reports(inputs, reports(), mainWindow.findings, report_prefix());
    show_read(paths.empty() ? "" : paths.front().c_str(), {paths.begin(), paths.end()});
}

bool every_report_reading_beside()
{
    // Asking has an effect: a caller that gets true must give up its request, which is remembered
    // here. Several requests in that time become one.
    if (beside.running)
        beside.requestWaiting = true;
    return beside.running;
}

void on_every_report_read(HWND window)
{
    if (!beside.running)
        return;
    beside.thread.join();
    beside.running = false;
    std::string().swap(beside.text);
    std::unique_ptr<CallReports> result = std::move(beside.result);
    if (beside.outOfMemory) {
        beside.outOfMemory = false;
        show_out_of_memory();
    } else if (mainWindow.everyReport && result) {
        shown() = std::move(result);
        show_read(ResourceText(IDS_FROM_CLIPBOARD).c_str());
    }
    if (beside.requestWaiting) {
        beside.requestWaiting = false;
        read_last_source_again();
    }
    (void)window;
}

void end_every_report_reading()
{
    // The thread uses the text and the result in beside, so it has to end before they are reset
    // below.
    if (beside.running)
        beside.thread.join();
    beside = ReadingBeside{};
}

namespace {

void read_beside(std::string_view text)
{
    beside.text.assign(text);
    beside.result = std::make_unique<CallReports>();
    beside.running = true;
    HWND window = GetParent(mainWindow.reportBox);
    SendMessageA(mainWindow.statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(ResourceText(IDS_READING_EVERY_REPORT).c_str()));
    // The prefix's text lives as long as the window, which waits for this
    // thread at its end.
    beside.thread = std::thread([window, findings = mainWindow.findings, prefix = report_prefix(),
                                 &text = beside.text, result = beside.result.get()] {
        try {
            read_call_reports(text, *result, findings, prefix);
        } catch (const std::bad_alloc&) {
            beside.outOfMemory = true;
        }
        PostMessageA(window, WM_EVERY_REPORT_READ, 0, 0);
    });
}

} // namespace

void view_clipboard()
{
    if (every_report_reading_beside())
        return;
    SystemClipboard clipboard;
    if (!clipboard.open()) {
        CallReports& read = reports();
        read.rows.clear();
        read.spans.clear();
        read.summary.clear();
        clear_report_buffer(read.text);
        GrowingReportOutput(read.text).line({CannotOpenClipboard});
        show_read(ResourceText(IDS_FROM_CLIPBOARD).c_str());
        return;
    }
    const std::string_view text = clipboard.text();
    if (text.size() >= ReadBesideFrom) {
        read_beside(text);
        clipboard.close();
        return;
    }
    // Read where it lies: the clipboard stays open for the reading.
    read_call_reports(text, reports(), mainWindow.findings, report_prefix());
    clipboard.close();
    show_read(ResourceText(IDS_FROM_CLIPBOARD).c_str());
}

void show_selected_call()
{
    const CallReports& read = reports();
    const int call = selected_call(mainWindow.callList);
    ReportBuffer* box = mainWindow.report;
    if (!box)
        return;
    // Without calls the box shows what the reading wrote: its word that
    // there was no report.
    const std::string_view text =
        call >= 0 && static_cast<std::size_t>(call) < read.spans.size()
            ? read.report(static_cast<std::size_t>(call))
            : std::string_view(read.text.text ? read.text.text : "", read.text.length);
    if (!set_report_text(*box, text)) {
        show_out_of_memory();
        return;
    }
    const std::size_t input =
        call >= 0 && static_cast<std::size_t>(call) < read.input.size() ? read.input[static_cast<std::size_t>(call)] : 0;
    show_report(input < shownPaths.size() ? shownPaths[input].c_str() : shownSource.c_str());
}

void save_all_reports(HWND owner)
{
    // Saves the whole reading, not the one report that the box shows.
    save_text_with_banner(owner, [] {
        const ReportBuffer& text = reports().text;
        return text.text ? std::string_view(text.text, text.length) : std::string_view();
    });
}

bool on_every_report_notify(HWND window, LPARAM lParam, LRESULT& result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // False for other controls' notifications, so that the caller can go on to look for a click on
    // the status bar.
    if (!mainWindow.callList || header->hwndFrom != mainWindow.callList)
        return false;
    // The list's own handler comes first and may set result; what it leaves is answered with 0
    // below.
    if (on_call_list_notify(header, result))
        return true;
    result = 0;
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Only a row that becomes selected counts. Going from row 3 to row 4 also reports row 3
        // losing its selection, and focus changes come here too; those must not load the report
        // again.
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
            !(change->uOldState & LVIS_SELECTED))
            show_selected_call();
        return true;
    }
    case NM_DBLCLK:
    case NM_RETURN:
        show_selected_call();
        SetFocus(mainWindow.reportBox);
        (void)window;
        return true;
    default:
        return false;
    }
}
