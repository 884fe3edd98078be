// The console program's command line.
#pragma once

#include "call_choice.h"
#include "live_options.h"
#include "report_formats.h"

#include <span>
#include <string_view>

enum class ColorChoice { Auto, Never, Always };

// The name of standard input among the file names.
inline constexpr std::string_view StandardInputName = "-";

struct ConsoleOptions {
    const char* prefixText = nullptr;      // nullptr: no prefix
    std::span<char*> files;                // the file names in their order; none: standard input
    bool allReports = false;               // -all: every report of the input
    bool why = false;                      // -why: each report's findings
    ReportFormat format = ReportFormat::Text;
    ReportFormat summaryForm = ReportFormat::Text;   // -summary with -csv or -json
    CallChoice calls;                      // the filter, --sort, --by, --line, --year
    bool callOptions = false;              // any of those was given
    bool byGiven = false;                  // --by
    bool help = false;                     // --help
    bool version = false;                  // --version
    ColorChoice color = ColorChoice::Auto; // --color=auto|never|always
    bool accepted = true;                  // false: rejected, or help asked by a short form
    LiveOptions live;                      // --follow, --port and the port's settings
    // Why the command line was rejected: a format with one %s, the argument
    // concerned; nullptr when it was not, or when it asked for help.
    const char* refusal = nullptr;
    const char* refused = "";

    // The modes beyond the default decode, which take several files and keep
    // standard output for reports alone.
    bool report_mode() const { return allReports || format != ReportFormat::Text || callOptions || live.wanted(); }
    // The one file of the default decode; nullptr: standard input.
    const char* input_file() const
    {
        return files.empty() || files[0] == StandardInputName ? nullptr : files[0];
    }
};

// Examines the arguments after the program name; the file names are gathered
// at the front of args. "--" ends the options: every argument after it is a
// file name. "-" names standard input, once. Returns options.accepted: false when the command line
// is rejected or asks for help by a short form (-h, /?). The options are
// still those of the whole command line, so that the caller knows the mode.
bool parse_console_options(int count, char** args, ConsoleOptions& options);

// How an argument was taken by the options of the modes.
enum class Taken { No, Yes, Rejected };

// Rejects the command line for the reason given (see ConsoleOptions::refusal);
// the first reason found is the one said.
inline Taken refuse(ConsoleOptions& options, const char* reason, const char* argument)
{
    if (!options.refusal) {
        options.refusal = reason;
        options.refused = argument;
    }
    return Taken::Rejected;
}
