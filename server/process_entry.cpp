// The single entry point of #qdw.exe. Without a server switch the whole run
// belongs to the desktop front-end.
#include "desktop_main.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLineTail, int showState)
{
    return desktop_main(instance, previousInstance, commandLineTail, showState);
}
