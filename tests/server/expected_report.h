// Responses sent to the server in the tests, and the reports expected back,
// built line by line: banner, rows, each line with the prefix and CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using ReportRows = std::vector<std::string_view>;

// The modem's answer of the worked example, as a terminal log shows it.
inline constexpr std::string_view CompleteResponse =
    "ATI11\r\n"
    "DIAG <2A4D3263 0=10 1=0 2=0 3=0 10=14 11=0C 20=C 21=4 40=1 44=1 60=3E 99=1>\r\n"
    "OK\r\n";

// The same answer with a log program's time stamps, the pairs on two lines.
inline constexpr std::string_view StampedResponse =
    "20.11.2002 22:29:13.95 - Recv: ATI11\r\n"
    "20.11.2002 22:29:14.00 - Recv: DIAG <2A4D3263 0=10 1=0 2=0 3=0 10=14 11=0C>\r\n"
    "20.11.2002 22:29:14.01 - Recv: DIAG <2A4D3263 20=C 21=4 40=1 44=1 60=3E 99=1>\r\n"
    "20.11.2002 22:29:14.02 - Recv: OK\r\n";

// The report lines of both responses, after the banner.
inline const ReportRows CompleteRows = {
    "Diag Command Specification rev.: 1.0",
    "Call Setup Result code         : No previous call",
    "Multi-media mode               : Data Only",
    "DTE-DCE interface mode         : Async data",
    "TX/RX signal power level, -dBm : 12/20",
    "TX/RX Negotiation              : V.34 / V.23 Constant Carrier (1200/75)",
    "Protocol/Compression           : V.42 LAPM/V.42bis",
    "Termination Cause              : No Modulationin Common",
    "Manufacturer key               : 1",
};

inline const ReportRows NoMarkerRows = {"no statistics data available!"};

// Banner and rows, every line as prefix + text + CR LF.
std::string expected_report(std::string_view prefix, const ReportRows& rows);
std::wstring widen(std::string_view text);
std::string narrow(const wchar_t* text, std::size_t length);
