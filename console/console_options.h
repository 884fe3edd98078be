// The console program's command line.
#pragma once

struct ConsoleOptions {
    const char* prefixText = nullptr;   // nullptr: no prefix
    const char* inputFile = nullptr;    // nullptr: standard input
    bool allReports = false;            // -all: every report of the input
    bool json = false;                  // -json: JSON Lines in place of the text report
    bool why = false;                   // -why: each report's findings
};

// Examines the arguments after the program name. Returns false when the
// command line is rejected or asks for help.
bool parse_console_options(int count, char* const* args, ConsoleOptions& options);
