// Starting a test's helper process with no standard handles at all.
#pragma once

#include <windows.h>

#include <string>

// Starts commandLine with its standard input, output and error on nothing:
// Wine otherwise hands the child this process's Unix stdout, and a reader of
// that pipe would wait for the child as well. False when it did not start;
// the caller closes both handles of created.
bool start_detached(const std::string& commandLine, PROCESS_INFORMATION& created);
