// The console program's command line: the shared prefix options and help
// requests, the mode words where the build has the modes, and file names.
#include "console_options.h"

#include "prefix_options.h"
#include "report_modes.h"

#include <array>
#include <string_view>

namespace {

template <typename Value>
struct Word {
    std::string_view word;
    Value value;
};

constexpr std::array<Word<ReportFormat>, 3> FormatWords = {{
    {"json", ReportFormat::Json},
    {"csv", ReportFormat::Csv},
    {"calls", ReportFormat::Calls},
}};

// Each row names the member its word sets, so one loop serves all flags and a new flag needs only
// a row here and a field.
constexpr std::array<Word<bool ConsoleOptions::*>, 2> FlagWords = {{
    {"all", &ConsoleOptions::allReports},
    {"why", &ConsoleOptions::why},
}};

constexpr std::array<Word<ColorChoice>, 3> ColorWords = {{
    {"auto", ColorChoice::Auto},
    {"never", ColorChoice::Never},
    {"always", ColorChoice::Always},
}};

bool is_word(std::string_view argument, std::string_view word)
{
    return is_option_word(argument, word) || is_long_option(argument, word);
}

// No leaves the argument to be taken as a file name; Rejected means it was recognised but cannot
// be accepted.
enum class Taken { No, Yes, Rejected };

// The options of the modes beyond the default decode. Each may be given once;
// the formats exclude one another.
Taken take_mode_option(std::string_view argument, ConsoleOptions& options, bool& formatGiven)
{
    if (is_long_option(argument, "help")) {
        options.help = true;
        return Taken::Yes;
    }
    if (is_long_option(argument, "version")) {
        options.version = true;
        return Taken::Yes;
    }
    std::string_view value;
    // A later color replaces an earlier one: never, then always, gives Always. An unknown value
    // rejects the command line instead of becoming a file name.
    if (long_option_value(argument, "color", value)) {
        for (const Word<ColorChoice>& c : ColorWords)
            if (value == c.word) {
                options.color = c.value;
                return Taken::Yes;
            }
        return Taken::Rejected;
    }
    for (const Word<bool ConsoleOptions::*>& f : FlagWords)
        if (is_word(argument, f.word)) {
            // The field doubles as the record that the word was given, which works because parsing
            // starts with all flags false.
            if (options.*f.value)
                return Taken::Rejected;
            options.*f.value = true;
            return Taken::Yes;
        }
    for (const Word<ReportFormat>& f : FormatWords)
        if (is_word(argument, f.word)) {
            // One marker serves all formats, so json twice is refused just as json with csv is.
            if (formatGiven)
                return Taken::Rejected;
            formatGiven = true;
            options.format = f.value;
            return Taken::Yes;
        }
    return Taken::No;
}

} // namespace

bool parse_console_options(int count, char** args, ConsoleOptions& options)
{
    options = {};
    const std::span<const char* const> arguments(args, static_cast<std::size_t>(count));
    // In a build without the modes, take_mode_option is never called, and words such as -json end
    // up among the files.
    const bool modes = report_modes().run != nullptr;
    PrefixChoice prefix;
    bool accepted = true;
    bool formatGiven = false;
    std::size_t files = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        switch (scan_prefix_option(arguments, i, prefix)) {
        case OptionScan::Rejected:
            // This leaves the switch, not the loop: later arguments are still examined and can set
            // the mode.
            accepted = false;
            break;
        case OptionScan::Accepted:
            break;
        case OptionScan::NotPrefixOption:
            switch (modes ? take_mode_option(arguments[i], options, formatGiven) : Taken::No) {
            case Taken::Rejected:
                accepted = false;
                break;
            case Taken::Yes:
                break;
            case Taken::No:
                // Files move to the front of the same array that is being read. With -json a.log
                // -all b.log, index 1 goes to slot 0 and index 3 to slot 1; an argument not yet
                // examined is never overwritten.
                args[files++] = args[i];   // never ahead of i
                break;
            }
            break;
        }
    }
    // A view into the caller's array, which must live as long as options is used.
    options.files = {args, files};
    options.prefixText = prefix.text;
    // The default decode reads one input.
    options.accepted = accepted && (files <= 1 || options.report_mode());
    // Two files with only -why are refused, as why does not make report_mode() true; with -all or
    // a format they pass.
    return options.accepted;
}
