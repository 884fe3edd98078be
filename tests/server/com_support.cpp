// Helpers for the tests of #qdw.exe as a COM server.
#include "com_support.h"

#include "detached_process.h"
#include "module_file.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>

std::string own_folder() { return std::string(folder_of(module_path(nullptr))); }

std::string server_path() { return own_folder() + "#qdw.exe"; }

ProgramRun run_server_program(const std::string& program, const std::string& switches)
{
    // The quotes keep a program path with spaces in one piece.
    return run_program("\"" + program + "\" " + switches);
}

bool fresh_registration(const std::string& program)
{
    // Removing first makes the second run register from a clean state. Both runs take place before
    // either result is looked at, so a failed removal still leaves an attempt at registration
    // behind.
    const ProgramRun removed = run_server_program(program, "/UnregServer");
    const ProgramRun added = run_server_program(program, "/RegServer");
    return removed.ended && removed.exitCode == 0 && removed.box.text == "Server Unregistered" && added.ended &&
           added.exitCode == 0 && added.box.text == "Server Registration Done";
}

ServerProcess start_server(const std::string& program)
{
    PROCESS_INFORMATION created;
    if (!start_detached("\"" + program + "\" -Embedding", created))
        return {};
    // The thread handle has no further use. The process handle goes to the caller, who waits on it
    // and closes it.
    CloseHandle(created.hThread);
    // Its class object is registered before it first waits for a message.
    WaitForInputIdle(created.hProcess, 20000);
    return {created.hProcess, created.dwProcessId};
}

SIZE_T private_bytes(HANDLE process)
{
    // The committed private memory; Wine fills only the basic counters.
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        std::printf("GetProcessMemoryInfo failed: %lu\n", GetLastError());
        return 0;
    }
    return counters.PagefileUsage;
}

SIZE_T settled_private_bytes(HANDLE process)
{
    const ULONGLONG deadline = GetTickCount64() + 2000;
    SIZE_T last = private_bytes(process);
    int unchanged = 0;
    // Five equal readings in a row, 50 ms apart, make the quarter second of rest, and one
    // differing reading starts the count again. When the deadline comes first, the latest reading
    // is returned although it may still be moving.
    while (unchanged < 5 && GetTickCount64() < deadline) {
        Sleep(50);
        const SIZE_T now = private_bytes(process);
        unchanged = now == last ? unchanged + 1 : 0;
        last = now;
    }
    return last;
}

namespace {

void collect(HKEY parent, const std::string& path, std::vector<std::string>& lines)
{
    HKEY key = nullptr;
    // A key that cannot be opened adds no line, so the tree of an absent path is an empty list.
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    lines.push_back(path);
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        char data[1024];
        // One byte is held back for the zero written below, because registry string data may be
        // stored without its terminator.
        DWORD dataLength = sizeof data - 1;
        DWORD type = 0;
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                          &dataLength) != ERROR_SUCCESS)
            break;
        data[dataLength] = '\0';
        // Only REG_SZ data is shown as text. Other types show their number, so a REG_DWORD value
        // appears as "<type 4>".
        const std::string shown = type == REG_SZ ? std::string(data) : "<type " + std::to_string(type) + ">";
        lines.push_back(path + "\t" + (nameLength ? std::string(name) : "@") + "=" + shown);
    }
    // The child names are gathered first so that this key can be closed before the recursion; only
    // one key is then open at a time, however deep the tree is.
    std::vector<std::string> children;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.emplace_back(name);
    }
    RegCloseKey(key);
    for (const std::string& child : children)
        collect(parent, path + "\\" + child, lines);
}

} // namespace

std::vector<std::string> registry_tree(const std::string& path)
{
    std::vector<std::string> lines;
    collect(HKEY_CLASSES_ROOT, path, lines);
    // Sorting makes two trees comparable whatever order the registry enumerates them in.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::string copy_program(const std::string& program, const std::string& folder)
{
    // The result is not checked because the folder may exist already; if it is really missing, the
    // copy below fails and an empty path is returned.
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string copy = folder + "\\#qdw.exe";
    if (!CopyFileA(program.c_str(), copy.c_str(), FALSE))
        return {};
    return copy;
}

CapturedRun run_captured(const std::string& commandLine, DWORD timeoutMilliseconds)
{
    CapturedRun run;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return run;
    // The pipe was created with both ends inheritable, but the child needs just the writing one.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION created{};
    // CreateProcessA takes a writable buffer, so it gets a copy of the command line.
    std::string line = commandLine;
    const BOOL started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &created);
    // While this process kept its own writing end open, the read loop below would not see the end
    // of the pipe even after the child had exited.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return run;
    }
    char chunk[4096];
    DWORD got = 0;
    // The output is drained before the wait, since a child that fills the pipe blocks until
    // someone reads from it.
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0)
        run.output.append(chunk, got);
    CloseHandle(readEnd);
    // exitCode counts only when ok is true: for a process still running, GetExitCodeProcess gives
    // STILL_ACTIVE (259).
    run.ok = WaitForSingleObject(created.hProcess, timeoutMilliseconds) == WAIT_OBJECT_0;
    GetExitCodeProcess(created.hProcess, &run.exitCode);
    CloseHandle(created.hThread);
    CloseHandle(created.hProcess);
    return run;
}
