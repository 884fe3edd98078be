// The desktop program's command line: splitting the tail into arguments and
// reading the options from them.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* DesktopUsage =
    "Usage: #qdw [+prefix | -prefix string | -noprefix] [-clipview | -noclipview] [file]";

// The usual Windows splitting rules, with blank, tab, LF, VT, FF and CR as
// separators. The tail holds no program name.
std::vector<std::string> split_command_line(const char* text);

// prefixChoice and fileName start as nullptr (none) and point into arguments
// when set; clipboardViewer holds the settings value and only a viewer option
// changes it. Returns false for a usage error or a help request.
bool parse_desktop_options(const std::vector<std::string>& arguments, const char*& prefixChoice,
                           const char*& fileName, bool& clipboardViewer);
// The same, and -all, which turns everyReport on (it holds the settings
// value before). The usage line keeps its words; the guide tells of -all.
bool parse_desktop_options(const std::vector<std::string>& arguments, const char*& prefixChoice,
                           const char*& fileName, bool& clipboardViewer, bool& everyReport);
