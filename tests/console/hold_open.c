/* Holds a file open the way another Windows program would, so that a test can
 * see what qd does meanwhile: hold_open read|write PATH. Prints "ready" once
 * the file is open and keeps it open until its standard input ends. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[1], "read") != 0 && strcmp(argv[1], "write") != 0)) {
        fprintf(stderr, "usage: hold_open read|write PATH\n");
        return 2;
    }
    const DWORD access = strcmp(argv[1], "write") == 0 ? GENERIC_WRITE : GENERIC_READ;
    HANDLE file = CreateFileA(argv[2], access, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "cannot open %s: error %lu\n", argv[2], GetLastError());
        return 1;
    }
    printf("ready\n");
    fflush(stdout);
    while (getchar() != EOF)
        ;
    CloseHandle(file);
    return 0;
}
