// The every-report view in-process: turned on by command, key and start-up
// option; its table, summary and reports against what the native console
// program's -all writes for the same logs (every_report/*.all beside the
// test program); keys, sorting, Save All Reports, Copy, the clipboard
// viewer, and the default view again once it is off; with the findings on,
// the Why column and the reports against -calls -why and -all -why.
#include "window_harness.h"

#include "banner.h"
#include "call_list.h"
#include "every_report_view.h"
#include "message_loop.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <commctrl.h>
#include <fstream>
#include <iterator>

namespace {

std::string own_folder()
{
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    std::string folder(module);
    return folder.erase(folder.find_last_of('\\') + 1);
}

std::string expectations() { return own_folder() + "every_report\\"; }

std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// `qd -all` on a log after its banner, cut into its reports (each from its
// header line on) and the count line at the end.
struct NativeReports {
    std::string all;
    std::vector<std::string> reports;
    std::vector<std::pair<std::string, std::string>> numberAndLine;
};

NativeReports native(const std::string& name, const char* form = ".all")
{
    std::ifstream in(expectations() + name + form, std::ios::binary);
    NativeReports n;
    n.all = crlf(std::string(std::istreambuf_iterator<char>(in), {}));
    std::size_t at = 0;
    while (at < n.all.size()) {
        const std::size_t end = n.all.find("\r\n", at) + 2;
        const std::string line = n.all.substr(at, end - at);
        if (line.rfind("Report ", 0) == 0) {
            n.reports.push_back(line);
            const std::size_t space = line.find(' ', 7);
            const std::size_t lineAt = line.find("at line ") + 8;
            n.numberAndLine.push_back(
                {line.substr(7, space - 7), line.substr(lineAt, line.find_first_of(" :\r", lineAt) - lineAt)});
        } else if (!n.reports.empty() && end < n.all.size()) {
            n.reports.back() += line;
        }
        at = end;
    }
    return n;
}

// The Why cells of `qd -calls -why` on a log, whole, one a line, as the
// JSON findings give them.
std::vector<std::string> native_why_cells(const std::string& name)
{
    std::ifstream in(expectations() + name + ".why.cells", std::ios::binary);
    std::vector<std::string> cells;
    for (std::string line; std::getline(in, line);)
        cells.push_back(line);
    return cells;
}

int column_count() { return Header_GetItemCount(ListView_GetHeader(mainWindow.callList)); }

std::string cell(int item, int column)
{
    char text[512] = {};
    ListView_GetItemText(mainWindow.callList, item, column, text, sizeof text);
    return text;
}

int row_count() { return ListView_GetItemCount(mainWindow.callList); }

void select_row(int item)
{
    ListView_SetItemState(mainWindow.callList, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(mainWindow.callList, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pump_pending();
}

bool menu_checked(UINT id) { return (GetMenuState(mainWindow.fileMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
bool menu_grayed(UINT id) { return (GetMenuState(mainWindow.fileMenu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

// A key through the window's accelerators, as the user presses it.
void press(HWND target, WPARAM code)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE none[256] = {};
    SetKeyboardState(none);
    SetFocus(target);
    PostMessageA(target, WM_KEYDOWN, code, 1);
    pump_pending();
    SetKeyboardState(keys);
}

std::string with_banner(const std::string& prefix, const std::string& text)
{
    std::string out;
    for (std::string_view line : banner_lines())
        out += prefix + std::string(line) + "\r\n";
    return out + text;
}

// Save All Reports through its dialog into the scratch folder: the file's
// text ("" when the dialog never came), the file removed again.
std::string saved_all_reports(TestWindow& w, const char* fileName)
{
    const std::string target = scratch_folder() + "\\" + fileName;
    DeleteFileA(target.c_str());
    ModalAnswerer dialog(IDOK, [&](HWND d, ModalSeen&) { fill_file_dialog(d, target); });
    PostMessageA(w.window(), WM_COMMAND, IDM_SAVE_ALL_REPORTS, 0);
    if (!dialog.wait())
        return "";
    pump_pending();
    const std::string text = read_file(target);
    DeleteFileA(target.c_str());
    return text;
}

const char* const Logs[] = {"calls.log", "v34-timestamped.log", "v90-plain.log", "bad-pairs.log", "other-stamps.log",
                            "bytes.log", "none.log"};

class EveryReportView : public ::testing::Test {
protected:
    void SetUp() override { set_clipboard_text("no diagnostics here"); }
};

TEST_F(EveryReportView, TableSummaryAndReportsAreThoseOfTheConsoleProgram)
{
    TestWindow w({false, nullptr, true});
    pump_pending();
    ASSERT_TRUE(mainWindow.everyReport);
    ASSERT_TRUE(IsWindowVisible(mainWindow.callList));
    for (const char* name : Logs) {
        SCOPED_TRACE(name);
        const NativeReports expected = native(name);
        ASSERT_FALSE(expected.all.empty()) << "no " << expectations() << name << ".all";
        const std::string path = expectations() + name;
        load_log_file(path.c_str());
        pump_pending();
        EXPECT_EQ(w.status_text(0), path);
        ASSERT_EQ(row_count(), static_cast<int>(expected.reports.size()));
        char summary[256] = {};
        GetWindowTextA(mainWindow.callSummary, summary, sizeof summary);
        EXPECT_EQ(std::string(summary).rfind(std::to_string(expected.reports.size()) + " call", 0), 0u) << summary;
        if (expected.reports.empty()) {
            EXPECT_EQ(w.report_box_text(), expected.all);
        }
        for (int i = 0; i < row_count(); ++i) {
            select_row(i);
            const auto index = static_cast<std::size_t>(i);
            EXPECT_EQ(cell(i, 0), expected.numberAndLine[index].first);
            EXPECT_EQ(cell(i, 1), expected.numberAndLine[index].second);
            EXPECT_EQ(w.report_box_text(), expected.reports[index]) << "row " << i;
            EXPECT_EQ(w.report_buffer_text(), w.report_box_text());
        }
    }
}

// `qd -calls` over several logs cut into its cells by the columns' widths:
// the File cell first, then the call-table columns; and its summary line.
struct NativeCalls {
    std::vector<std::vector<std::string>> rows;
    std::string summary;
};

std::string trimmed(std::string text)
{
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

NativeCalls native_calls(const std::string& name)
{
    std::ifstream in(expectations() + name, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    NativeCalls calls;
    if (lines.size() < 2)
        return calls;
    calls.summary = lines.back();
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::vector<std::string> cells{trimmed(line.substr(0, CallFileWidth))};
        std::size_t at = CallFileWidth + 1;
        for (const CallColumnFormat& format : CallColumns) {
            const std::size_t width = format.width ? format.width + 1 : std::string::npos;
            cells.push_back(trimmed(at < line.size() ? line.substr(at, width) : ""));
            at += format.width + 1;
        }
        calls.rows.push_back(std::move(cells));
    }
    return calls;
}

const char* const SeveralLogs[] = {"calls.log", "v90-plain.log", "other-stamps.log"};   // several.*'s

TEST_F(EveryReportView, SeveralDroppedLogsMakeOneTableWithTheirFilesAsTheConsoleProgramsAndTheFirstOtherwise)
{
    std::vector<std::string> paths;
    for (const char* name : SeveralLogs)
        paths.push_back(expectations() + name);
    const NativeCalls calls = native_calls("several.calls");
    const NativeReports reports = native("several", ".all");
    ASSERT_EQ(calls.rows.size(), 8u) << "no " << expectations() << "several.calls";
    ASSERT_EQ(reports.reports.size(), calls.rows.size());
    // The calls' files by the native table, to tell which path a row's report came from.
    const auto path_of = [&](const std::string& file) {
        for (const std::string& path : paths)
            if (path.ends_with("\\" + file))
                return path;
        return std::string();
    };

    // The default view shows the first file's report, and keeps the others.
    TestWindow w;
    pump_pending();
    load_log_file(paths[0].c_str());
    const std::string firstReport = w.report_box_text();
    load_log_file(paths[2].c_str());
    ASSERT_NE(w.report_box_text(), firstReport);
    EXPECT_EQ(main_dialog_proc(w.window(), WM_DROPFILES, reinterpret_cast<WPARAM>(make_drop(paths)), 0), TRUE);
    pump_pending();
    EXPECT_EQ(w.report_box_text(), firstReport);
    w.command(IDM_EVERY_REPORT);
    pump_pending();
    ASSERT_TRUE(mainWindow.everyReport);
    ASSERT_EQ(row_count(), static_cast<int>(calls.rows.size()));
    ASSERT_EQ(column_count(), static_cast<int>(CallColumns.size() + 1));
    char title[32] = {};
    HDITEMA item = {};
    item.mask = HDI_TEXT;
    item.pszText = title;
    item.cchTextMax = sizeof title;
    Header_GetItem(ListView_GetHeader(mainWindow.callList), 0, &item);
    EXPECT_EQ(std::string(title), CallFileTitle);
    char summary[256] = {};
    GetWindowTextA(mainWindow.callSummary, summary, sizeof summary);
    EXPECT_EQ(std::string(summary), calls.summary);
    for (int i = 0; i < row_count(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const auto index = static_cast<std::size_t>(i);
        for (std::size_t column = 0; column < calls.rows[index].size(); ++column)
            EXPECT_EQ(cell(i, static_cast<int>(column)), calls.rows[index][column]) << "column " << column;
        select_row(i);
        EXPECT_EQ(w.report_box_text(), reports.reports[index]);
        EXPECT_EQ(w.status_text(0), path_of(calls.rows[index][0]));
    }

    // A click on File keeps each file's calls in their order; a second turns the files about.
    NMLISTVIEW click = {};
    click.hdr = {mainWindow.callList, IDC_CALL_LIST, LVN_COLUMNCLICK};
    click.iSubItem = 0;
    for (const bool down : {false, true}) {
        SendMessageA(w.window(), WM_NOTIFY, IDC_CALL_LIST, reinterpret_cast<LPARAM>(&click));
        std::vector<std::string> files, expectedFiles;
        for (int i = 0; i < row_count(); ++i)
            files.push_back(cell(i, 0));
        for (const auto& row : calls.rows)
            expectedFiles.push_back(row[0]);
        std::stable_sort(expectedFiles.begin(), expectedFiles.end());
        if (down)
            std::reverse(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(files, expectedFiles) << (down ? "down" : "up");
    }

    // With the findings, the Why column after the file's and the call-table columns.
    w.command(IDM_FINDINGS);
    pump_pending();
    EXPECT_EQ(row_count(), static_cast<int>(calls.rows.size()));
    EXPECT_EQ(column_count(), static_cast<int>(CallColumns.size() + 2));
    EXPECT_EQ(cell(0, 0), calls.rows[0][0]);
    EXPECT_FALSE(cell(0, static_cast<int>(CallColumns.size() + 1)).empty());
    w.command(IDM_FINDINGS);
    pump_pending();

    // The default view again shows the first file's report; back in the view, all of them.
    w.command(IDM_EVERY_REPORT);
    pump_pending();
    EXPECT_EQ(w.report_box_text(), firstReport);
    w.command(IDM_EVERY_REPORT);
    pump_pending();
    EXPECT_EQ(row_count(), static_cast<int>(calls.rows.size()));
    EXPECT_EQ(column_count(), static_cast<int>(CallColumns.size() + 1));

    // One file alone: no File column.
    load_log_file(paths[1].c_str());
    pump_pending();
    EXPECT_EQ(column_count(), static_cast<int>(CallColumns.size()));
    EXPECT_EQ(row_count(), 1);
    EXPECT_EQ(cell(0, 0), "1");
}

TEST_F(EveryReportView, TurnedOnAndOffByCommandAndKeyAndTheDefaultViewComesBack)
{
    const std::string path = expectations() + "calls.log";
    TestWindow w({false, path.c_str()});
    pump_pending();
    const std::string defaultReport = w.report_box_text();
    EXPECT_FALSE(menu_checked(IDM_EVERY_REPORT));
    EXPECT_FALSE(IsWindowVisible(mainWindow.callList));
    const NativeReports expected = native("calls.log");
    // The command, then F4 through the window's keys.
    w.command(IDM_EVERY_REPORT);
    pump_pending();
    EXPECT_TRUE(menu_checked(IDM_EVERY_REPORT));
    EXPECT_TRUE(IsWindowVisible(mainWindow.callList));
    EXPECT_EQ(row_count(), 4);
    EXPECT_EQ(w.report_box_text(), expected.reports[0]);
    RECT table, box;
    GetWindowRect(mainWindow.callList, &table);
    GetWindowRect(w.reportBox(), &box);
    EXPECT_LE(table.bottom, box.top);   // the table above the report box
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE none[256] = {};
    SetKeyboardState(none);
    SetFocus(w.reportBox());
    PostMessageA(w.reportBox(), WM_KEYDOWN, VK_F4, 1);
    pump_pending();
    SetKeyboardState(keys);
    EXPECT_FALSE(menu_checked(IDM_EVERY_REPORT));
    EXPECT_FALSE(IsWindowVisible(mainWindow.callList));
    EXPECT_EQ(w.report_box_text(), defaultReport);
    EXPECT_EQ(w.status_text(0), "1 of 4 reports: Every Report (F4) shows them all");   // calls.log's
}

// calls.log open in the view, and `qd -all` on it.
struct CallsLogPath {
    const std::string path = expectations() + "calls.log";
};
struct CallsLogWindow : CallsLogPath, TestWindow {
    const NativeReports expected = native("calls.log");
    CallsLogWindow() : TestWindow({false, path.c_str(), true}) { pump_pending(); }
};

TEST_F(EveryReportView, KeysMoveThroughTheCallsAndReachTheReportBox)
{
    CallsLogWindow w;
    SetFocus(mainWindow.callList);
    EXPECT_EQ(GetFocus(), mainWindow.callList);
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE none[256] = {};
    SetKeyboardState(none);
    auto key = [&](HWND target, WPARAM code) {
        PostMessageA(target, WM_KEYDOWN, code, 1);
        PostMessageA(target, WM_KEYUP, code, static_cast<LPARAM>(0xC0000001u));
        pump_pending();
    };
    key(mainWindow.callList, VK_DOWN);
    key(mainWindow.callList, VK_DOWN);
    EXPECT_EQ(w.report_box_text(), w.expected.reports[2]);
    key(mainWindow.callList, VK_UP);
    EXPECT_EQ(w.report_box_text(), w.expected.reports[1]);
    key(mainWindow.callList, VK_RETURN);
    EXPECT_EQ(GetFocus(), w.reportBox());
    EXPECT_EQ(w.report_box_text(), w.expected.reports[1]);
    SetFocus(mainWindow.callList);
    key(mainWindow.callList, VK_TAB);
    EXPECT_EQ(GetFocus(), w.reportBox());
    SetKeyboardState(keys);
    // A double click shows the call and goes to its report.
    SetFocus(mainWindow.callList);
    select_row(3);
    NMITEMACTIVATE click = {};
    click.hdr = {mainWindow.callList, IDC_CALL_LIST, static_cast<UINT>(NM_DBLCLK)};
    click.iItem = 3;
    SendMessageA(w.window(), WM_NOTIFY, IDC_CALL_LIST, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(GetFocus(), w.reportBox());
    EXPECT_EQ(w.report_box_text(), w.expected.reports[3]);
}

TEST_F(EveryReportView, HeaderClickSortsAndTheSelectionStaysWithItsCall)
{
    CallsLogWindow w;
    select_row(1);
    auto click = [&](int column) {
        NMLISTVIEW header = {};
        header.hdr = {mainWindow.callList, IDC_CALL_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
        header.iItem = -1;
        header.iSubItem = column;
        SendMessageA(w.window(), WM_NOTIFY, IDC_CALL_LIST, reinterpret_cast<LPARAM>(&header));
        pump_pending();
    };
    click(0);   // by number, as read
    EXPECT_EQ(cell(0, 0), "1");
    click(0);   // and the other way round
    EXPECT_EQ(cell(0, 0), "4");
    EXPECT_EQ(cell(3, 0), "1");
    const int selected = ListView_GetNextItem(mainWindow.callList, -1, LVNI_SELECTED);
    EXPECT_EQ(cell(selected, 0), "2");
    EXPECT_EQ(w.report_box_text(), w.expected.reports[1]);
}

TEST_F(EveryReportView, SaveAllReportsWritesTheConsolesTextAndCopyTheReportShown)
{
    CallsLogWindow w;
    w.set_prefix("MDM ");
    load_log_file(w.path.c_str());   // with the prefix in force
    pump_pending();
    std::ifstream mdm(expectations() + "calls.log.mdm.all", std::ios::binary);
    const std::string mdmAll = crlf(std::string(std::istreambuf_iterator<char>(mdm), {}));
    EXPECT_EQ(saved_all_reports(w, "all-reports.log"), with_banner("MDM ", mdmAll));

    // Copy without a selection: the banner and the report shown.
    select_row(2);
    SendMessageA(w.reportBox(), EM_SETSEL, 0, 0);
    SendMessageA(w.reportBox(), WM_COPY, 0, 0);
    EXPECT_EQ(clipboard_text(), with_banner("", w.report_box_text()));
    EXPECT_EQ(w.report_box_text().find("MDM Report 3 at line"), 0u);
    // With one: the banner and the selection, as in the default view.
    SendMessageA(w.reportBox(), EM_SETSEL, 4, 10);
    SendMessageA(w.reportBox(), WM_COPY, 0, 0);
    EXPECT_EQ(clipboard_text(), with_banner("", w.report_box_text().substr(4, 6)));
}

TEST_F(EveryReportView, ClipboardFillsTheTableAlsoInViewerModeWithTheViewToggledMeanwhile)
{
    std::ifstream in(expectations() + "calls.log", std::ios::binary);
    const std::string calls = crlf(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::string otherStamps = "[1] DIAG <2A4D3263 0=10 1=7 60=3C>\r\nOK\r\n";
    set_clipboard_text(calls);
    TestWindow w({true, nullptr, true});
    ASSERT_TRUE(pump_until([&] { return row_count() == 4; }));
    EXPECT_EQ(w.status_text(0), "Report from clipboard");
    // A burst of changes, the view turned off and on among them.
    for (int i = 0; i < 6; ++i) {
        set_clipboard_text(i % 2 ? calls : otherStamps);
        if (i == 2 || i == 3)
            w.command(IDM_EVERY_REPORT);
        pump_pending();
    }
    set_clipboard_text(otherStamps);
    ASSERT_TRUE(pump_until([&] { return row_count() == 1; }));
    EXPECT_TRUE(mainWindow.everyReport);
    EXPECT_EQ(w.report_box_text().find("Report 1 at line 1: [1]\r\n"), 0u) << w.report_box_text();
    // Process Clipboard does the same.
    set_clipboard_text(calls);
    pump_until([&] { return row_count() == 4; });
    w.command(IDM_PROCESS_CLIPBOARD);
    EXPECT_EQ(row_count(), 4);
}

TEST_F(EveryReportView, LongClipboardTextIsReadBesideTheWindowAndRequestsMeanwhileFollow)
{
    std::ifstream in(expectations() + "calls.log", std::ios::binary);
    const std::string calls = crlf(std::string(std::istreambuf_iterator<char>(in), {}));
    std::string lots;
    while (lots.size() < (6u << 20))
        lots += calls;
    const int lotsOfCalls = static_cast<int>(lots.size() / calls.size()) * 4;
    const std::string path = expectations() + "other-stamps.log";
    set_clipboard_text(lots);
    TestWindow w({false, nullptr, true});
    // The window has answered every message so far, the reading still runs.
    EXPECT_EQ(w.status_text(0), "Reading every report...");
    EXPECT_EQ(row_count(), 0);
    // Requests meanwhile: a file, then the clipboard again; the last one is
    // made once the reading has ended.
    load_log_file(path.c_str());
    set_clipboard_text(calls);
    w.command(IDM_PROCESS_CLIPBOARD);
    EXPECT_EQ(row_count(), 0);
    ASSERT_TRUE(pump_until([&] { return row_count() == 4; }, 60000)) << row_count();
    EXPECT_EQ(w.status_text(0), "Report from clipboard");
    EXPECT_EQ(w.report_box_text(), native("calls.log").reports[0]);
    // The long text alone, read to its end.
    set_clipboard_text(lots);
    w.command(IDM_PROCESS_CLIPBOARD);
    ASSERT_TRUE(pump_until([&] { return row_count() == lotsOfCalls; }, 60000)) << row_count();
    // Turned off while a reading runs: the default view's report follows.
    set_clipboard_text(lots);
    w.command(IDM_PROCESS_CLIPBOARD);
    w.command(IDM_EVERY_REPORT);
    const std::string hint = "1 of " + std::to_string(lotsOfCalls) + " reports: Every Report (F4) shows them all";
    ASSERT_TRUE(pump_until([&] { return w.status_text(0) == hint && !mainWindow.everyReport; }, 60000));
    pump_until([&] { return w.report_box_text().find("Diag Command") != std::string::npos; }, 60000);
    EXPECT_EQ(w.report_box_text().find("Report 1"), std::string::npos);
    EXPECT_EQ(row_count(), 0);
}

TEST_F(EveryReportView, FindingsGiveTheWhyColumnAndTheReportsOfTheConsoleAndGoAgain)
{
    TestWindow w({false, nullptr, true});
    pump_pending();
    const int plainColumns = column_count();
    EXPECT_FALSE(menu_grayed(IDM_FINDINGS));
    EXPECT_FALSE(menu_checked(IDM_FINDINGS));
    w.command(IDM_FINDINGS);
    pump_pending();
    EXPECT_TRUE(menu_checked(IDM_FINDINGS));
    int notes = 0;
    for (const char* name : Logs) {
        SCOPED_TRACE(name);
        const NativeReports expected = native(name, ".why.all");
        const std::vector<std::string> why = native_why_cells(name);
        ASSERT_FALSE(expected.all.empty()) << "no " << expectations() << name << ".why.all";
        const std::string path = expectations() + name;
        load_log_file(path.c_str());
        pump_pending();
        EXPECT_EQ(column_count(), plainColumns + 1);
        ASSERT_EQ(row_count(), static_cast<int>(expected.reports.size()));
        ASSERT_EQ(why.size(), expected.reports.size());
        if (expected.reports.empty()) {
            EXPECT_EQ(w.report_box_text(), expected.all);
        }
        for (int i = 0; i < row_count(); ++i) {
            select_row(i);
            const auto index = static_cast<std::size_t>(i);
            EXPECT_EQ(cell(i, plainColumns), why[index]) << "row " << i;
            // A call whose heaviest finding is a note: its Why cell in gray,
            // every other cell as the system draws text.
            for (const int column : {0, plainColumns}) {
                NMLVCUSTOMDRAW draw = {};
                draw.nmcd.hdr = {mainWindow.callList, IDC_CALL_LIST, static_cast<UINT>(NM_CUSTOMDRAW)};
                draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
                draw.iSubItem = column;
                LRESULT result = 0;
                EXPECT_TRUE(on_call_list_notify(&draw.nmcd.hdr, result));
                EXPECT_EQ(result, CDRF_NEWFONT);
                const bool note = column == plainColumns && why[index].find(": note: ") == 1;
                notes += note;
                EXPECT_EQ(draw.clrText, GetSysColor(note ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)) << "row " << i;
            }
            EXPECT_EQ(w.report_box_text(), expected.reports[index]) << "row " << i;
        }
    }
    EXPECT_GT(notes, 0);   // other-stamps.log's last call has notes alone
    // The findings are there to be seen: calls.log's first call has some.
    const std::string path = expectations() + "calls.log";
    load_log_file(path.c_str());
    pump_pending();
    const NativeReports withWhy = native("calls.log", ".why.all");
    ASSERT_NE(withWhy.reports[0].find("\r\nFinding ("), std::string::npos);
    EXPECT_EQ(w.report_box_text(), withWhy.reports[0]);

    // Save All Reports writes the text of -all -why, Copy the report shown.
    EXPECT_EQ(saved_all_reports(w, "all-reports-why.log"), with_banner("", withWhy.all));
    select_row(0);
    SendMessageA(w.reportBox(), EM_SETSEL, 0, 0);
    SendMessageA(w.reportBox(), WM_COPY, 0, 0);
    EXPECT_EQ(clipboard_text(), with_banner("", withWhy.reports[0]));

    // F6 turns them off: the plain view of the same log again.
    press(w.reportBox(), VK_F6);
    EXPECT_FALSE(menu_checked(IDM_FINDINGS));
    EXPECT_EQ(column_count(), plainColumns);
    const NativeReports plain = native("calls.log");
    ASSERT_EQ(row_count(), static_cast<int>(plain.reports.size()));
    for (int i = 0; i < row_count(); ++i) {
        select_row(i);
        EXPECT_EQ(w.report_box_text(), plain.reports[static_cast<std::size_t>(i)]) << "row " << i;
    }
}

TEST_F(EveryReportView, FindingsAreOfferedOnlyInTheViewAndLeaveTheDefaultViewAlone)
{
    const NativeReports withWhy = native("calls.log", ".why.all");
    const std::string path = expectations() + "calls.log";
    TestWindow w({false, path.c_str()});
    EXPECT_TRUE(menu_grayed(IDM_FINDINGS));
    pump_pending();
    const std::string defaultReport = w.report_box_text();
    w.command(IDM_FINDINGS);
    press(w.reportBox(), VK_F6);
    EXPECT_FALSE(menu_checked(IDM_FINDINGS));
    EXPECT_EQ(w.report_box_text(), defaultReport);
    // Turned on in the view, they stay through the default view and back.
    w.command(IDM_EVERY_REPORT);
    w.command(IDM_FINDINGS);
    pump_pending();
    w.command(IDM_EVERY_REPORT);
    pump_pending();
    EXPECT_TRUE(menu_grayed(IDM_FINDINGS));
    EXPECT_EQ(w.report_box_text(), defaultReport);
    w.command(IDM_EVERY_REPORT);
    pump_pending();
    EXPECT_TRUE(menu_checked(IDM_FINDINGS));
    EXPECT_EQ(w.report_box_text(), withWhy.reports[0]);
}

} // namespace
