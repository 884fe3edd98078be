/* The entry of the helpers that take wide arguments, included by the one
 * file of each that defines wide_main: WinMain splits the wide command line
 * as CommandLineToArgvW does and hands it over; what wide_main returns is
 * the exit status.  argv is NULL when the line could not be split, and
 * GetLastError then tells why. */
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <wchar.h>

static int wide_main(int argc, wchar_t** argv);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandTail, int show)
{
    (void)instance;
    (void)previous;
    (void)commandTail;
    (void)show;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    return wide_main(argc, argv);
}
