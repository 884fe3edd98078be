// Responses sent to the server in the tests, and the reports expected back,
// built line by line: banner, rows, each line with the prefix and CR LF.
#pragma once

#include "worked_example.h"

#include <string>
#include <string_view>
#include <vector>

using ReportRows = std::vector<std::string_view>;

// The lines of a text whose every line ends in LF.
ReportRows lines_of(std::string_view text);

// The modem's answer of the worked example, as a terminal log shows it.
inline const std::string CompleteResponse = "ATI11\r\n" + std::string(WorkedExampleAnswerCrLf);

// The same answer with a log program's time stamps, the pairs on two lines.
inline constexpr std::string_view StampedResponse =
    "20.11.2002 22:29:13.95 - Recv: ATI11\r\n"
    "20.11.2002 22:29:14.00 - Recv: DIAG <2A4D3263 0=10 1=0 2=0 3=0 10=14 11=0C>\r\n"
    "20.11.2002 22:29:14.01 - Recv: DIAG <2A4D3263 20=C 21=4 40=1 44=1 60=3E 99=1>\r\n"
    "20.11.2002 22:29:14.02 - Recv: OK\r\n";

// The report lines of both responses, after the banner.
inline const ReportRows CompleteRows = lines_of(WorkedExampleRows);

inline const ReportRows NoMarkerRows = {"no statistics data available!"};

// Banner and rows, every line as prefix + text + CR LF.
std::string expected_report(std::string_view prefix, const ReportRows& rows);
std::wstring widen(std::string_view text);
std::string narrow(const wchar_t* text, std::size_t length);
