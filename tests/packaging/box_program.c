/* A stand-in for a program that reports in a message box: shows the box
 * "Done" / "Box program" and, once it is answered with OK, exits with 42
 * when its command line ended in exactly " /RegServer", else with 3.
 * With the single switch /NoBox it exits with 7 at once. */
#include <windows.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int show)
{
    (void)instance;
    (void)previous;
    (void)show;
    if (strcmp(commandTail, "/NoBox") == 0)
        return 7;
    if (MessageBoxA(NULL, "Done", "Box program", MB_OK) != IDOK)
        return 4;
    const char* line = GetCommandLineA();
    const char* tail = " /RegServer";
    size_t n = strlen(line), t = strlen(tail);
    return n >= t && strcmp(line + n - t, tail) == 0 ? 42 : 3;
}
