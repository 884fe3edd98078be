// The console program's command line.
#pragma once

#include "live_options.h"
#include "report_formats.h"

#include <span>
#include <string_view>

enum class ColorChoice { Auto, Never, Always };

struct ConsoleOptions {
    const char* prefixText = nullptr;      // nullptr: no prefix
    std::span<char*> files;                // the file names in their order; none: standard input
    bool allReports = false;               // -all: every report of the input
    bool why = false;                      // -why: each report's findings
    ReportFormat format = ReportFormat::Text;
    bool help = false;                     // --help
    bool version = false;                  // --version
    ColorChoice color = ColorChoice::Auto; // --color=auto|never|always
    bool accepted = true;                  // false: rejected, or help asked by a short form
    LiveOptions live;                      // --follow, --port and the port's settings

    // The modes beyond the default decode, which take several files and keep
    // standard output for reports alone.
    bool report_mode() const { return allReports || format != ReportFormat::Text || live.wanted(); }
    const char* input_file() const { return files.empty() ? nullptr : files[0]; }
};

// Examines the arguments after the program name; the file names are gathered
// at the front of args. Returns options.accepted: false when the command line
// is rejected or asks for help by a short form (-h, /?). The options are
// still those of the whole command line, so that the caller knows the mode.
bool parse_console_options(int count, char** args, ConsoleOptions& options);

// How an argument was taken by the options of the modes.
enum class Taken { No, Yes, Rejected };
