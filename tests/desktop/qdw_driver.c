/* Drives a running #qdw.exe from another process for the end-to-end cases:
 * one command a line on standard input, one answer a line on standard
 * output ("ok ..." or "timeout" or "error ..."). Fields are separated by
 * tabs; texts in answers have \, CR, LF and TAB escaped as \\, \r, \n, \t.
 *
 *   start CWD<TAB>COMMAND-LINE     start the program (no console, no std handles)
 *   main MS                        wait for its main window
 *   box MS                         wait for a message box: ok CAPTION<TAB>TEXT
 *   answer ID                      press button ID of that message box
 *   report                         text of the report box
 *   status PART                    text of a status-bar part
 *   post MSG WPARAM LPARAM         post to the main window
 *   tobox MSG WPARAM LPARAM        send to the report box, answer its result
 *   tolist MSG WPARAM LPARAM       send to the call table, answer its result
 *   drop PATH<TAB>PATH...          drop files on the main window
 *   dialog MS<TAB>NAME             fill a file dialog's name and press OK
 *   find MS ID                     wait for a dialog holding control ID
 *   rect                           screen rectangle of the last dialog found: ok L T R B
 *   exit MS                        wait for the program's end: ok CODE
 *   kill                           end the program
 */
#include "dialog_search.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

static PROCESS_INFORMATION program;
static HWND mainWindow, reportBox, statusBar, lastBox, lastFound;

static void put_escaped(const char *text)
{
    for (; *text; ++text) {
        switch (*text) {
        case '\\': fputs("\\\\", stdout); break;
        case '\r': fputs("\\r", stdout); break;
        case '\n': fputs("\\n", stdout); break;
        case '\t': fputs("\\t", stdout); break;
        default: putchar(*text);
        }
    }
}

static void answer_text(const char *head, const char *text)
{
    fputs(head, stdout);
    put_escaped(text);
    putchar('\n');
    fflush(stdout);
}

static void answer(const char *line)
{
    puts(line);
    fflush(stdout);
}

