// A private stand-in for HKEY_CLASSES_ROOT inside this process, so that
// registration can be written, removed and made to fail without touching
// the prefix's real registration.
#pragma once

#include <windows.h>

#include <string>

class RegistrySandbox {
public:
    // volatileRoot: keys below it cannot be written non-volatile, so every
    // write of a registry set fails there.
    explicit RegistrySandbox(bool volatileRoot = false);
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    bool ready() const { return root != nullptr; }
    bool has_key(const std::string& path) const;
    // The string value (name empty: default), or "<missing>".
    std::string value(const std::string& path, const std::string& name = {}) const;
    void add(const std::string& path, const std::string& name = {}, const std::string& data = {}) const;

private:
    std::string rootPath;
    HKEY root = nullptr;
};
