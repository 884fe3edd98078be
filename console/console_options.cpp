// The console program's command line: the shared prefix options and help
// requests, and one file name.
#include "console_options.h"

#include "prefix_options.h"
#include "report_modes.h"

bool parse_console_options(int count, char* const* args, ConsoleOptions& options)
{
    options = {};
    const std::span<const char* const> arguments(args, static_cast<std::size_t>(count));
    const ReportModes modes = report_modes();
    PrefixChoice prefix;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        switch (scan_prefix_option(arguments, i, prefix)) {
        case OptionScan::Rejected:
            return false;
        case OptionScan::Accepted:
            break;
        case OptionScan::NotPrefixOption:
            if (modes.allReports && is_option_word(arguments[i], "all")) {
                if (options.allReports)
                    return false;
                options.allReports = true;
                break;
            }
            if (modes.json && is_option_word(arguments[i], "json")) {
                if (options.json)
                    return false;
                options.json = true;
                break;
            }
            if (modes.textFindings && is_option_word(arguments[i], "why")) {
                if (options.why)
                    return false;
                options.why = true;
                break;
            }
            if (options.inputFile)
                return false;
            options.inputFile = arguments[i];
            break;
        }
    }
    options.prefixText = prefix.text;
    return true;
}
