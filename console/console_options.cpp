// Option words are compared with the whole rest of the argument, ASCII letters
// regardless of case, so "-PreFix" is the prefix option and "-pre" a file name.
#include "console_options.h"

#include "command_line.h"

#include <string_view>

namespace {

bool equals_ignoring_ascii_case(std::string_view text, std::string_view word)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != word[i])
            return false;
    return true;
}

bool is_switch_char(char c) { return SwitchCharacters.find(c) != SwitchCharacters.npos; }

} // namespace

bool parse_console_options(int count, char* const* args, ConsoleOptions& options)
{
    options = {};
    bool prefixGiven = false;
    for (int i = 0; i < count; ++i) {
        const std::string_view arg = args[i];
        const std::string_view word = arg.empty() ? arg : arg.substr(1);

        if (arg.starts_with('+')) {
            if (prefixGiven)
                return false;
            prefixGiven = true;
            options.prefixText = args[i] + 1;
        } else if (!arg.empty() && is_switch_char(arg[0]) && arg.size() > 1 &&
                   (arg[1] == 'h' || arg[1] == 'H' || arg[1] == '?')) {
            return false;
        } else if (!arg.empty() && is_switch_char(arg[0]) && equals_ignoring_ascii_case(word, "prefix")) {
            if (prefixGiven || i + 1 == count)
                return false;
            prefixGiven = true;
            options.prefixText = args[++i];
        } else if (!arg.empty() && is_switch_char(arg[0]) && equals_ignoring_ascii_case(word, "noprefix")) {
            if (prefixGiven)
                return false;
            prefixGiven = true;
            options.prefixText = nullptr;
        } else if (arg.starts_with('?')) {
            return false;
        } else {
            if (options.inputFile)
                return false;
            options.inputFile = args[i];
        }
    }
    return true;
}
