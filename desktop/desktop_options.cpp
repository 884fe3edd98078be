// Command-line splitting and option scanning of the desktop program.
#include "desktop_options.h"

#include <cstring>
#include <string_view>

namespace {

bool is_separator(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }

bool same_word(const char* word, const char* expected) { return _stricmp(word, expected) == 0; }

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
    bool prefixMade = false;
    bool viewerMade = false;
    auto choose_prefix = [&](const char* choice) {
        if (prefixMade)
            return false;
        prefixMade = true;
        prefixChoice = choice;
        return true;
    };
    auto choose_viewer = [&](bool on) {
        if (viewerMade)
            return false;
        viewerMade = true;
        clipboardViewer = on;
        return true;
    };
    auto name_file = [&](const char* name) {
        if (fileName)
            return false;
        fileName = name;
        return true;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char* argument = arguments[i].c_str();
        bool accepted;
        if (argument[0] == '+') {
            accepted = choose_prefix(argument + 1);
        } else if (argument[0] == '?') {
            accepted = false;
        } else if (argument[0] == '-' || argument[0] == '/') {
            const char* word = argument + 1;
            if (word[0] == 'h' || word[0] == 'H' || word[0] == '?')
                accepted = false;
            else if (same_word(word, "prefix"))
                accepted = i + 1 < arguments.size() && choose_prefix(arguments[++i].c_str());
            else if (same_word(word, "noprefix"))
                accepted = choose_prefix(nullptr);
            else if (same_word(word, "clipview"))
                accepted = choose_viewer(true);
            else if (same_word(word, "noclipview"))
                accepted = choose_viewer(false);
            else
                accepted = name_file(argument);
        } else {
            accepted = name_file(argument);
        }
        if (!accepted)
            return false;
    }
    return true;
}
