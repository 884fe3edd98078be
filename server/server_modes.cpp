// Registration, unregistration and serving.
#include "server_modes.h"

#include "class_factory.h"
#include "module_file.h"
#include "out_of_memory.h"
#include "registry_sets.h"
#include "server_command.h"
#include "server_module.h"
#include "system_text.h"
#include "type_library.h"

#include <cstdio>
#include <memory>
#include <new>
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
    const SystemText systemText(static_cast<DWORD>(hr));
    std::string_view reason = systemText.empty() ? std::string_view("Unknown error.") : systemText.text();
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.remove_suffix(1);
    // Put together without anything that can throw: this box also tells of a
    // failed allocation.
    const int size = std::snprintf(nullptr, 0, "%s (0x%08lX):\r\n%.*s", failed, static_cast<unsigned long>(hr),
                                   static_cast<int>(reason.size()), reason.data());
    const std::unique_ptr<char[]> text(size < 0 ? nullptr : new (std::nothrow) char[static_cast<std::size_t>(size) + 1]);
    if (text)
        std::snprintf(text.get(), static_cast<std::size_t>(size) + 1, "%s (0x%08lX):\r\n%.*s", failed,
                      static_cast<unsigned long>(hr), static_cast<int>(reason.size()), reason.data());
    MessageBoxA(nullptr, text ? text.get() : failed, RegistrationBoxTitle, MB_OK | MB_ICONERROR);
}

HRESULT first_failure(HRESULT first, HRESULT next) { return FAILED(first) ? first : next; }


HRESULT out_of_memory() { return E_OUTOFMEMORY; }

} // namespace

int register_server(HINSTANCE instance)
{
    init_server_module();
    const HRESULT hr = unless_out_of_memory(
        [&] {
            const std::string path = module_path(instance);
            write_registry_set(ApplicationSet, {});   // not looked at
            HRESULT result = write_registry_set(ClassSet, local_server_command(path, short_path(path)));
            if (SUCCEEDED(result))
                result = register_type_library(path);
            return result;
        },
        out_of_memory);
    show_outcome(hr, "Server Registration Done", "Server Registration Failed");
    return static_cast<int>(hr);
}

int unregister_server(HINSTANCE instance)
{
    init_server_module();
    const HRESULT hr = unless_out_of_memory(
        [&] {
            const std::string path = module_path(instance);
            HRESULT result = remove_registry_set(ApplicationSet);
            result = first_failure(result, remove_registry_set(ClassSet));
            return first_failure(result, unregister_type_library(path));
        },
        out_of_memory);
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
