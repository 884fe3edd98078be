/* path_entry: puts a folder on the PATH, or takes it off again.
 *
 *   path_entry.exe add|remove FOLDER [KEY]
 *
 * The PATH is the value "Path" of the machine's environment
 * (HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\
 * Environment), or of KEY under HKEY_CURRENT_USER when KEY is given (the
 * user's own environment is "Environment").  add appends FOLDER unless an
 * entry names it already; remove takes out every entry that names it.
 * Entries are compared without regard to letter case or closing
 * backslashes; every other entry, the order and the value's type
 * (REG_EXPAND_SZ or REG_SZ) stay as they are.  The value may be of any
 * length: the installer's own strings end at 1024 characters, a PATH often
 * does not.
 *
 * Exit status: 0 (also when there was nothing to change), or an HRESULT. */
#define _WIN32_WINNT 0x0600
#include "wide_main.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static const wchar_t MachineEnvironment[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

static size_t without_closing_backslashes(const wchar_t* text, size_t length)
{
    while (length > 0 && text[length - 1] == L'\\')
        --length;
    return length;
}

static int names_folder(const wchar_t* entry, size_t length, const wchar_t* folder, size_t folderLength)
{
    length = without_closing_backslashes(entry, length);
    return length > 0 && length == folderLength &&
           CompareStringOrdinal(entry, (int)length, folder, (int)folderLength, TRUE) == CSTR_EQUAL;
}

/* The value's text, zero-terminated, without the zeros it may end with;
 * NULL and *error when it cannot be read.  A missing value is empty text. */
static wchar_t* read_path(HKEY key, DWORD* type, size_t* length, LSTATUS* error)
{
    DWORD size = 0;
    *type = REG_EXPAND_SZ;
    LSTATUS status = RegQueryValueExW(key, L"Path", NULL, type, NULL, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        *type = REG_EXPAND_SZ;
        size = 0;
    } else if (status != ERROR_SUCCESS) {
        *error = status;
        return NULL;
    } else if (*type != REG_EXPAND_SZ && *type != REG_SZ) {
        *error = ERROR_INVALID_DATA;
        return NULL;
    }
    wchar_t* text = malloc(size + sizeof(wchar_t));
    if (!text) {
        *error = ERROR_OUTOFMEMORY;
        return NULL;
    }
    if (size > 0) {
        status = RegQueryValueExW(key, L"Path", NULL, type, (BYTE*)text, &size);
        if (status != ERROR_SUCCESS) {
            free(text);
            *error = status;
            return NULL;
        }
    }
    *length = size / sizeof(wchar_t);
    text[*length] = L'\0';
    *length = wcslen(text);
    return text;
}

/* The new value for add; NULL with *unchanged set when FOLDER is there. */
static wchar_t* with_folder(const wchar_t* path, size_t length, const wchar_t* folder, size_t folderLength,
                            int* unchanged)
{
    for (size_t start = 0; start <= length;) {
        size_t end = start;
        while (end < length && path[end] != L';')
            ++end;
        if (names_folder(path + start, end - start, folder, folderLength)) {
            *unchanged = 1;
            return NULL;
        }
        start = end + 1;
    }
    size_t separator = length > 0 && path[length - 1] != L';' ? 1 : 0;
    wchar_t* result = malloc((length + separator + folderLength + 1) * sizeof(wchar_t));
    if (!result)
        return NULL;
    wmemcpy(result, path, length);
    if (separator)
        result[length] = L';';
    wmemcpy(result + length + separator, folder, folderLength);
    result[length + separator + folderLength] = L'\0';
    return result;
}

/* The new value for remove; NULL with *unchanged set when FOLDER is not there. */
static wchar_t* without_folder(const wchar_t* path, size_t length, const wchar_t* folder, size_t folderLength,
                               int* unchanged)
{
    wchar_t* result = malloc((length + 1) * sizeof(wchar_t));
    if (!result)
        return NULL;
    size_t kept = 0, entries = 0, removed = 0;
    for (size_t start = 0; start <= length;) {
        size_t end = start;
        while (end < length && path[end] != L';')
            ++end;
        if (names_folder(path + start, end - start, folder, folderLength)) {
            ++removed;
        } else {
            if (entries++ > 0)
                result[kept++] = L';';
            wmemcpy(result + kept, path + start, end - start);
            kept += end - start;
        }
        start = end + 1;
    }
    result[kept] = L'\0';
    if (removed == 0) {
        free(result);
        *unchanged = 1;
        return NULL;
    }
    return result;
}

static int wide_main(int argc, wchar_t** argv)
{
    if (!argv)
        return (int)HRESULT_FROM_WIN32(GetLastError());
    if (argc != 3 && argc != 4)
        return (int)E_INVALIDARG;
    int adding = wcscmp(argv[1], L"add") == 0;
    if (!adding && wcscmp(argv[1], L"remove") != 0)
        return (int)E_INVALIDARG;
    const wchar_t* folder = argv[2];
    size_t folderLength = without_closing_backslashes(folder, wcslen(folder));
    if (folderLength == 0 || wmemchr(folder, L';', folderLength))
        return (int)E_INVALIDARG;

    HKEY root = argc == 4 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    const wchar_t* subkey = argc == 4 ? argv[3] : MachineEnvironment;
    HKEY key;
    LSTATUS status = RegCreateKeyExW(root, subkey, 0, NULL, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, NULL, &key, NULL);
    if (status != ERROR_SUCCESS)
        return (int)HRESULT_FROM_WIN32(status);

    DWORD type;
    size_t length = 0;
    wchar_t* path = read_path(key, &type, &length, &status);
    if (!path) {
        RegCloseKey(key);
        return (int)HRESULT_FROM_WIN32(status);
    }
    int unchanged = 0;
    wchar_t* changed = adding ? with_folder(path, length, folder, folderLength, &unchanged)
                              : without_folder(path, length, folder, folderLength, &unchanged);
    free(path);
    if (!changed) {
        RegCloseKey(key);
        return unchanged ? 0 : (int)E_OUTOFMEMORY;
    }
    status = RegSetValueExW(key, L"Path", 0, type, (const BYTE*)changed,
                            (DWORD)((wcslen(changed) + 1) * sizeof(wchar_t)));
    free(changed);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return (int)HRESULT_FROM_WIN32(status);
    /* Programs started from now on by Explorer see the new PATH. */
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, (LPARAM)L"Environment", SMTO_ABORTIFHUNG, 5000,
                        NULL);
    return 0;
}
