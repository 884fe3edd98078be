// HKEY_CLASSES_ROOT redirected to a scratch key of the current user.
#include "registry_sandbox.h"

// The process id in the path keeps concurrent test processes apart. When the key or the
// redirection fails, root stays null and ready() reports it, so a test has to check ready() before
// it registers anything.
RegistrySandbox::RegistrySandbox(bool volatileRoot)
    : rootPath("Software\\QdServerTest\\" + std::to_string(GetCurrentProcessId()))
{
    // A key left by an earlier process with the same id would be opened as it is, with its old
    // content and its old volatility.
    RegDeleteTreeA(HKEY_CURRENT_USER, rootPath.c_str());
    // The parent is shared by concurrent test processes and must not be
    // volatile itself, or no sandbox below it could be non-volatile.
    HKEY parent = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QdServerTest", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &parent, nullptr) == ERROR_SUCCESS)
        RegCloseKey(parent);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, rootPath.c_str(), 0, nullptr,
                        volatileRoot ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &root,
                        nullptr) != ERROR_SUCCESS) {
        root = nullptr;
        return;
    }
    if (RegOverridePredefKey(HKEY_CLASSES_ROOT, root) != ERROR_SUCCESS) {
        // The null root also keeps the destructor from closing this handle a second time.
        RegCloseKey(root);
        root = nullptr;
    }
}

RegistrySandbox::~RegistrySandbox()
{
    // The redirection ends before the key behind it is closed and deleted.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    if (root)
        RegCloseKey(root);
    RegDeleteTreeA(HKEY_CURRENT_USER, rootPath.c_str());
}

bool RegistrySandbox::has_key(const std::string& path) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::string RegistrySandbox::value(const std::string& path, const std::string& name) const
{
    char data[1024] = {};
    DWORD size = sizeof data;
    // A value of another type, or one too long for the buffer, is reported as missing too.
    if (RegGetValueA(root, path.c_str(), name.empty() ? nullptr : name.c_str(), RRF_RT_REG_SZ, nullptr, data,
                     &size) != ERROR_SUCCESS)
        return "<missing>";
    return data;
}

void RegistrySandbox::add(const std::string& path, const std::string& name, const std::string& data) const
{
    HKEY key = nullptr;
    // Options of 0 ask for a non-volatile key, so nothing can be added below a volatile root.
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // With name and data both empty only the key is created.
    if (!name.empty() || !data.empty())
        RegSetValueExA(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1));
    RegCloseKey(key);
}
