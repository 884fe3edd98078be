// The console program's command line: the shared prefix options and help
// requests, the mode words where the build has the modes, and file names.
#include "console_options.h"

#include "prefix_options.h"
#include "report_modes.h"

// One pass tries each argument as "--", "-", a name after "--", a prefix option, a mode option and
// last a file name. A rejection does not end the loop, so later options are still recorded.
bool parse_console_options(int count, char** args, ConsoleOptions& options)
{
    options = {};
    const std::span<const char* const> arguments(args, static_cast<std::size_t>(count));
    const ReportModes modes = report_modes();
    PrefixChoice prefix;
    bool accepted = true;
    bool optionsEnded = false;
    bool standardInput = false;
    std::size_t files = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Only the first "--" ends the options; a second one is a file name. "-" is tested before
        // optionsEnded, so it means standard input even after "--".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == StandardInputName) {
            if (standardInput) {
                refuse(options, "standard input (%s) may be named once", args[i]);
                accepted = false;
            }
            standardInput = true;
            args[files++] = args[i];
            continue;
        }
        if (optionsEnded) {
            args[files++] = args[i];
            continue;
        }
        switch (scan_prefix_option(arguments, i, prefix)) {
        case OptionScan::Rejected:
            // A help request is rejected without a reason, which lets the caller tell it from an
            // error. Otherwise prefix.made separates a second prefix from one lacking its text.
            if (!is_help_request(argument))
                refuse(options, prefix.made ? "%s: a prefix is already given; one at most" : "%s needs a text after it",
                       args[i]);
            accepted = false;
            break;
        case OptionScan::Accepted:
            break;
        case OptionScan::NotPrefixOption:
            // Without a take function the argument counts as a file name.
            switch (modes.take ? modes.take(arguments[i], options) : Taken::No) {
            case Taken::Rejected:
                accepted = false;
                break;
            case Taken::Yes:
                break;
            case Taken::No:
                args[files++] = args[i];   // never ahead of i
                break;
            }
            break;
        }
    }
    options.files = {args, files};
    options.prefixText = prefix.text;
    // The default decode reads one input.
    if (accepted && files > 1 && !options.report_mode()) {
        // Two files with -why get a message; two files alone are rejected with refusal still
        // nullptr.
        if (options.why)
            refuse(options, "-why takes one file in the default mode: add -all", "");
        accepted = false;
    }
    options.accepted = accepted;
    return options.accepted;
}
