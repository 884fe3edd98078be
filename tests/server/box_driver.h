// Runs a Windows program that may show a message box and answers the box as
// a user would, so that registration can be tested unattended.
#pragma once

#include <windows.h>

#include <string>

struct BoxSeen {
    bool shown = false;
    std::string caption;
    std::string text;
    bool errorIcon = false;   // the box carries the system's error icon
    bool anyIcon = false;
};

struct ProgramRun {
    bool started = false;
    bool ended = false;        // within the deadline
    DWORD exitCode = 0;
    BoxSeen box;
    bool otherWindow = false;  // a top-level window that is no message box (closed by the driver)
};

// Starts commandLine (stdio on nothing), clicks OK on the first message box
// of that process, closes any other top-level window it opens, and waits
// for its end.
ProgramRun run_program(const std::string& commandLine, DWORD timeoutMilliseconds = 30000);

// Looks for a message box of process id (0: this process) and answers it;
// true when one was found within the deadline.
bool answer_box(DWORD processId, DWORD timeoutMilliseconds, BoxSeen& seen);
