// The single entry point of #qdw.exe: a server switch selects a server path,
// anything else belongs to the desktop front-end. COM is touched only on the
// server paths.
#include "desktop_main.h"
#include "server_modes.h"
#include "server_module.h"
#include "server_switches.h"

#include <windows.h>
#include <objbase.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLineTail, int showState)
{
    int exitCode = 0;
    switch (find_server_switch(GetCommandLineA())) {
    case ServerSwitch::None:
        return desktop_main(instance, previousInstance, commandLineTail, showState);
    case ServerSwitch::RegServer:
        exitCode = register_server(instance);
        break;
    case ServerSwitch::UnregServer:
        exitCode = unregister_server(instance);
        break;
    case ServerSwitch::Embedding:
        exitCode = run_server();
        break;
    }
    term_server_module();
    CoUninitialize();
    return exitCode;
}
