// The open and save dialogs and the saved report file.
#include "report_files.h"

#include "banner.h"
#include "decode_sources.h"
#include "error_boxes.h"
#include "main_window.h"
#include "resource_ids.h"

#include <commdlg.h>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs the open and save dialogs on path buffers kept in mainWindow, so a name chosen once is
// offered again the next time. Opening turns the dialog's result into full paths and hands them to
// load_log_files. Both ways of saving share one file name buffer and fetch their text only after
// the dialog has closed. They then meet in write_report_file, which puts the banner before the
// text.
constexpr char Filter[] = "Log Files (*.log)\0*.log\0All Files (*.*)\0*.*\0";

// The result keeps the fileName pointer, so that buffer must outlive the dialog call; its text on
// entry is the name first shown.
OPENFILENAMEA file_dialog(HWND owner, char* fileName, DWORD flags, DWORD room = MAX_PATH)
{
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;   // the 76-byte form every system knows
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = Filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileName;
    dialog.nMaxFile = room;
    dialog.lpstrDefExt = "log";
    dialog.Flags = flags;
    return dialog;
}

bool write_piece(HANDLE file, std::string_view piece)
{
    DWORD written = 0;
    // A write can succeed with fewer bytes than asked, as on a full disk, so the count is compared
    // too.
    return WriteFile(file, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr) &&
           written == piece.size();
}

// With "C:\logs", NUL, "a.log", NUL, "b.log" and two NULs, fileOffset is 8 and names[7] is NUL,
// giving C:\logs\a.log and C:\logs\b.log. For the single path C:\logs\a.log names[7] is a
// backslash, so the path is returned whole.
std::vector<std::string> chosen_files(const char* names, WORD fileOffset)
{
    // One file: its path. Several: the folder, then each name, each ended
    // by a NUL and the list by another.
    if (fileOffset == 0 || names[fileOffset - 1] != '\0')
        return {names};
    std::string folder(names);
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    std::vector<std::string> paths;
    for (const char* name = names + fileOffset; *name; name += std::strlen(name) + 1)
        paths.push_back(folder + name);
    return paths;
}

} // namespace

void choose_log_file(HWND owner)
{
    OPENFILENAMEA dialog =
        file_dialog(owner, mainWindow.openDialogFile,
                    OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY,
                    OpenDialogRoom);
    if (!GetOpenFileNameA(&dialog))
        return;
    // The paths are copies, so the buffer they came from can be overwritten next.
    std::vector<std::string> paths = chosen_files(mainWindow.openDialogFile, dialog.nFileOffset);
    // The dialog opens next time with the first of them.
    lstrcpynA(mainWindow.openDialogFile, paths.front().c_str(), sizeof mainWindow.openDialogFile);
    load_log_files(std::move(paths));
}


bool write_report_file(HANDLE file, std::string_view prefix, const char* reportText, DWORD reportLength)
{
    bool ok = true;
    for (std::string_view line : banner_lines()) {
        // Non-short-circuit: every write is attempted.
        ok &= write_piece(file, prefix);
        ok &= write_piece(file, line);
        ok &= write_piece(file, "\r\n");
    }
    if (reportLength > 0)
        ok &= write_piece(file, std::string_view(reportText, reportLength));
    return ok;
}

namespace {

// Into the file the save dialog chose; the text as it stands then.
template <typename Text>
void save_after_dialog(HWND owner, Text text_now)
{
    OPENFILENAMEA dialog = file_dialog(owner, mainWindow.saveDialogFile,
                                       OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN);
    if (!GetSaveFileNameA(&dialog))
        return;
    // The view is not copied here, so its text must stay unchanged until the write below is done.
    const std::string_view text = text_now();
    HANDLE file = CreateFileA(mainWindow.saveDialogFile, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        show_system_error(IDS_CANNOT_CREATE_FILE);
        return;
    }
    if (!write_report_file(file, report_prefix(), text.data(), static_cast<DWORD>(text.size())))
        show_system_error(IDS_CANNOT_SAVE_FILE);
    CloseHandle(file);
}

} // namespace

void save_text_with_banner(HWND owner, std::string_view (*text_now)()) { save_after_dialog(owner, text_now); }

void save_report(HWND owner)
{
    OPENFILENAMEA dialog = file_dialog(owner, mainWindow.saveDialogFile,
                                       OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN);
    if (!GetSaveFileNameA(&dialog))
        return;

    // One more for the NUL that GetWindowTextA writes; the length it returns leaves that out, so
    // the NUL never reaches the file.
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(mainWindow.reportBox)) + 1);
    const int length = GetWindowTextA(mainWindow.reportBox, text.data(), static_cast<int>(text.size()));

    HANDLE file = CreateFileA(mainWindow.saveDialogFile, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        show_system_error(IDS_CANNOT_CREATE_FILE);
        return;
    }
    // An empty report box gives length 0, and the file then holds the banner alone.
    if (!write_report_file(file, report_prefix(), text.data(), static_cast<DWORD>(length > 0 ? length : 0)))
        show_system_error(IDS_CANNOT_SAVE_FILE);
    CloseHandle(file);
}
