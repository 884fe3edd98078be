// The option words of the modes beyond the default decode: the formats of
// the core's table, -all and -why, --color (also --colour), --help and
// --version.
#include "mode_options.h"

#include "prefix_options.h"

#include <array>
#include <string_view>

namespace {

template <typename Value>
struct Word {
    std::string_view word;
    Value value;
};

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

} // namespace

// Each may be given once; the formats exclude one another.
Taken take_mode_option(std::string_view argument, ConsoleOptions& options)
{
    if (is_long_option(argument, "help")) {
        options.help = true;
        return Taken::Yes;
    }
    if (is_long_option(argument, "version")) {
        options.version = true;
        return Taken::Yes;
    }
    if (const Taken live = take_live_option(argument, options.live); live != Taken::No)
        return live;
    std::string_view value;
    if (long_option_value(argument, "color", value) || long_option_value(argument, "colour", value)) {
        for (const Word<ColorChoice>& c : ColorWords)
            if (value == c.word) {
                options.color = c.value;
                return Taken::Yes;
            }
        return refuse(options, "%s: the colour is auto, never or always", argument.data());
    }
    for (const Word<bool ConsoleOptions::*>& f : FlagWords)
        if (is_word(argument, f.word)) {
            if (options.*f.value)
                return refuse(options, "%s is given twice", argument.data());
            options.*f.value = true;
            return Taken::Yes;
        }
    for (const ReportFormatRow& f : ReportFormats)
        if (f.format != ReportFormat::Text && is_word(argument, f.name)) {
            if (options.format != ReportFormat::Text)
                return refuse(options, "%s: one format at most (-json, -csv or -calls)", argument.data());
            options.format = f.format;
            return Taken::Yes;
        }
    return Taken::No;
}
