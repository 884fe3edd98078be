/* run_switch: runs a program with one switch and answers the message box it
 * shows, so that a silent setup never waits for a click.  #qdw.exe reports
 * /RegServer and /UnregServer only in a box.
 *
 *   run_switch.exe PROGRAM SWITCH
 *
 * Exit status: the program's own, or an HRESULT for a failure of this helper
 * (program not started, no exit within the deadline). */
#include <windows.h>
#include <stdlib.h>
#include <string.h>

enum { PollMs = 20, DeadlineMs = 60000 };

struct BoxSearch {
    DWORD processId;
    HWND box;
};

static BOOL CALLBACK find_box(HWND window, LPARAM param)
{
    struct BoxSearch* search = (struct BoxSearch*)param;
    DWORD owner = 0;
    char className[16];
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    if (GetClassNameA(window, className, sizeof className) == 0 || strcmp(className, "#32770") != 0)
        return TRUE;
    search->box = window;
    return FALSE;
}

/* The box of a message box with MB_OK ends on IDOK; a posted command
 * cannot block on a busy program the way a sent click could. */
static void answer_box(DWORD processId)
{
    struct BoxSearch search = {processId, NULL};
    EnumWindows(find_box, (LPARAM)&search);
    if (search.box)
        PostMessageA(search.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     (LPARAM)GetDlgItem(search.box, IDOK));
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int show)
{
    (void)instance;
    (void)previous;
    (void)commandTail;
    (void)show;
    if (__argc != 3)
        return (int)E_INVALIDARG;
    const char* program = __argv[1];
    const char* switchText = __argv[2];

    /* The switch must end the command line: #qdw.exe takes a switch only
     * when nothing, not even a blank, follows it. */
    size_t length = strlen(program) + strlen(switchText) + 4;
    char* commandLine = malloc(length);
    if (!commandLine)
        return (int)E_OUTOFMEMORY;
    strcpy(commandLine, "\"");
    strcat(commandLine, program);
    strcat(commandLine, "\" ");
    strcat(commandLine, switchText);

    STARTUPINFOA startup = {.cb = sizeof startup};
    PROCESS_INFORMATION process;
    BOOL started = CreateProcessA(program, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process);
    DWORD startError = GetLastError();
    free(commandLine);
    if (!started)
        return (int)HRESULT_FROM_WIN32(startError);
    CloseHandle(process.hThread);

    DWORD waited = 0;
    while (WaitForSingleObject(process.hProcess, PollMs) == WAIT_TIMEOUT) {
        waited += PollMs;
        if (waited >= DeadlineMs) {
            TerminateProcess(process.hProcess, (UINT)HRESULT_FROM_WIN32(ERROR_TIMEOUT));
            CloseHandle(process.hProcess);
            return (int)HRESULT_FROM_WIN32(ERROR_TIMEOUT);
        }
        answer_box(process.dwProcessId);
    }
    DWORD status = 0;
    if (!GetExitCodeProcess(process.hProcess, &status))
        status = (DWORD)HRESULT_FROM_WIN32(GetLastError());
    CloseHandle(process.hProcess);
    return (int)status;
}