static char *window_text(HWND window)
{
    LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    char *text = calloc((size_t)length + 1, 1);
    SendMessageA(window, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    return text;
}

/* The program's dialog that holds the control: a message box when wantBox,
 * else the main window, unless control names another. */
static HWND wait_top(int wantBox, int ms, int control)
{
    DWORD deadline = GetTickCount() + (DWORD)ms;
    if (!control)
        control = wantBox ? MessageBoxTextControl : 1000;
    for (;;) {
        HWND found = find_process_dialog(program.dwProcessId, control);
        if (found)
            return found;
        if ((int)(GetTickCount() - deadline) > 0)
            return NULL;
        Sleep(10);
    }
}

static BOOL CALLBACK find_name_field(HWND child, LPARAM data)
{
    char cls[16] = "";
    GetClassNameA(child, cls, sizeof cls);
    if (GetDlgCtrlID(child) == 0x47C && _stricmp(cls, "Edit") == 0) {
        *(HWND *)data = child;
        return FALSE;
    }
    return TRUE;
}

struct DialogSearch {
    HWND found, edit;
};

static BOOL CALLBACK find_file_dialog(HWND window, LPARAM data)
{
    struct DialogSearch *search = (struct DialogSearch *)data;
    DWORD pid = 0;
    HWND edit = NULL;
    GetWindowThreadProcessId(window, &pid);
    if (pid != program.dwProcessId || !IsWindowVisible(window) || window == mainWindow)
        return TRUE;
    EnumChildWindows(window, find_name_field, (LPARAM)&edit);
    if (!edit)
        return TRUE;
    search->found = window;
    search->edit = edit;
    return FALSE;
}

static void status_text(int part)
{
    LRESULT length = LOWORD(SendMessageA(statusBar, SB_GETTEXTLENGTHA, (WPARAM)part, 0));
    char *local = calloc((size_t)length + 1, 1);
    void *remote = VirtualAllocEx(program.hProcess, NULL, (SIZE_T)length + 1, MEM_COMMIT, PAGE_READWRITE);
    SendMessageA(statusBar, SB_GETTEXTA, (WPARAM)part, (LPARAM)remote);
    ReadProcessMemory(program.hProcess, remote, local, (SIZE_T)length, NULL);
    VirtualFreeEx(program.hProcess, remote, 0, MEM_RELEASE);
    answer_text("ok ", local);
    free(local);
}

static void drop(char *names)
{
    size_t size = sizeof(DROPFILES) + 1;
    char *block, *p, *name;
    for (p = names; *p; ++p)
        if (*p == '\t')
            *p = '\0';
    size += (size_t)(p - names) + 1;
    block = calloc(size, 1);
    ((DROPFILES *)block)->pFiles = sizeof(DROPFILES);
    p = block + sizeof(DROPFILES);
    for (name = names; *name; name += strlen(name) + 1) {
        strcpy(p, name);
        p += strlen(name) + 1;
    }
    void *remote = VirtualAllocEx(program.hProcess, NULL, size, MEM_COMMIT, PAGE_READWRITE);
    WriteProcessMemory(program.hProcess, remote, block, size, NULL);
    free(block);
    PostMessageA(mainWindow, WM_DROPFILES, (WPARAM)remote, 0);
    answer("ok");
}

static void start(char *arguments)
{
    char *tab = strchr(arguments, '\t');
    STARTUPINFOA info;
    memset(&info, 0, sizeof info);
    info.cb = sizeof info;
    if (!tab) {
        answer("error no command line");
        return;
    }
    *tab = '\0';
    /* The program must not inherit the driver's pipes. */
    info.dwFlags = STARTF_USESTDHANDLES;
    info.hStdInput = info.hStdOutput = info.hStdError = INVALID_HANDLE_VALUE;
    mainWindow = reportBox = statusBar = lastBox = NULL;
    if (!CreateProcessA(NULL, tab + 1, NULL, NULL, FALSE, 0, NULL, arguments, &info, &program)) {
        char text[64];
        sprintf(text, "error %lu", GetLastError());
        answer(text);
        return;
    }
    answer("ok");
}

int main(void)
{
    char line[65536];
    while (fgets(line, sizeof line, stdin)) {
        char *end = line + strlen(line);
        while (end > line && (end[-1] == '\n' || end[-1] == '\r'))
            *--end = '\0';
        char *arguments = strchr(line, ' ');
        if (arguments)
            *arguments++ = '\0';
        else
            arguments = end;
        if (strcmp(line, "start") == 0) {
            start(arguments);
        } else if (strcmp(line, "main") == 0) {
            mainWindow = lastFound = wait_top(0, atoi(arguments), 0);
            reportBox = mainWindow ? GetDlgItem(mainWindow, 1000) : NULL;
            statusBar = mainWindow ? GetDlgItem(mainWindow, 1001) : NULL;
            answer(mainWindow ? "ok" : "timeout");
        } else if (strcmp(line, "box") == 0) {
            lastBox = wait_top(1, atoi(arguments), 0);
            if (!lastBox) {
                answer("timeout");
                continue;
            }
            char *caption = window_text(lastBox);
            char *text = window_text(GetDlgItem(lastBox, MessageBoxTextControl));
            /* The tab between the two is the field separator, not escaped. */
            fputs("ok ", stdout);
            put_escaped(caption);
            answer_text("\t", text);
            free(caption);
            free(text);
        } else if (strcmp(line, "answer") == 0) {
            choose_dialog_button(lastBox, atoi(arguments));
            answer("ok");
        } else if (strcmp(line, "report") == 0) {
            char *text = window_text(reportBox);
            answer_text("ok ", text);
            free(text);
        } else if (strcmp(line, "status") == 0) {
            status_text(atoi(arguments));
        } else if (strcmp(line, "post") == 0 || strcmp(line, "tobox") == 0 || strcmp(line, "tolist") == 0) {
            unsigned long message = 0, wParam = 0;
            long lParam = 0;
            sscanf(arguments, "%lu %lu %ld", &message, &wParam, &lParam);
            if (strcmp(line, "post") == 0) {
                PostMessageA(mainWindow, (UINT)message, (WPARAM)wParam, (LPARAM)lParam);
                answer("ok");
            } else {
                char text[64];
                /* The call table is the window's control 1005. */
                HWND target = strcmp(line, "tobox") == 0 ? reportBox : GetDlgItem(mainWindow, 1005);
                sprintf(text, "ok %ld", (long)SendMessageA(target, (UINT)message, (WPARAM)wParam, (LPARAM)lParam));
                answer(text);
            }
        } else if (strcmp(line, "drop") == 0) {
            drop(arguments);
        } else if (strcmp(line, "dialog") == 0) {
            char *name = strchr(arguments, '\t');
            DWORD deadline = GetTickCount() + (DWORD)atoi(arguments);
            struct DialogSearch search = {NULL, NULL};
            while (!search.found && (int)(GetTickCount() - deadline) < 0) {
                EnumWindows(find_file_dialog, (LPARAM)&search);
                if (!search.found)
                    Sleep(10);
            }
            if (!search.found || !name) {
                answer("timeout");
                continue;
            }
            SendMessageA(search.edit, WM_SETTEXT, 0, (LPARAM)(name + 1));
            PostMessageA(search.found, WM_COMMAND, IDOK, 0);
            char *caption = window_text(search.found);
            answer_text("ok ", caption);
            free(caption);
        } else if (strcmp(line, "find") == 0) {
            int ms = 0, control = 0;
            sscanf(arguments, "%d %d", &ms, &control);
            lastFound = wait_top(0, ms, control);
            answer(lastFound ? "ok" : "timeout");
        } else if (strcmp(line, "rect") == 0) {
            RECT r;
            char text[64];
            if (!lastFound || !GetWindowRect(lastFound, &r)) {
                answer("error no window");
                continue;
            }
            sprintf(text, "ok %ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
            answer(text);
        } else if (strcmp(line, "exit") == 0) {
            DWORD code = 0;
            if (WaitForSingleObject(program.hProcess, (DWORD)atoi(arguments)) != WAIT_OBJECT_0) {
                answer("timeout");
                continue;
            }
            GetExitCodeProcess(program.hProcess, &code);
            char text[32];
            sprintf(text, "ok %lu", code);
            answer(text);
        } else if (strcmp(line, "kill") == 0) {
            if (program.hProcess) {
                TerminateProcess(program.hProcess, 99);
                WaitForSingleObject(program.hProcess, 5000);
            }
            answer("ok");
        } else {
            answer("error unknown command");
        }
    }
    return 0;
}
