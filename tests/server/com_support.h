// What the tests of #qdw.exe against COM clients share: the program's path,
// clean registration, a server started apart from any client, the registry
// content of the server.
#pragma once

#include "box_driver.h"
#include "bstr.h"

#include <windows.h>

#include <string>
#include <vector>

// #qdw.exe beside this test program.
std::string server_path();
std::string own_folder();

// Runs "<program> <switches>" and answers its box.
ProgramRun run_server_program(const std::string& program, const std::string& switches);

// Unregisters, then registers program; false when a box or exit code differs
// from a clean success.
bool fresh_registration(const std::string& program);

// A server process started with -Embedding and no standard handles, so that
// no client's output pipe is held by it; returns once it waits for calls.
struct ServerProcess {
    HANDLE process = nullptr;
    DWORD id = 0;
};
ServerProcess start_server(const std::string& program);

// Private bytes of a process (0 when unknown).
SIZE_T private_bytes(HANDLE process);
// The same once it has stayed put for a quarter of a second (at most two
// seconds): what clients that just ended leave for a moment is not counted.
SIZE_T settled_private_bytes(HANDLE process);

// Every key below HKEY_CLASSES_ROOT\path with its values, one line each:
// "key" or "key\tname=data" (name @ for the default value), sorted.
std::vector<std::string> registry_tree(const std::string& path);

// Copies program into folder (created), returning the copy's path.
std::string copy_program(const std::string& program, const std::string& folder);

// Runs a console program with its standard output in a pipe; the output,
// or empty with ok false.
struct CapturedRun {
    bool ok = false;
    DWORD exitCode = 0;
    std::string output;
};
CapturedRun run_captured(const std::string& commandLine, DWORD timeoutMilliseconds = 60000);
