/* Runs a program with its standard input on a Windows pipe, and hands on to
 * that pipe whatever comes on its own standard input, as it comes: a test on
 * the host feeds qd.exe through a pipe of Windows' own, which the host's
 * pipes under Wine are not. pipe_feeder PROGRAM [ARGUMENT...]; the program's
 * standard output and error are the feeder's, its exit code the feeder's,
 * and the feeder ends when the program does, whether its input ended or not. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static DWORD WINAPI relay(LPVOID pipe)
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char bytes[4096];
    DWORD got, put;
    while (ReadFile(in, bytes, sizeof bytes, &got, NULL) && got > 0)
        if (!WriteFile((HANDLE)pipe, bytes, got, &put, NULL))
            break;
    CloseHandle((HANDLE)pipe);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: pipe_feeder PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    char command[4096] = "";
    for (int i = 1; i < argc; ++i) {
        if (strlen(command) + strlen(argv[i]) + 4 >= sizeof command)
            return 2;
        strcat(command, i > 1 ? " \"" : "\"");
        strcat(command, argv[i]);
        strcat(command, "\"");
    }
    SECURITY_ATTRIBUTES inherit;
    inherit.nLength = sizeof inherit;
    inherit.lpSecurityDescriptor = NULL;
    inherit.bInheritHandle = TRUE;
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return 2;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start;
    ZeroMemory(&start, sizeof start);
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = readEnd;
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child;
    if (!CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &start, &child)) {
        fprintf(stderr, "cannot start %s: error %lu\n", argv[1], GetLastError());
        return 2;
    }
    CloseHandle(readEnd);
    if (!CreateThread(NULL, 0, relay, writeEnd, 0, NULL))
        return 2;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    ExitProcess(code);
}
