// A function this program imports from a DLL, replaced in the program's own
// import table while the object lives, so that a test can make a system call
// fail. Calls from inside the system's DLLs are not affected.
#pragma once

class ImportReplacement {
public:
    ImportReplacement(const char* dll, const char* function, void* replacement);
    ~ImportReplacement();
    ImportReplacement(const ImportReplacement&) = delete;
    ImportReplacement& operator=(const ImportReplacement&) = delete;

    // False when the program does not import the function.
    bool active() const { return slot != nullptr; }

private:
    void** slot = nullptr;
    void* original = nullptr;
};
