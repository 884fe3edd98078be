// The modes beyond the default decode (-all, -json, -csv, -calls, several
// files, compressed logs, --help and --version), where the build has room
// for them. Each kind of build has its own source file for this.
#pragma once

#include <cstdint>
#include <string_view>

struct ConsoleOptions;
enum class Taken;

// Runs the whole command line in those modes; returns the exit status.
using ReportRun = int (*)(const ConsoleOptions& options);
// Takes an argument that is one of their option words.
using TakeModeOption = Taken (*)(std::string_view argument, ConsoleOptions& options);
// Says on standard error how many more reports the log file holds than the
// default decode showed (found).
using HintMoreReports = void (*)(const char* name, std::uint64_t found);

struct ReportModes {
    ReportRun run;          // nullptr: the build has none of them
    TakeModeOption take;    // nullptr likewise
    HintMoreReports hint;   // nullptr likewise
};

// Without the modes their option words are file names like any other
// argument.
ReportModes report_modes();
