// The interactive life of the desktop program: settings, options, the main
// window and its message loop.
#pragma once

#include <windows.h>

// Called by the process entry when the command line holds no server switch;
// commandLineTail is the command line without the program's name. Returns
// the process exit code.
int desktop_main(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLineTail, int showState);
