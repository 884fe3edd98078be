// Command-line splitting and option scanning of the desktop program.
#include "desktop_options.h"

#include "prefix_options.h"

#include <cstring>
#include <string_view>

namespace {

// Turns the raw command tail into argument strings and then scans these for options, with anything
// unrecognised taken as the file name. The scan hands out pointers into the argument strings, so
// the vector has to live, unchanged, as long as the results are used. The closing zero is kept
// apart from the separators because strchr would find it in its list too.
bool is_separator(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }

} // namespace

std::vector<std::string> split_command_line(const char* text)
{
    std::vector<std::string> arguments;
    const char* p = text ? text : "";
    for (;;) {
        while (is_separator(*p))
            ++p;
        if (*p == '\0')
            return arguments;
        std::string argument;
        // Quotes switch this on and off within an argument without ending it: a"b c"d gives "ab
        // cd" as one argument, and a lone pair of quotes gives an empty one.
        bool quoting = false;
        while (*p != '\0' && (quoting || !is_separator(*p))) {
            std::size_t backslashes = 0;
            while (p[backslashes] == '\\')
                ++backslashes;
            if (p[backslashes] != '"') {
                // Backslashes not before a quote are plain characters.
                argument.append(backslashes ? backslashes : 1, backslashes ? '\\' : *p);
                p += backslashes ? backslashes : 1;
                continue;
            }
            argument.append(backslashes / 2, '\\');
            p += backslashes + 1;
            if (backslashes % 2 == 1) {
                argument += '"';
                continue;
            }
            // A doubled quote inside quotes gives one quote and also ends the quoting: "a""b c"
            // splits into a"b and c.
            if (quoting && *p == '"') {
                argument += '"';
                ++p;
            }
            quoting = !quoting;
        }
        arguments.push_back(std::move(argument));
    }
}

bool parse_desktop_options(const std::vector<std::string>& arguments, const char*& prefixChoice,
                           const char*& fileName, bool& clipboardViewer)
{
    // -all is accepted here too, but its value ends with this call.
    bool everyReport = false;
    return parse_desktop_options(arguments, prefixChoice, fileName, clipboardViewer, everyReport);
}

bool parse_desktop_options(const std::vector<std::string>& arguments, const char*& prefixChoice,
                           const char*& fileName, bool& clipboardViewer, bool& everyReport)
{
    bool everyReportMade = false;
    std::vector<const char*> texts;
    for (const std::string& argument : arguments)
        texts.push_back(argument.c_str());
    PrefixChoice prefix;
    bool viewerMade = false;
    // Only one viewer option may be given; a second fails even when it repeats the first.
    auto choose_viewer = [&](bool on) {
        if (viewerMade)
            return false;
        viewerMade = true;
        clipboardViewer = on;
        return true;
    };

    // Stops at the first word it cannot accept, such as a second file name or a repeated -all;
    // results set by earlier words stay set.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        bool accepted = true;
        switch (scan_prefix_option(texts, i, prefix)) {
        case OptionScan::Rejected:
            return false;
        case OptionScan::Accepted:
            prefixChoice = prefix.text;
            break;
        case OptionScan::NotPrefixOption:
            if (is_option_word(texts[i], "clipview"))
                accepted = choose_viewer(true);
            else if (is_option_word(texts[i], "noclipview"))
                accepted = choose_viewer(false);
            else if (is_option_word(texts[i], "all"))
                accepted = !everyReportMade && (everyReportMade = everyReport = true);
            else if (fileName)
                accepted = false;
            else
                fileName = texts[i];
            break;
        }
        if (!accepted)
            return false;
    }
    return true;
}
