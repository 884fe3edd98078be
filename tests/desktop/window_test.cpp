// The main window driven in-process: start-up, layout, commands, viewer mode,
// menu help, colours, drops and the error boxes.
#include "window_harness.h"

#include "clipboard_viewer.h"
#include "error_boxes.h"
#include "line_output.h"
#include "message_loop.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <commctrl.h>
#include <cstring>
#include <functional>
#include <shlobj.h>

namespace {

// A second statistics text beside DiagText, so that a test can tell by the report which of two
// inputs was decoded.
const std::string OtherDiagText = "DIAG <2A4D3263 0=11 60=3E>\r\nOK\r\n";
// The whole report body when the clipboard holds no statistics, CR LF included. Entries in written
// carry no line end, so tests that search there spell the same sentence without it.
constexpr const char* NoStatistics = "no statistics data in clipboard available!\r\n";

// Every line the decoder writes, in order, also goes here; a test may look
// at each line before it is written.
std::vector<std::string> written;
// Empty means no hook. It runs inside the decode, so whatever it sends to the window arrives while
// that decode is still going on.
std::function<void(LinePieces)> beforeLine;

// Stands in the decoder's output path for these tests: a line's pieces are joined and recorded,
// the hook is called, and then the line goes on to the real report buffer, so the window still
// shows what was decoded.
class RecordingOutput final : public LineOutput {
    void put_line(std::string_view prefix, LinePieces pieces) override
    {
        std::string line;
        for (std::string_view piece : pieces)
            line += piece;
        // Recorded before the hook runs: at that moment the line is already in written but not yet
        // in the report.
        written.push_back(line);
        if (beforeLine)
            beforeLine(pieces);
        // The prefix reaches the report alone; written keeps the bare text, which is what wrote()
        // compares.
        append_report_line(*mainWindow.report, prefix, pieces);
    }
    // Raw bytes are dropped: they show up neither in written nor in the report.
    void put_bytes(std::string_view) override {}
} recording;

// Each test gets an empty record, no hook and a clipboard with known text, then creates its own
// TestWindow. The checks go through the window's controls as well as the mainWindow state, which
// is global and so reflects the window created last.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is a global and would otherwise still hold the lines of the test before.
        written.clear();
        beforeLine = nullptr;
        // Must come before a test creates its window, because start-up already decodes and writes
        // through this output.
        use_report_output(&recording);
        // The clipboard outlives a test. Text without statistics makes a start-up decode give the
        // known NoStatistics line rather than a report left over from elsewhere.
        set_clipboard_text("no diagnostics here");
    }
    void TearDown() override
    {
        // The output and the hook are both globals, so they are taken out here and do not reach
        // into the next test.
        use_report_output(nullptr);
        beforeLine = nullptr;
    }

    // The report box shows exactly the report buffer, after every decode.
    static void expect_shown(const TestWindow& w, const std::string& body)
    {
        // Two checks, so that a failure tells a wrong decode (buffer) from a report that was not
        // brought to the screen (box).
        EXPECT_EQ(w.report_buffer_text(), body);
        EXPECT_EQ(w.report_box_text(), w.report_buffer_text());
    }

    // Matches a whole line, without prefix and line end; part of a line does not count.
    static bool wrote(const std::string& line)
    {
        return std::find(written.begin(), written.end(), line) != written.end();
    }
};

