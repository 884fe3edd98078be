/* run_switch: runs a program with one switch and answers the message box it
 * shows, so that a silent setup never waits for a click.  #qdw.exe reports
 * /RegServer and /UnregServer only in a box.
 *
 *   run_switch.exe PROGRAM SWITCH
 *
 * Exit status: the program's own, or an HRESULT for a failure of this helper
 * (program not started, no exit within the deadline). */
#include "dialog_search.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

enum { PollMs = 20, DeadlineMs = 60000 };

/* A message box with MB_OK ends on IDOK. */
static void answer_box(DWORD processId)
{
    HWND box = find_process_dialog(processId, MessageBoxTextControl);
    if (box)
        choose_dialog_button(box, IDOK);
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
