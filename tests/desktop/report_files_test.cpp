// Clipboard copy and paste of the report box, saved reports, the file
// dialogs, the About box and inputs that are not ordinary logs.
#include "window_harness.h"

#include "banner.h"
#include "decoder.h"
#include "failing_allocations.h"
#include "import_replacement.h"
#include "report_files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdio>
#include <filesystem>

namespace {


// Builds the text expected in front of a saved or copied report: each banner line with the prefix
// before it and CR LF after it. The copy test passes an empty prefix even for a window that has
// one, while the save tests pass the window's own.
std::string banner_text(const std::string& prefix)
{
    std::string text;
    for (std::string_view line : banner_lines())
        text += prefix + std::string(line) + "\r\n";
    return text;
}

// The window gets the prefix "DIAG " so that its report lines carry it; a copy that also put it
// before the banner lines would then differ from banner_text(""). The selection itself keeps its
// prefixes, since it is compared with the report's own characters.
TEST(ReportBox, CopyPutsTheBannerWithoutPrefixBeforeTheSelection)
{
    ScratchFile log("copy.log", DiagText);
    TestWindow w({.startupFile = log.path().c_str(), .prefix = "DIAG "});
    pump_pending();
    // The offsets in the cases count from the start of this text. With "DIAG Diag Command" at its
    // head, offset 9 is the blank before "Command", so 9..21 takes 12 characters from the middle
    // of a line.
    const std::string report = w.report_buffer_text();
    ASSERT_TRUE(report.starts_with("DIAG Diag Command"));
    struct Case {
        int start;
        int end;
        std::string selection;
    } cases[] = {
        {0, 0, ""},
        {9, 21, report.substr(9, 12)},   // inside a line
        {0, -1, report},
        {40, 40, ""},
    };
    for (const Case& c : cases) {
        // Filled anew for each case, so that a copy which did nothing leaves "before" and cannot
        // pass with the result of the case before it.
        set_clipboard_text("before");
        // Equal start and end only place the caret, which must give the banner alone; 0 and -1
        // select the whole text.
        SendMessageA(w.reportBox(), EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(SendMessageA(w.reportBox(), WM_COPY, 0, 0), 1);
        const std::string expected = banner_text("") + c.selection;
        EXPECT_EQ(clipboard_text(), expected) << c.start << ".." << c.end;
        // The block's size is checked apart from its text: it must be exactly four bytes more than
        // the characters, also when nothing is selected and the banner is all there is.
        EXPECT_EQ(clipboard_text_block_size(), expected.size() + 4) << c.start << ".." << c.end;
    }
    EXPECT_FALSE(mainWindow.skipNextChange);   // only set in viewer mode
    EXPECT_EQ(w.report_box_text(), report);
}

// Stands in for GlobalLock, so it needs the same signature and calling convention; null is how
// GlobalLock reports failure.
LPVOID WINAPI failing_lock(HGLOBAL) { return nullptr; }

// A copy block that cannot be locked is no copy: the clipboard keeps what it
// held and the report stays.
TEST(ReportBox, CopyWhoseBlockCannotBeLockedChangesNothing)
{
    ScratchFile log("copy-lock.log", DiagText);
    TestWindow w({false, log.path().c_str()});
    pump_pending();
    const std::string report = w.report_box_text();
    set_clipboard_text("before");
    SendMessageA(w.reportBox(), EM_SETSEL, 0, -1);
    {
        // Only the WM_COPY runs inside this scope. The clipboard is filled before it and read
        // after it, so the test's own clipboard access does not meet the failing lock.
        ImportReplacement lock("kernel32.dll", "GlobalLock", reinterpret_cast<void*>(failing_lock));
        ASSERT_TRUE(lock.active());
        // The message answers 1 here just as it does for a copy that works, so the answer cannot
        // tell the two apart; the clipboard check below does.
        EXPECT_EQ(SendMessageA(w.reportBox(), WM_COPY, 0, 0), 1);
    }
    EXPECT_EQ(clipboard_text(), "before");
    EXPECT_EQ(w.report_box_text(), report);
    EXPECT_EQ(w.report_buffer_text(), report);
}

// Pasted text goes through the decoder, and the result must be the same in the edit control and in
// the report buffer. Both messages are sent rather than posted, so their effects can be checked
// without pumping.
TEST(ReportBox, PasteDecodesTheClipboardInsteadOfEditing)
{
    TestWindow w;
    pump_pending();
    set_clipboard_text(DiagText);
    EXPECT_EQ(SendMessageA(w.reportBox(), WM_PASTE, 0, 0), 1);
    const std::string body = whole_text_report_body(DiagText);
    EXPECT_EQ(w.report_box_text(), body);
    EXPECT_EQ(w.report_buffer_text(), body);
    EXPECT_EQ(w.status_text(0), "Report from clipboard");
    // Typing into it changes nothing either.
    SendMessageA(w.reportBox(), WM_CHAR, 'x', 0);
    EXPECT_EQ(w.report_box_text(), body);
}

// Runs the save dialog through the menu command and answers it with name;
// answers an overwrite prompt with Yes when asked.
void save_as(TestWindow& w, const std::string& name)
{
    // The answerer has to exist before the command is posted, because the dialog is modal and
    // something must already be waiting to fill it in.
    ModalAnswerer dialog(IDOK, [&](HWND d, ModalSeen&) { fill_file_dialog(d, name); });
    PostMessageA(w.window(), WM_COMMAND, IDM_SAVE_REPORT, 0);
    // A failing ASSERT leaves only this helper, not the test that called it; the caller goes on to
    // its own checks.
    ASSERT_TRUE(dialog.wait());
}

TEST(SaveReport, WritesTheBannerWithPrefixAndTheReportWithCrLf)
{
    ScratchFile log("save-source.log", DiagText);
    struct Case {
        const char* prefix;
        bool withReport;
    } cases[] = {{"", false}, {"DIAG ", false}, {"DIAG ", true}, {"", true}};
    int n = 0;
    for (const Case& c : cases) {
        set_clipboard_text("nothing");
        TestWindow w({.startupFile = c.withReport ? log.path().c_str() : nullptr, .prefix = c.prefix});
        pump_pending();
        if (!c.withReport) {
            // The report buffer and the edit control hold separate copies of the text, so both are
            // emptied. The expected file in these cases is then the banner alone.
            clear_report_buffer(*mainWindow.report);
            SetWindowTextA(w.reportBox(), "");
        }
        // The running number gives every case a name of its own, saved0 to saved3, without an
        // extension. A repeated name would bring up the overwrite prompt, which nobody answers
        // here.
        const std::string name = scratch_folder() + "\\saved" + std::to_string(n++);
        save_as(w, name);
        pump_pending();
        // The dialog adds the default extension.
        const std::string saved = read_file(name + ".log");
        EXPECT_EQ(saved, banner_text(c.prefix) + w.report_buffer_text()) << "prefix [" << c.prefix << "]";
        EXPECT_EQ(std::string(mainWindow.saveDialogFile), name + ".log");
        // No ScratchFile owns the saved file, so the test deletes it; a leftover would bring the
        // overwrite prompt in a later run using the same folder.
        std::remove((name + ".log").c_str());
    }
}

// The report's copy for the file is the one allocation of a save: when it
// fails, the memory box tells so, nothing is written and the window goes on.
TEST(SaveReport, FailedAllocationGivesTheMemoryBoxAndNoFile)
{
    ScratchFile log("save-memory.log", DiagText);
    TestWindow w({false, log.path().c_str()});
    pump_pending();
    const std::string name = scratch_folder() + "\\unsaved.log";
    // A leftover file would bring up an overwrite prompt with no answerer for it, and would make
    // the check that nothing was written fail.
    std::remove(name.c_str());
    ModalAnswerer dialog(IDOK, [&](HWND d, ModalSeen&) { fill_file_dialog(d, name); });
    // Both answerers are in place before the command, since one save opens the file dialog and
    // then, when the copy fails, the memory box.
    ModalAnswerer box(IDOK, {}, {}, {true, "memory alocation failed"});
    bool failed;
    {
        // The command returns only when both windows have closed, so the failure covers the whole
        // save. Its outcome is copied to a local because the object is gone before the checks run.
        FailingAllocation failing(0);
        w.command(IDM_SAVE_REPORT);
        failed = failing.happened();
    }
    EXPECT_TRUE(failed);
    ASSERT_TRUE(dialog.wait());
    ASSERT_TRUE(box.wait());
    EXPECT_FALSE(box.seen().text.empty());
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_TRUE(IsWindow(w.window()));
    EXPECT_EQ(w.report_box_text(), whole_text_report_body(DiagText));
}

TEST(SaveReport, OverwritingAsksFirstAndReplacesTheWholeFile)
{
    // If the file were written over without being cut off first, any x beyond the new text would
    // remain and the comparison of the whole file would fail.
    ScratchFile old("existing.log", std::string(20000, 'x'));
    TestWindow w;
    pump_pending();
    // Set up before save_as, which brings an answerer for the file dialog only; a caller that
    // expects a further box supplies one itself.
    ModalAnswerer prompt(IDYES, {}, {}, {true, nullptr});
    save_as(w, old.path());
    ASSERT_TRUE(prompt.wait());
    pump_pending();
    EXPECT_EQ(read_file(old.path()), banner_text("") + w.report_buffer_text());
}

TEST(SaveReport, FileThatCannotBeCreatedGivesTheSystemsText)
{
    ScratchFile locked("locked.log", "held");
    // Share mode 0 refuses every other open while this handle lives. The overwrite prompt can
    // still be answered with Yes, but creating the file then fails with ERROR_SHARING_VIOLATION.
    HANDLE hold = CreateFileA(locked.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    TestWindow w;
    pump_pending();
    // The overwrite prompt comes first, then the error box.
    ModalAnswerer prompt(IDYES, {}, {}, {true, nullptr});
    ModalAnswerer error(IDOK, {}, {}, {true, "Cannot create file"});
    save_as(w, locked.path());
    ASSERT_TRUE(prompt.wait());
    ASSERT_TRUE(error.wait());
    char text[256] = {};
    // The system is asked for the message instead of comparing with a fixed string, so the check
    // does not depend on the language Windows runs in.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_SHARING_VIOLATION, 0x400, text, sizeof text, nullptr);
    EXPECT_EQ(error.seen().text, text);
    // The handle must be closed before the file is read back, because its share mode would refuse
    // that open as well.
    CloseHandle(hold);
    EXPECT_EQ(read_file(locked.path()), "held");
}

TEST(SaveReport, EveryWriteIsAttemptedAndAFailureReported)
{
    ScratchFile target("readonly-handle.log", "");
    // A handle opened for reading only makes WriteFile fail without any need for a full disk, so
    // write_report_file must return false.
    HANDLE file = CreateFileA(target.path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(write_report_file(file, "", "line\r\n", 6));
    CloseHandle(file);
    // The same call with a writable handle must succeed. The 6 is the length of "line\r\n", and
    // the handle stays the caller's to close in both halves.
    file = CreateFileA(target.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_TRUE(write_report_file(file, "", "line\r\n", 6));
    CloseHandle(file);
    EXPECT_EQ(read_file(target.path()), banner_text("") + "line\r\n");
}

TEST(LoadLogFile, OpenDialogDecodesTheChosenFileAndKeepsItsName)
{
    ScratchFile log("chosen.log", DiagText);
    TestWindow w;
    pump_pending();
    // The first round types the path; the second types nothing and presses OK, so it loads the log
    // only if the dialog opened with the name kept from the first.
    for (int round = 0; round < 2; ++round) {
        std::string filter;
        ModalAnswerer dialog(IDOK, [&](HWND d, ModalSeen&) {
            // The file type list starts with the log files.
            HWND types = GetDlgItem(d, 0x470);
            // CB_GETLBTEXT takes no buffer size, so the first entry must fit here with its zero;
            // the expected "Log Files (*.log)" needs 18 bytes.
            char first[64] = {};
            SendMessageA(types, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
            filter = first;
            if (round == 0)
                fill_file_dialog(d, log.path());
        });
        PostMessageA(w.window(), WM_COMMAND, IDM_LOAD_LOG_FILE, 0);
        ASSERT_TRUE(dialog.wait());
        pump_until([&] { return w.status_text(0) == log.path(); });
        EXPECT_EQ(filter, "Log Files (*.log)");
        EXPECT_EQ(w.report_box_text(), whole_text_report_body(DiagText));
        EXPECT_EQ(w.status_text(0), log.path());
        // The second time the dialog opens with the name chosen before.
        EXPECT_EQ(std::string(mainWindow.openDialogFile), log.path());
    }
    // Opening a log must not touch the name kept for the save dialog; the two are separate.
    EXPECT_EQ(mainWindow.saveDialogFile[0], '\0');
}

TEST(LoadLogFile, OpenDialogTakesSeveralFilesIntoTheEveryReportView)
{
    ScratchFile first("first-of-two.log", DiagText);
    ScratchFile second("second-of-two.log", DiagText);
    TestWindow w({false, nullptr, true});
    pump_pending();
    ModalAnswerer dialog(IDOK, [&](HWND d, ModalSeen&) {
        // Into the files' folder, then both names at once.
        fill_file_dialog(d, scratch_folder());
        // OK on a folder name moves the dialog there and leaves it open. The quoted names typed
        // next carry no path, so they are found only after this step; the answerer's own IDOK then
        // closes the dialog.
        SendMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
        fill_file_dialog(d, "\"first-of-two.log\" \"second-of-two.log\"");
    });
    PostMessageA(w.window(), WM_COMMAND, IDM_LOAD_LOG_FILE, 0);
    ASSERT_TRUE(dialog.wait());
    pump_until([&] { return ListView_GetItemCount(mainWindow.callList) == 2; });
    // Stops the test here if the rows never arrived, instead of reading items that do not exist.
    ASSERT_EQ(ListView_GetItemCount(mainWindow.callList), 2);
    const char* const names[] = {"first-of-two.log", "second-of-two.log"};
    for (int i = 0; i < 2; ++i) {
        char file[64] = {};
        ListView_GetItemText(mainWindow.callList, i, 0, file, sizeof file);
        EXPECT_EQ(std::string(file), names[i]);
    }
    EXPECT_EQ(w.status_text(0), first.path());
    // The dialog opens next time with the first of them.
    EXPECT_EQ(std::string(mainWindow.openDialogFile), first.path());
}

TEST(LoadLogFile, OpenDialogCancelledChangesNothing)
{
    TestWindow w;
    pump_pending();
    const std::string before = w.report_box_text();
    ModalAnswerer dialog(IDCANCEL);
    PostMessageA(w.window(), WM_COMMAND, IDM_LOAD_LOG_FILE, 0);
    ASSERT_TRUE(dialog.wait());
    // Lets anything still queued by the command take effect, so that a late change to the report
    // would be seen.
    pump_pending();
    EXPECT_EQ(w.report_box_text(), before);
    // The first start's word on how to open a log stays.
    EXPECT_EQ(w.status_text(0), OpenLogHint);
}

TEST(AboutBox, ShowsTheProductLineAndClosesEveryWay)
{
    TestWindow w;
    pump_pending();
    const std::string product(banner_lines()[0]);
    // OK button, Escape, close box.
    const std::function<void(HWND)> closers[] = {
        [](HWND d) { PostMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); },
        [](HWND d) { PostMessageA(d, WM_KEYDOWN, VK_ESCAPE, 0); },
        [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    for (const auto& close : closers) {
        // The button is 0 because the closer ends the box itself. The texts of the listed controls
        // come back in items in the same order, which the checks by index rely on.
        ModalAnswerer about(0, [&](HWND d, ModalSeen&) { close(d); },
                            {IDC_ABOUT_PRODUCT, IDC_ABOUT_COPYRIGHT, IDC_ABOUT_CONTACT});
        w.command(IDM_ABOUT);   // returns when the box has closed
        ASSERT_TRUE(about.wait());
        EXPECT_EQ(about.seen().caption, "About");
        EXPECT_EQ(about.seen().owner, w.window());
        ASSERT_EQ(about.seen().items.size(), 3u);
        EXPECT_EQ(about.seen().items[0], product);
        EXPECT_EQ(about.seen().items[1], banner_lines()[1]);
        EXPECT_FALSE(about.seen().items[2].empty());
    }
}

// Inputs that are not ordinary logs: the report or a box says what happened.
std::string line_stream_body(const std::string& path)
{
    // Decodes the file in line-stream mode without a window, as the reference for what
    // load_log_file shows. The file is opened in text mode, where CR LF becomes LF and a Ctrl-Z
    // byte ends the input, which matters for binary content.
    ReportBuffer buffer;
    ReportBufferOutput out(buffer);
    std::FILE* file = std::fopen(path.c_str(), "rt");
    DecodeSource source;
    source.stream = file;
    decode_diagnostics(InputMode::LineStream, source, out);
    std::fclose(file);
    // The length is passed along, so a zero inside the report would be kept and show up in the
    // comparison.
    return std::string(buffer.text, buffer.length);
}

TEST(BadInput, LogFilesThatAreNotPlainText)
{
    std::string big;
    {
        std::string noise;
        for (int i = 0; noise.size() < 1 << 20; ++i)
            noise += "20.11.2002 22:29:14.00 - Recv: CONNECT 33600/ARQ line " + std::to_string(i) + "\r\n";
        big.reserve(100u << 20);
        // Whole blocks of about 1 MB are appended until 100 MB is reached, and the only report
        // follows after them. Finding "Termination Cause" thus proves that the file was read to
        // its end.
        while (big.size() < (100u << 20))
            big += noise;
        big += DiagText;
    }
    std::string binary(70000, '\0');
    // Noise that is the same in every run. Only bits 13 to 20 of the product are kept, so 32-bit
    // and 64-bit builds give equal bytes: i = 1 gives 324027 after the shift, whose low byte is
    // 0xBB.
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string withNul = std::string("AT\0\0Z\r\nDIAG <2A4D3263 0=10 4=\xE9t\xE9\0x 1=0>\r\n", 45) + "OK\r\n";
    struct Case {
        const char* name;
        // A reference, so that the table does not copy the 100 MB string; the strings are declared
        // before it and outlive it.
        const std::string& content;
        const char* mustContain;
    } cases[] = {
        {"big.log", big, "Termination Cause"},
        {"binary.bin", binary, "no recognizable data found!"},
        {"nul-8bit.log", withNul, "Diag Command Specification rev.: 1.0"},
    };
    TestWindow w;
    pump_pending();
    for (const Case& c : cases) {
        ScratchFile file(c.name, c.content);
        load_log_file(file.path().c_str());
        EXPECT_EQ(w.report_buffer_text(), line_stream_body(file.path())) << c.name;
        EXPECT_EQ(w.report_box_text(), w.report_buffer_text()) << c.name;
        EXPECT_NE(w.report_box_text().find(c.mustContain), std::string::npos) << c.name;
        EXPECT_EQ(w.status_text(0), file.path());
    }
}

TEST(BadInput, FilesThatCannotBeReadGiveTheOpenBox)
{
    ScratchFile written("written.log", DiagText);
    // This handle shares both reading and writing, so the refusal comes from the loader's own
    // open, which does not put up with a writer. The C runtime words such a sharing violation as
    // "Permission denied".
    HANDLE writer = CreateFileA(written.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // A null body means that the wording is not fixed; for the directory only a text that is not
    // empty is required.
    const std::pair<std::string, const char*> cases[] = {
        {scratch_folder(), nullptr},   // a directory
        {written.path(), "Permission denied"},
        {scratch_folder() + "\\absent.log", "No such file or directory"},
    };
    TestWindow w;
    pump_pending();
    const std::string before = w.report_box_text();
    for (const auto& [path, body] : cases) {
        ModalAnswerer box(IDOK, {}, {}, {true, nullptr});
        load_log_file(path.c_str());
        ASSERT_TRUE(box.wait()) << path;
        EXPECT_EQ(box.seen().caption, "Cannot open file") << path;
        EXPECT_FALSE(box.seen().text.empty());
        if (body) {
            EXPECT_EQ(box.seen().text, body);
        }
        EXPECT_EQ(w.report_box_text(), before);
        EXPECT_EQ(w.status_text(0), OpenLogHint);
    }
    CloseHandle(writer);
}

// Another program's text without a closing zero ends at its block's end.
// Wine's clipboard puts a zero into the last byte of every CF_TEXT block, so
// the block reaches the program here through its own GetClipboardData import.
HGLOBAL heldBlock = nullptr;
// Answers null for other formats, as the real function does when the clipboard has no such data.
// The block is lent and not handed over: the test frees it afterwards, so the program must not.
HANDLE WINAPI held_clipboard_data(UINT format) { return format == CF_TEXT ? heldBlock : nullptr; }

TEST(BadInput, ClipboardTextWithoutAClosingZero)
{
    TestWindow w;
    pump_pending();
    // The text breaks off inside a field on purpose. With the bytes behind the block, "60=3E"
    // would become "60=3EF" and more fields would follow, so reading too far changes the report.
    const std::string text = "DIAG <2A4D3263 0=10 60=3E";
    heldBlock = block_without_zero(text + "F 1=0 2=1 3=2", text.size());
    // The test means something only if the block is exactly as long as the text, 25 bytes; a size
    // rounded up would make the following bytes part of the clipboard data.
    ASSERT_EQ(GlobalSize(heldBlock), text.size());
    {
        const char* bytes = static_cast<const char*>(GlobalLock(heldBlock));
        ASSERT_EQ(bytes[text.size()], 'F');   // what a read past the end would see
        GlobalUnlock(heldBlock);
    }
    {
        ImportReplacement data("user32.dll", "GetClipboardData", reinterpret_cast<void*>(held_clipboard_data));
        ASSERT_TRUE(data.active());
        w.command(IDM_PROCESS_CLIPBOARD);
    }
    GlobalFree(heldBlock);
    EXPECT_EQ(w.report_buffer_text(), whole_text_report_body(text));
    EXPECT_EQ(w.report_box_text(), whole_text_report_body(text));
}

TEST(BadInput, ClipboardWithoutTextOrWithVeryMuchOfIt)
{
    TestWindow w;
    pump_pending();
    std::string huge(50u << 20, 'x');
    // Puts a line end into every 80th byte, which makes lines of 79 x.
    for (std::size_t i = 79; i < huge.size(); i += 80)
        huge[i] = '\n';
    // Copied before the report is appended, so this text has no marker while huge, the same text
    // otherwise, has one at its very end.
    const std::string noMarker = huge;
    huge += "\r\n" + DiagText;
    struct Case {
        const char* what;
        std::function<void()> fill;
        std::string report;
    } cases[] = {
        {"no text", set_clipboard_without_text, "no text data in clipboard available!\r\n"},
        {"50 MB without marker", [&] { set_clipboard_text(noMarker); },
         "no statistics data in clipboard available!\r\n"},
        {"50 MB ending in a report", [&] { set_clipboard_text(huge); }, whole_text_report_body(DiagText)},
    };
    for (const Case& c : cases) {
        // The clipboard holds one content at a time, so each case stores a function that fills it
        // just before the command instead of all being prepared in advance.
        c.fill();
        w.command(IDM_PROCESS_CLIPBOARD);
        EXPECT_EQ(w.report_box_text(), c.report) << c.what;
        EXPECT_EQ(w.report_buffer_text(), c.report) << c.what;
    }
}

} // namespace