// Without viewer mode a file given at start takes the place of the clipboard. In viewer mode the
// clipboard is decoded as well, and the file's report, coming second, is the one that stays.
TEST_F(MainWindow, StartUpDecodesInTheOrderOfTheMode)
{
    ScratchFile log("startup.log", DiagText);
    const std::string body = whole_text_report_body(DiagText);
    struct Case {
        bool viewer;
        bool file;
        bool clipboardDecoded;
    } cases[] = {{false, false, true}, {false, true, false}, {true, false, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "viewer " << c.viewer << ", file " << c.file);
        // The four windows share one record, so each case starts it afresh.
        written.clear();
        TestWindow w({c.viewer, c.file ? log.path().c_str() : nullptr});
        // The source part of the status bar gets a text in all four cases, a path or the hint, so
        // its filling marks the end of start-up.
        ASSERT_TRUE(pump_until([&] { return !w.status_text(0).empty(); }));
        EXPECT_EQ(wrote("no statistics data in clipboard available!"), c.clipboardDecoded)
            << testing::PrintToString(written);
        if (c.clipboardDecoded && c.file) {   // the clipboard first, then the file
            EXPECT_EQ(written.front(), "no statistics data in clipboard available!");
        }
        // With both sources decoded the body is still the file's alone: the second decode replaces
        // the first report instead of adding to it.
        expect_shown(w, c.file ? body : NoStatistics);
        // A first start with nothing to show says how to open a log.
        EXPECT_EQ(w.status_text(0), c.file ? log.path() : OpenLogHint);
        EXPECT_EQ(w.status_text(1), c.viewer ? "Clipboard Viewer On" : "Clipboard Viewer Off");
        EXPECT_EQ(w.viewer_checked(), c.viewer);
        EXPECT_EQ(mainWindow.clipboardViewer, c.viewer);
        // Both start at 1, so the zeros below must come from the control. They mean the caret
        // stands at the top with nothing selected.
        DWORD start = 1, end = 1;
        SendMessageA(w.reportBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, 0u);
    }
}

TEST_F(MainWindow, StartUpFileThatCannotBeOpenedShowsTheBoxAndNothingElse)
{
    const std::string missing = scratch_folder() + "\\missing.log";
    // Set up before the window, because the box belongs to start-up and waits for an answer in a
    // message loop of its own.
    ModalAnswerer box(IDOK, {}, {}, {true, nullptr});
    TestWindow w({false, missing.c_str()});
    ASSERT_TRUE(box.wait());
    EXPECT_EQ(box.seen().caption, "Cannot open file");
    EXPECT_EQ(box.seen().text, "No such file or directory");
    // Lets start-up messages still in the queue run, so that the checks below would notice a late
    // decode.
    pump_pending();
    expect_shown(w, "");
    EXPECT_EQ(w.status_text(0), "");
    // The clipboard is no fallback for a missing file: decoding it would have left the
    // NoStatistics line here.
    EXPECT_TRUE(written.empty());
}

