// Expected reports from the decoder's own banner and literal rows.
#include "expected_report.h"

#include "banner.h"

#include <windows.h>

std::string expected_report(std::string_view prefix, const ReportRows& rows)
{
    std::string report;
    auto add = [&](std::string_view line) {
        report += prefix;
        report += line;
        report += "\r\n";
    };
    for (std::string_view line : banner_lines())
        add(line);
    for (std::string_view line : rows)
        add(line);
    return report;
}

std::wstring widen(std::string_view text)
{
    // A byte yields at most one unit in the ANSI code page, so the byte count is room enough. The
    // call returns 0 for empty text, and the result is then empty as well.
    std::wstring wide(text.size(), L'\0');
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                          static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(units));
    return wide;
}

std::string narrow(const wchar_t* text, std::size_t length)
{
    // Two bytes per unit suffice for single-byte and double-byte code pages. A failed conversion
    // returns 0 and leaves an empty string.
    std::string result(length * 2, '\0');
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), result.data(),
                                          static_cast<int>(result.size()), nullptr, nullptr);
    result.resize(static_cast<std::size_t>(bytes));
    return result;
}

// The returned views point into text, which must outlive them. A last piece without LF is left
// out: "a\nb" gives only "a".
ReportRows lines_of(std::string_view text)
{
    ReportRows lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
