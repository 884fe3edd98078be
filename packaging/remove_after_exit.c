/* remove_after_exit: deletes a program's file once the program has ended,
 * then its folder if that is empty.  An uninstaller run in place cannot
 * delete its own file while it runs; it starts this helper from the temp
 * folder as its last step.
 *
 *   remove_after_exit.exe PROCESS-ID FILE FOLDER
 *
 * The helper's own file is deleted when Windows starts next, as Windows
 * allows for a running program.  Exit status: 0, or an HRESULT. */
#include "wide_main.h"

#include <windows.h>
#include <stdlib.h>
#include <wchar.h>

enum { EndDeadlineMs = 60000, DeletePollMs = 50, DeleteDeadlineMs = 10000 };

static int wide_main(int argc, wchar_t** argv)
{
    if (!argv || argc != 4)
        return (int)E_INVALIDARG;
    wchar_t* end = NULL;
    unsigned long processId = wcstoul(argv[1], &end, 10);
    if (end == argv[1] || *end != L'\0')
        return (int)E_INVALIDARG;

    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        MoveFileExW(self, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);

    /* A process that has ended already cannot be opened: nothing to wait for. */
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)processId);
    if (process) {
        DWORD waited = WaitForSingleObject(process, EndDeadlineMs);
        CloseHandle(process);
        if (waited != WAIT_OBJECT_0)
            return (int)HRESULT_FROM_WIN32(ERROR_TIMEOUT);
    }
    /* The system may hold the file a moment after the process has ended. */
    for (DWORD waited = 0; !DeleteFileW(argv[2]); waited += DeletePollMs) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            break;
        if (waited >= DeleteDeadlineMs)
            return (int)HRESULT_FROM_WIN32(error);
        Sleep(DeletePollMs);
    }
    RemoveDirectoryW(argv[3]);
    return 0;
}
