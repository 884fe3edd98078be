/*
 * Swaps one import by address rather than by name: the constructor resolves the function in the
 * already loaded DLL, walks the executable's import descriptors for a slot holding that address
 * and overwrites it, and the destructor writes the saved address back.
 */
#include "import_replacement.h"

#include <windows.h>

namespace {

void set_slot(void** slot, void* value)
{
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = value;
    // VirtualProtect needs somewhere to store the protection it replaces, so the variable serves
    // again.
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

} // namespace

ImportReplacement::ImportReplacement(const char* dll, const char* function, void* replacement)
{
    HMODULE system = GetModuleHandleA(dll);
    void* target = system ? reinterpret_cast<void*>(GetProcAddress(system, function)) : nullptr;
    // Leaving here keeps slot null, so active() is false and the destructor writes nothing.
    if (!target)
        return;
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        // After loading, FirstThunk's array holds resolved addresses, ended by a zero entry.
        for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk); thunk->u1.Function;
             ++thunk) {
            auto** address = reinterpret_cast<void**>(&thunk->u1.Function);
            if (*address == target) {
                slot = address;
                original = target;
                set_slot(slot, replacement);
                return;
            }
        }
    }
}

ImportReplacement::~ImportReplacement()
{
    if (slot)
        set_slot(slot, original);
}