// The second part keeps 150 pixels and the first takes the rest, but not less than 50: width 201
// gives 51, 200 gives 50, and 180 would give 30 and is raised to 50.
TEST_F(MainWindow, LayoutGivesTheViewerPartItsWidth)
{
    TestWindow w;
    RECT frame, client;
    GetWindowRect(w.window(), &frame);
    GetClientRect(w.window(), &client);
    // SetWindowPos takes the outer width while the cases name client widths; the difference is the
    // width of the borders. A client rectangle starts at 0, so its right edge is its width.
    const int extraWidth = (frame.right - frame.left) - client.right;
    const std::pair<int, int> cases[] = {{180, 50}, {200, 50}, {201, 51}, {600, 450}, {900, 750}};
    for (const auto& [width, part0] : cases) {
        // A real resize: the status bar also places itself on its parent's size.
        SetWindowPos(w.window(), nullptr, 0, 0, width + extraWidth, 400, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(w.window(), &client);
        ASSERT_EQ(client.right, width);
        int parts[3] = {};
        // The message returns the number of parts, here two; each value it fills in is the right
        // edge of a part, not a width.
        ASSERT_EQ(SendMessageA(mainWindow.statusBar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(parts)), 2);
        EXPECT_EQ(parts[0], part0) << "width " << width;
        // An edge of -1 lets the last part run to the end of the bar.
        EXPECT_EQ(parts[1], -1) << "width " << width;
        RECT bar, box;
        GetWindowRect(mainWindow.statusBar, &bar);
        // Maps two points, the corners of the rectangle, from screen to client coordinates, so
        // they can be compared with the client area.
        MapWindowPoints(nullptr, w.window(), reinterpret_cast<POINT*>(&bar), 2);
        GetWindowRect(w.reportBox(), &box);
        MapWindowPoints(nullptr, w.window(), reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(bar.bottom, client.bottom);
        EXPECT_EQ(bar.right - bar.left, width);
        EXPECT_EQ(box.top, 0);
        // The box ends exactly where the bar begins, with neither gap nor overlap.
        EXPECT_EQ(box.bottom, bar.top);
        EXPECT_EQ(box.right - box.left, width);
        EXPECT_EQ(w.status_text(1), "Clipboard Viewer Off");
    }
}

// Calls the dialog procedure directly to see its return value: TRUE says the message was handled,
// FALSE leaves it to the dialog manager. The viewer command stands in the table twice, so the
// second call switches off what the first switched on.
TEST_F(MainWindow, EveryMessageYieldsWhatTheDialogManagerExpects)
{
    TestWindow w;
    pump_pending();
    struct Case {
        UINT message;
        WPARAM wParam;
        INT_PTR yields;
    } cases[] = {
        {WM_COMMAND, IDM_PROCESS_CLIPBOARD, TRUE},
        {WM_COMMAND, IDM_SELECT_ALL, TRUE},
        {WM_COMMAND, IDM_CLIPBOARD_VIEWER, TRUE},
        {WM_COMMAND, IDM_CLIPBOARD_VIEWER, TRUE},
        {WM_COMMAND, IDCANCEL, FALSE},   // Escape must not close the window
        {WM_COMMAND, 12345, FALSE},
        {WM_SYSCOLORCHANGE, 0, FALSE},
        {WM_USER, 0, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(main_dialog_proc(w.window(), c.message, c.wParam, 0), c.yields) << c.message << "/" << c.wParam;
    EXPECT_TRUE(IsWindow(w.window()));
}

TEST_F(MainWindow, SelectAllSelectsTheWholeReport)
{
    ScratchFile log("select.log", DiagText);
    TestWindow w({false, log.path().c_str()});
    pump_pending();
    w.command(IDM_SELECT_ALL);
    // Start values that differ from the expected ones, so an unanswered message cannot pass.
    DWORD start = 1, end = 0;
    SendMessageA(w.reportBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The end of a selection is the position after its last character. Both sides count CR and LF
    // as two characters, so the buffer's length is the right figure.
    EXPECT_EQ(end, w.report_buffer_text().size());
}

// The window starts in viewer mode, so each way of closing must also take it out of the clipboard
// viewer chain.
TEST_F(MainWindow, CloseCommandCloseMessageAndCloseBoxEndTheLoopWithZero)
{
    for (int how = 0; how < 3; ++how) {
        TestWindow w({true, nullptr});
        pump_pending();
        // Posted rather than sent, so the request passes through the message loop that it is meant
        // to end.
        if (how == 0)
            PostMessageA(w.window(), WM_COMMAND, IDM_CLOSE, 0);
        else if (how == 1)
            PostMessageA(w.window(), WM_CLOSE, 0, 0);
        else
            PostMessageA(w.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        // A code of -1 is taken as no quit seen yet, which keeps it apart from the expected 0.
        ASSERT_TRUE(pump_until([] { return last_quit_code() != -1; })) << "way " << how;
        EXPECT_EQ(last_quit_code(), 0);
        EXPECT_FALSE(IsWindow(w.window()));
        EXPECT_FALSE(mainWindow.clipboardViewer);   // left the chain
        EXPECT_EQ(mainWindow.viewerOnIcon, nullptr);
    }
}

TEST_F(MainWindow, ViewerModeTogglesByCommandKeyAndStatusClick)
{
    set_clipboard_text(DiagText);
    TestWindow w;
    pump_pending();
    const std::string body = whole_text_report_body(DiagText);
    // Builds the notification the status bar sends for a click on the given part and returns the
    // dialog procedure's answer, without any mouse input.
    auto notify = [&](DWORD_PTR part) {
        NMMOUSE click = {};
        click.hdr.hwndFrom = mainWindow.statusBar;
        click.hdr.idFrom = IDC_STATUS_BAR;
        // NM_CLICK is a negative number while the code field is unsigned, hence the cast.
        click.hdr.code = static_cast<UINT>(NM_CLICK);
        click.dwItemSpec = part;
        return main_dialog_proc(w.window(), WM_NOTIFY, IDC_STATUS_BAR, reinterpret_cast<LPARAM>(&click));
    };
    EXPECT_EQ(notify(0), FALSE);   // part 0 does nothing
    EXPECT_FALSE(mainWindow.clipboardViewer);
    // Round 0 switches on and off by the menu command, round 1 by a click on part 1; both must end
    // in the same state.
    for (int round = 0; round < 2; ++round) {
        // Start-up or the round before has left this very report behind. Buffer and box are
        // emptied so that the body awaited below can only come from joining the chain.
        clear_report_buffer(*mainWindow.report);
        SetWindowTextA(w.reportBox(), "");
        // On: joining decodes the clipboard at once.
        if (round == 0)
            w.command(IDM_CLIPBOARD_VIEWER);
        else
            EXPECT_EQ(notify(1), TRUE);
        ASSERT_TRUE(pump_until([&] { return w.report_box_text() == body; })) << "round " << round;
        expect_shown(w, body);
        EXPECT_TRUE(mainWindow.clipboardViewer);
        EXPECT_TRUE(w.viewer_checked());
        EXPECT_EQ(w.status_text(1), "Clipboard Viewer On");
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(mainWindow.statusBar, SB_GETICON, 1, 0)),
                  mainWindow.viewerOnIcon);
        // Off: the report stays.
        if (round == 0)
            w.command(IDM_CLIPBOARD_VIEWER);
        else
            EXPECT_EQ(notify(1), TRUE);
        EXPECT_FALSE(mainWindow.clipboardViewer);
        EXPECT_FALSE(w.viewer_checked());
        EXPECT_EQ(mainWindow.nextViewer, nullptr);
        EXPECT_EQ(w.status_text(1), "Clipboard Viewer Off");
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(mainWindow.statusBar, SB_GETICON, 1, 0)),
                  mainWindow.viewerOffIcon);
        expect_shown(w, body);
    }
    // Had both icons failed to load, the comparisons above would have held as null against null.
    EXPECT_NE(mainWindow.viewerOnIcon, nullptr);
    EXPECT_NE(mainWindow.viewerOffIcon, nullptr);
}

// Sends real button messages to the status bar, so the bar itself must work out the part and
// notify the window, unlike the hand-made notification in the test above.
TEST_F(MainWindow, MouseClickOnTheViewerPartTogglesAndOnTheSourcePartDoesNothing)
{
    TestWindow w;
    pump_pending();
    auto click = [&](int part) {
        RECT r;
        SendMessageA(mainWindow.statusBar, SB_GETRECT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&r));
        // The middle of the part, away from its borders; button messages carry client coordinates,
        // as SB_GETRECT gives them.
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(mainWindow.statusBar, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(mainWindow.statusBar, WM_LBUTTONUP, 0, at);
        pump_pending();
    };
    // Part 0 is clicked once with the mode off and once with it on, since it must change neither
    // state.
    const std::pair<int, bool> clicks[] = {{0, false}, {1, true}, {0, true}, {1, false}};
    for (const auto& [part, viewerAfter] : clicks) {
        click(part);
        EXPECT_EQ(mainWindow.clipboardViewer, viewerAfter) << "click on part " << part;
        EXPECT_EQ(w.viewer_checked(), viewerAfter) << "click on part " << part;
    }
}

TEST_F(MainWindow, ViewerModeDecodesEveryChangeButItsOwnCopy)
{
    TestWindow w({true, nullptr});
    // Each report differs from the one shown before it, so the wait below cannot be met by an old
    // report. The middle text has no statistics and must replace the first report with the
    // message.
    const std::pair<std::string, std::string> changes[] = {
        {DiagText, whole_text_report_body(DiagText)},
        {"just words", NoStatistics},
        {OtherDiagText, whole_text_report_body(OtherDiagText)},
    };
    for (const auto& [text, report] : changes) {
        set_clipboard_text(text);
        ASSERT_TRUE(pump_until([&] { return w.report_box_text() == report; })) << text;
        expect_shown(w, report);
        EXPECT_EQ(w.status_text(0), "Report from clipboard");
    }
    // The program's own copy is not decoded; the next outside change is.
    const std::string shown = w.report_box_text();
    // From here on the record covers just the program's own copy and the change after it.
    written.clear();
    // WM_COPY takes the selection, so the whole report is selected first; with nothing selected
    // the clipboard would not change.
    SendMessageA(w.reportBox(), EM_SETSEL, 0, -1);
    SendMessageA(w.reportBox(), WM_COPY, 0, 0);
    pump_pending();
    expect_shown(w, shown);
    set_clipboard_text(DiagText);
    ASSERT_TRUE(pump_until([&] { return w.report_box_text() == whole_text_report_body(DiagText); }));
    // The copied text is a report, not modem output, so decoding it would have written this line.
    EXPECT_FALSE(wrote("no statistics data in clipboard available!"));
    // The mark that skips the program's own change must be used up by that change; left set, it
    // would swallow a later one from outside.
    EXPECT_FALSE(mainWindow.skipNextChange);
}

TEST_F(MainWindow, ChangeArrivingInsideADecodeIsDecodedOnceMoreAfterIt)
{
    // As under Wine: a second notification sent while the clipboard is read.
    static HWND target;
    // Counts the lines written so far. The command is sent at the first one alone; sent at each
    // line, it would ask for new decodes without end.
    static int nested;
    static int decodes;
    const std::string body = whole_text_report_body(DiagText);
    TestWindow w;
    pump_pending();
    target = w.window();
    nested = 0;
    decodes = 0;
    beforeLine = [](LinePieces pieces) {
        // A report has one line with this start, so counting it counts the decodes.
        if (!pieces.empty() && pieces[0].starts_with("Diag Command"))
            ++decodes;
        if (nested++ == 0)
            SendMessageA(target, WM_COMMAND, IDM_PROCESS_CLIPBOARD, 0);
    };
    // The window is not in viewer mode, so this change starts nothing by itself; the command on
    // the next line begins the first decode.
    set_clipboard_text(DiagText);
    w.command(IDM_PROCESS_CLIPBOARD);
    // One decode for the command and one for the request that came in during it. A count of 1
    // would mean the request was lost.
    EXPECT_EQ(decodes, 2);
    // The body appears once, so the second decode began with an empty report and no lines of the
    // two were mixed.
    expect_shown(w, body);
    EXPECT_FALSE(mainWindow.decodingClipboard);
}

// A foreign clipboard viewer that counts changes in counts[0] and chain notices in counts[1]. The
// pointer is stored after the window exists, so it is null for the messages of creation, which are
// then not counted.
LRESULT CALLBACK counting_viewer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* counts = reinterpret_cast<int*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (counts && message == WM_DRAWCLIPBOARD)
        ++counts[0];
    if (counts && message == WM_CHANGECBCHAIN)
        ++counts[1];
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(MainWindow, ViewerChainPassesNotificationsOnAndSurvivesTheWindow)
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = counting_viewer;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "QdwTestViewer";
    RegisterClassA(&cls);
    int counts[2] = {};
    HWND other = CreateWindowA("QdwTestViewer", "", 0, 0, 0, 0, 0, nullptr, nullptr, cls.hInstance, nullptr);
    SetWindowLongPtrA(other, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(counts));
    // Returns the window that was first in the chain until now, possibly null. It is needed again
    // to leave the chain at the end.
    HWND afterOther = SetClipboardViewer(other);
    pump_pending();
    {
        // Lives in a scope of its own, so the window is gone before the checks that follow it.
        TestWindow w({true, nullptr});
        // The latest window to join stands first in the chain, so the one that joined before it is
        // its next.
        EXPECT_EQ(mainWindow.nextViewer, other);
        // Joining the chain causes a notification of its own; the count restarts so that it shows
        // the change made below.
        counts[0] = 0;
        set_clipboard_text(DiagText);
        ASSERT_TRUE(pump_until([&] { return counts[0] > 0; }));
        // A window leaving further down the chain: passed on.
        SendMessageA(w.window(), WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(afterOther), 0);
        // The leaving window is not the program's direct neighbour, so the notice must go on down
        // the chain, once, and leave nextViewer as it was.
        EXPECT_EQ(counts[1], 1);
        EXPECT_EQ(mainWindow.nextViewer, other);
    }
    // With the program's window destroyed, the other viewer must still hear of changes: closing
    // has to take the window out of the chain rather than leave a dead link at its head.
    counts[0] = 0;
    set_clipboard_text(OtherDiagText);
    EXPECT_TRUE(pump_until([&] { return counts[0] > 0; }));
    // Leaves the chain before being destroyed, for the same reason.
    ChangeClipboardChain(other, afterOther);
    DestroyWindow(other);
}

TEST_F(MainWindow, NextViewerLeavingIsReplacedByTheOneAfterIt)
{
    TestWindow w({true, nullptr});
    // A made-up handle is enough, because a notice about the direct neighbour changes the stored
    // link and needs no window to receive it.
    HWND fake = reinterpret_cast<HWND>(0x1234);
    mainWindow.nextViewer = fake;
    main_dialog_proc(w.window(), WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(fake), 0);
    // The notice named no window after the leaving one (lParam 0), so the chain now ends here.
    EXPECT_EQ(mainWindow.nextViewer, nullptr);
}

TEST_F(MainWindow, MenuHelpShowsTheCommandsTextThenTheTwoPartsReturn)
{
    TestWindow w;
    pump_pending();
    const std::pair<WORD, const char*> cases[] = {
        {IDM_CLOSE, "Close program"},
        {IDM_SAVE_REPORT, "Save the decoded report to file..."},
        {IDM_LOAD_LOG_FILE, "Load modem statistics from file and decode..."},
        {IDM_PROCESS_CLIPBOARD, "Decode modem statistics from clipboard"},
        {IDM_ABOUT, "About Qalimo Statistics"},
        {IDM_CLIPBOARD_VIEWER, "Toggle clipboard viewer mode"},
    };
    for (const auto& [id, text] : cases) {
        // The low word is the command, the high word the menu flags.
        SendMessageA(w.window(), WM_MENUSELECT, MAKEWPARAM(id, MF_HILITE),
                     reinterpret_cast<LPARAM>(mainWindow.fileMenu));
        EXPECT_TRUE(SendMessageA(mainWindow.statusBar, SB_ISSIMPLE, 0, 0)) << id;
        EXPECT_EQ(w.status_text(0), text) << id;   // the simple part
        // Flags of 0xFFFF with a null menu are how Windows reports that the menu has closed.
        SendMessageA(w.window(), WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        EXPECT_FALSE(SendMessageA(mainWindow.statusBar, SB_ISSIMPLE, 0, 0)) << id;
        EXPECT_EQ(w.status_text(1), "Clipboard Viewer Off");
    }
}

TEST_F(MainWindow, ReportBoxIsPaintedWithTheWindowColour)
{
    TestWindow w;
    HDC dc = GetDC(w.reportBox());
    // A colour the window would hardly use, so that the check below shows the procedure really set
    // the background.
    SetBkColor(dc, RGB(1, 2, 3));
    // An edit control asks with WM_CTLCOLOREDIT, but with WM_CTLCOLORSTATIC when it is read-only
    // or disabled.
    for (UINT message : {UINT{WM_CTLCOLOREDIT}, UINT{WM_CTLCOLORSTATIC}}) {
        EXPECT_EQ(main_dialog_proc(w.window(), message, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(w.reportBox())),
                  reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW)));
        EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
        // For another control the answer is FALSE, so it keeps its default colours.
        EXPECT_EQ(main_dialog_proc(w.window(), message, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(mainWindow.statusBar)),
                  FALSE);
        SetBkColor(dc, RGB(1, 2, 3));
    }
    ReleaseDC(w.reportBox(), dc);
    // Plants outdated values, which the colour change message must replace with the current system
    // ones.
    mainWindow.windowColor = RGB(1, 2, 3);
    mainWindow.windowBrush = nullptr;
    main_dialog_proc(w.window(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(mainWindow.windowColor, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(mainWindow.windowBrush, GetSysColorBrush(COLOR_WINDOW));
}

TEST_F(MainWindow, ReportFontIsFixedPitch)
{
    TestWindow w;
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(w.reportBox(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(w.reportBox());
    HGDIOBJ old = SelectObject(dc, font);
    SIZE narrow, wide;
    // Ten narrow and ten wide letters take the same width only in a fixed-pitch font.
    GetTextExtentPoint32A(dc, "iiiiiiiiii", 10, &narrow);
    GetTextExtentPoint32A(dc, "WWWWWWWWWW", 10, &wide);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    // The font belongs to the report box, so the old one is selected back before the device
    // context is released.
    SelectObject(dc, old);
    ReleaseDC(w.reportBox(), dc);
    EXPECT_EQ(narrow.cx, wide.cx);
    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);   // the bit means variable pitch
}

TEST_F(MainWindow, OnlyTheFirstOfSeveralDroppedFilesIsDecoded)
{
    ScratchFile first("first.log", DiagText);
    ScratchFile second("second.log", OtherDiagText);
    TestWindow w;
    pump_pending();
    // The files hold different texts, so both the report and the path in the status bar show which
    // one was taken.
    EXPECT_EQ(main_dialog_proc(w.window(), WM_DROPFILES,
                               reinterpret_cast<WPARAM>(make_drop({first.path(), second.path(), second.path()})), 0),
              TRUE);
    expect_shown(w, whole_text_report_body(DiagText));
    EXPECT_EQ(w.status_text(0), first.path());
}

// Global because a dialog procedure is a plain callback and has no other place to leave its
// results here.
std::vector<WORD> recordedCommands;
// Notes each command and reports it as handled; other messages are left to the dialog manager.
INT_PTR CALLBACK recording_dialog_proc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message != WM_COMMAND)
        return FALSE;
    recordedCommands.push_back(LOWORD(wParam));
    return TRUE;
}

TEST_F(MainWindow, AcceleratorKeysBecomeCommands)
{
    TestWindow w;
    pump_pending();
    recordedCommands.clear();
    // Commands are recorded instead of run, so no dialog opens.
    SetWindowLongPtrA(w.window(), DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(recording_dialog_proc));
    std::vector<WORD>& commands = recordedCommands;
    // A modifier of 0 means none is held, and a command of 0 means the key must produce none: V
    // and Insert do nothing without Ctrl or Shift.
    struct Case {
        BYTE key;
        BYTE modifier;
        WORD command;
    } cases[] = {
        {'A', VK_CONTROL, IDM_SELECT_ALL},      {'L', VK_CONTROL, IDM_LOAD_LOG_FILE},
        {'S', VK_CONTROL, IDM_SAVE_REPORT},     {'V', VK_CONTROL, IDM_PROCESS_CLIPBOARD},
        {VK_F1, 0, IDM_ABOUT},                  {VK_F3, 0, IDM_CLIPBOARD_VIEWER},
        {VK_F5, 0, IDM_PROCESS_CLIPBOARD},      {VK_INSERT, VK_SHIFT, IDM_PROCESS_CLIPBOARD},
        {'V', 0, 0},                            {VK_INSERT, 0, 0},
    };
    BYTE keys[256];
    // The key state belongs to the thread and would outlast the test, so it is saved here and put
    // back after the loop.
    GetKeyboardState(keys);
    for (const Case& c : cases) {
        commands.clear();
        BYTE state[256] = {};
        if (c.modifier)
            state[c.modifier] = 0x80;
        SetKeyboardState(state);
        // Posted to the report box, since accelerators are translated when the message loop
        // fetches a key message, not when a window receives one.
        PostMessageA(w.reportBox(), WM_KEYDOWN, c.key, 1);
        pump_pending();
        const std::vector<WORD> expected = c.command ? std::vector<WORD>{c.command} : std::vector<WORD>{};
        // Comparing the whole list also catches a key that gives its command twice.
        EXPECT_EQ(commands, expected) << "key " << int(c.key) << " with " << int(c.modifier);
    }
    SetKeyboardState(keys);
    // The real procedure returns before the window is closed, because the recording one does none
    // of the closing work.
    SetWindowLongPtrA(w.window(), DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(main_dialog_proc));
}

TEST_F(MainWindow, ErrorBoxesShowTheMessageAsCaptionAndTheErrorTextAsBody)
{
    TestWindow w;
    pump_pending();
    // Asks the system for the expected text, so the test holds in whatever language Windows
    // speaks. It gives an empty string for an unknown number.
    auto system_text = [](DWORD error) {
        char text[128] = {};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0x400, text,
                       sizeof text, nullptr);
        return std::string(text);
    };
    // An error without a system text is shown by its number in decimal: 0x2000abcd is 536870912 +
    // 43981 = 536914893. Error 0 is no special case and shows the system's text for it.
    struct Case {
        DWORD error;
        std::string body;
    } cases[] = {
        {ERROR_ACCESS_DENIED, system_text(ERROR_ACCESS_DENIED)},
        {0, system_text(0)},
        {0x2000abcd, "Error 536914893"},   // a number the system has no text for
    };
    for (const Case& c : cases) {
        ModalAnswerer box(IDOK, {}, {}, {true, nullptr});
        // Set directly before the call, after the answerer is ready, because system calls in
        // between could overwrite the last error.
        SetLastError(c.error);
        show_system_error(IDS_CANNOT_SAVE_FILE);
        ASSERT_TRUE(box.wait());
        // Guards the comparison below: if looking up the expected text failed, an empty box would
        // otherwise pass.
        EXPECT_FALSE(c.body.empty());
        EXPECT_EQ(box.seen().caption, "cannot save file");
        EXPECT_EQ(box.seen().text, c.body);
        EXPECT_EQ(box.seen().owner, w.window());   // the report box's window
    }
    // Opening a file reports through errno, so these bodies are the C library's texts and not the
    // system's.
    const std::pair<int, const char*> openCases[] = {{ENOENT, "No such file or directory"},
                                                     {EACCES, "Permission denied"}};
    for (const auto& [error, body] : openCases) {
        ModalAnswerer box(IDOK, {}, {}, {true, nullptr});
        errno = error;
        show_open_error(IDS_CANNOT_OPEN_FILE);
        ASSERT_TRUE(box.wait());
        EXPECT_EQ(box.seen().caption, "Cannot open file");
        EXPECT_EQ(box.seen().text, body);
    }
}

} // namespace
