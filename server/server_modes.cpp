// Registration, unregistration and serving.
#include "server_modes.h"

#include "class_factory.h"
#include "module_file.h"
#include "server_command.h"
#include "registry_sets.h"
#include "server_module.h"
#include "system_text.h"
#include "type_library.h"

#include <cstdio>
#include <string>

namespace {

// Success keeps its plain box; a failure names itself, the system's text for
// the error and the error code.
void show_outcome(HRESULT hr, const char* done, const char* failed)
{
    if (SUCCEEDED(hr)) {
        MessageBoxA(nullptr, done, RegistrationBoxTitle, MB_OK);
        return;
    }
    std::string reason = system_error_text(static_cast<DWORD>(hr));
    if (reason.empty())
        reason = "Unknown error.";
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    const std::string text = std::string(failed) + " (" + code + "):\r\n" + reason;
    MessageBoxA(nullptr, text.c_str(), RegistrationBoxTitle, MB_OK | MB_ICONERROR);
}

HRESULT first_failure(HRESULT first, HRESULT next) { return FAILED(first) ? first : next; }

} // namespace

int register_server(HINSTANCE instance)
{
    init_server_module();
    const std::string path = module_path(instance);
    write_registry_set(ApplicationSet, {});   // not looked at
    HRESULT hr = write_registry_set(ClassSet, local_server_command(path, short_path(path)));
    if (SUCCEEDED(hr))
        hr = register_type_library(path);
    show_outcome(hr, "Server Registration Done", "Server Registration Failed");
    return static_cast<int>(hr);
}

int unregister_server(HINSTANCE instance)
{
    init_server_module();
    const std::string path = module_path(instance);
    HRESULT hr = remove_registry_set(ApplicationSet);
    hr = first_failure(hr, remove_registry_set(ClassSet));
    hr = first_failure(hr, unregister_type_library(path));
    show_outcome(hr, "Server Unregistered", "Server Unregistration Failed");
    return FAILED(hr) ? static_cast<int>(hr) : 0;
}

int run_server()
{
    init_server_module();
    start_idle_monitor();     // without it the server serves on until ended from outside
    register_class_object();  // without it the loop runs with no clients
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0)
        DispatchMessageA(&message);
    revoke_class_object();
    Sleep(1000);   // threads still finishing get time to end
    return 0;
}
