// The single entry point of #qdw.exe: a server switch selects a server path,
// anything else belongs to the desktop front-end. COM is touched only on the
// server paths.
#include "desktop_main.h"
#include "out_of_memory.h"
#include "server_modes.h"
#include "server_module.h"
#include "server_switches.h"

#include <windows.h>
#include <objbase.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLineTail, int showState)
{
    const ServerSwitch serverSwitch = find_server_switch(GetCommandLineA());
    if (serverSwitch == ServerSwitch::None)
        return desktop_main(instance, previousInstance, commandLineTail, showState);
    // Each path gives its own failures; this is the last guard.
    const int exitCode = unless_out_of_memory(
        [&] {
            switch (serverSwitch) {
            case ServerSwitch::RegServer:
                return register_server(instance);
            case ServerSwitch::UnregServer:
                return unregister_server(instance);
            default:
                return run_server();
            }
        },
        [] { return static_cast<int>(E_OUTOFMEMORY); });
    term_server_module();
    CoUninitialize();
    return exitCode;
}
