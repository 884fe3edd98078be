// The table of logs and the reports that the every-report reading gives of
// them, shared by the tests of the reading and of its threads.
#include "all_report_cases.h"

#include <string>

namespace {

using namespace std::string_literals;

// Joins times copies of text, and gives an empty string for zero; the long marker line and its
// thousands of equal messages are built with it.
std::string repeat(std::string_view text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// Puts a zero byte after each byte, which is correct UTF-16 for ASCII text only: "A" becomes 41
// 00. The byte-order mark FF FE in front says that the low byte comes first. The braces make a
// string of the two characters listed, so the zero is kept and doesn't end the string.
std::string utf16le(std::string_view bytes)
{
    std::string out = "\xFF\xFE";
    for (char c : bytes)
        out += std::string{c, '\0'};
    return out;
}

const std::string ThreeCalls =
    "ATZ\n"
    "OK\n"
    "[2026-12-22 10:00:01] DIAG <2A4D3263 0=10 1=0>\n"
    "[2026-12-22 10:00:01] OK\n"
    "22.12.2026 10:05:00.00 - Recv: DIAG <2A4D3263 60=3C>\n"
    "22.12.2026 10:05:00.02 - Recv: OK\n"
    "10:07:00 RX: DIAG<2A4D3263 0=20>\n"
    "10:07:00 RX: OK\n";
// What ThreeCalls must give, in plain bytes and in UTF-16 alike, so line numbers count text lines
// and not bytes. A header has the report's number, the line of its first record and, after a
// colon, the text before the marker without its outer blanks. The values can be followed from the
// log: 0=10 gives revision 1.0, 0=20 gives 2.0, 1=0 gives "No previous call" and 60=3C gives
// "Carrier Lost".
const std::string ThreeReports =
    "Report 1 at line 3: [2026-12-22 10:00:01]\n"
    "Diag Command Specification rev.: 1.0\n"
    "Call Setup Result code         : No previous call\n"
    "Report 2 at line 5: 22.12.2026 10:05:00.00 - Recv:\n"
    "Termination Cause              : Carrier Lost\n"
    "Report 3 at line 7: 10:07:00 RX:\n"
    "Diag Command Specification rev.: 2.0\n"
    "3 reports found\n";

} // namespace

// The table is built on the first call and copies ThreeCalls and ThreeReports, so that call must
// come after this file's own strings are initialized. In the expected texts, messages about the
// input stand between a report's header and its fields, and the fields follow the report's order,
// not the log's: keys 0, 3, 1 print as 0, 1, 3. "(no OK)" marks an answer that was not closed, and
// the last line counts the reports, with a singular for one.
const std::vector<LogCase>& all_report_cases()
{
    // Split records are easiest to check by their numbers. "34=6" and "720" on the next line join
    // to hexadecimal 6720, which is 26400; left apart, the rate reads 6. "60=3" and "D" give 3D,
    // "Training Failed". But "10=1F" followed by "5=" stays two pairs, 1F being 31, since the rest
    // begins with a key of its own. The log with a zero byte inside needs the s suffix, or its
    // string would end there. In the longest marker line, 3276 messages shown and 6724 left out
    // make up the 10000 bad keys.
    static const std::vector<LogCase> cases = {
    LogCase{"several calls, each with its own stamp form", ThreeCalls, ThreeReports},
    LogCase{"CR LF line ends", "DIAG <2A4D3263 0=10>\r\nOK\r\nDIAG <2A4D3263 1=0>\r\nOK\r\n",
            "Report 1 at line 1\nDiag Command Specification rev.: 1.0\n"
            "Report 2 at line 3\nCall Setup Result code         : No previous call\n2 reports found\n"},
    LogCase{"CR only", "x\rDIAG <2A4D3263 0=10>\rOK\rDIAG <2A4D3263 1=0>\rOK\r",
            "Report 1 at line 2\nDiag Command Specification rev.: 1.0\n"
            "Report 2 at line 4\nCall Setup Result code         : No previous call\n2 reports found\n"},
    LogCase{"UTF-16 with byte-order mark", utf16le(ThreeCalls), ThreeReports},
    LogCase{"marker after XON, NUL and a record header",
            "\x11\0\x13 rec 7 \x01| DIAG <2A4D3263 0=10>\n\0OK\n"s,
            "Report 1 at line 1: rec 7 |\nDiag Command Specification rev.: 1.0\n1 report found\n"},
    LogCase{"blanks before the context are no part of it",
            "   12:00 RX DIAG <2A4D3263 0=10>\n   12:00 RX OK\n  x  DIAG <2A4D3263 1=0>\n",
            "Report 1 at line 1: 12:00 RX\nDiag Command Specification rev.: 1.0\n"
            "Report 2 at line 3 (no OK): x\nCall Setup Result code         : No previous call\n2 reports found\n"},
    LogCase{"OK after a header of the same form, other digits",
            "[9.5] DIAG <2A4D3263 0=10>\n[10.25]   OK\n[10.30] DIAG <2A4D3263 1=0>\n",
            "Report 1 at line 1: [9.5]\nDiag Command Specification rev.: 1.0\n"
            "Report 2 at line 3 (no OK): [10.30]\nCall Setup Result code         : No previous call\n"
            "2 reports found\n"},
    LogCase{"lines with only a header or nothing stay inside the answer",
            "12:00 RX DIAG <2A4D3263 0=10>\n12:00 RX\n\n \t\x11\n22.12.2026 10:05:00.00 - Recv: \n"
            "12:01 RX DIAG <2A4D3263 1=0>\n12:01 RX OK\n",
            "Report 1 at line 1: 12:00 RX\nDiag Command Specification rev.: 1.0\n"
            "Call Setup Result code         : No previous call\n1 report found\n"},
    LogCase{"cut capture: other text ends the answer",
            "DIAG <2A4D3263 0=10>\nAT&V1\nDIAG <2A4D3263 0=20>\nOK\n",
            "Report 1 at line 1 (no OK)\nDiag Command Specification rev.: 1.0\n"
            "Report 2 at line 3\nDiag Command Specification rev.: 2.0\n2 reports found\n"},
    LogCase{"cut capture: the answer's first key again begins a new one",
            "DIAG <2A4D3263 0=10 1=0>\nDIAG <2A4D3263 60=3C>\nDIAG <2A4D3263 0=20>\nOK\n",
            "Report 1 at line 1 (no OK)\nDiag Command Specification rev.: 1.0\n"
            "Call Setup Result code         : No previous call\nTermination Cause              : Carrier Lost\n"
            "Report 2 at line 3\nDiag Command Specification rev.: 2.0\n2 reports found\n"},
    LogCase{"cut capture at the end of the input", "DIAG <2A4D3263 0=10>",
            "Report 1 at line 1 (no OK)\nDiag Command Specification rev.: 1.0\n1 report found\n"},
    LogCase{"OK behind a header of another form does not close",
            "<1> DIAG <2A4D3263 0=10>\nreceived: OK\n",
            "Report 1 at line 1 (no OK): <1>\nDiag Command Specification rev.: 1.0\n1 report found\n"},
    // A record that the log split over two lines is read as one where the
    // next line, after a context of the record's own form, carries its rest
    // up to its '>'.
    LogCase{"record split inside a value",
            "[10:00:01] DIAG <2A4D3263 0=10 34=6\n[10:00:01] 720 35=7080>\n"
            "[10:00:02] DIAG <2A4D3263 60=3C>\n[10:00:02] OK\n",
            "Report 1 at line 1: [10:00:01]\n"
            "line 1 continues on line 2 (split record): read as one\n"
            "Diag Command Specification rev.: 1.0\nTX data rate (Last/Init)       : 26400/NA\n"
            "RX data rate (Last/Init)       : 28800/NA\nTermination Cause              : Carrier Lost\n1 report found\n"},
    LogCase{"record split after a key",
            "DIAG <2A4D3263 0=10 3\n=0 1=0>\nOK\n",
            "Report 1 at line 1\nline 1 continues on line 2 (split record): read as one\n"
            "Diag Command Specification rev.: 1.0\nCall Setup Result code         : No previous call\n"
            "DTE-DCE interface mode         : Async data\n1 report found\n"},
    LogCase{"record split before a quoted value",
            "DIAG <2A4D3263 10=1F\r\n5=\"A145\">\r\nDIAG <2A4D3263 20=C>\r\nOK\r\n",
            "Report 1 at line 1\nline 1 continues on line 2 (split record): read as one\n"
            "V.8 CM/JM octet string         : NA/\"A145\"\nTX/RX signal power level, -dBm : NA/31\n"
            "TX/RX Negotiation              : V.34/NA\n1 report found\n"},
    LogCase{"record split at a pair's '=', a quoted value next",
            "DIAG <2A4D3263 60=3C 4=\n\"C1054513\">\nOK\n",
            "Report 1 at line 1\nline 1 continues on line 2 (split record): read as one\n"
            "V.8 CM/JM octet string         : \"C1054513\"/NA\nTermination Cause              : Carrier Lost\n"
            "1 report found\n"},
    LogCase{"record split under a time stamp with a different time",
            "21.12.2026 11:20:15.10 - Recv: DIAG <2A4D3263 0=10 34=6\r\n"
            "21.12.2026 11:20:15.12 - Recv: 720 35=7080 60=3C>\r\n21.12.2026 11:20:15.14 - Recv: OK\r\n",
            "Report 1 at line 1: 21.12.2026 11:20:15.10 - Recv:\n"
            "line 1 continues on line 2 (split record): read as one\nDiag Command Specification rev.: 1.0\n"
            "TX data rate (Last/Init)       : 26400/NA\nRX data rate (Last/Init)       : 28800/NA\n"
            "Termination Cause              : Carrier Lost\n1 report found\n"},
    LogCase{"record split under a syslog stamp",
            "Dec  5 11:31:00 modem: DIAG <2A4D3263 0=10 60=3\nDec  5 11:31:01 modem: D>\nDec  5 11:31:01 modem: OK\n",
            "Report 1 at line 1: Dec  5 11:31:00 modem:\n"
            "line 1 continues on line 2 (split record): read as one\nDiag Command Specification rev.: 1.0\n"
            "Termination Cause              : Training Failed\n1 report found\n"},
    LogCase{"a next line under a context of another form is no continuation",
            "[10:00:01] DIAG <2A4D3263 0=10 34=6\n10:00:01 720>\nOK\n",
            "Report 1 at line 1 (no OK): [10:00:01]\nDiag Command Specification rev.: 1.0\n"
            "TX data rate (Last/Init)       : 6/NA\n1 report found\n"},
    LogCase{"a record without a context goes on only at a line's start",
            "DIAG <2A4D3263 0=10 34=6\nRX: 720>\nOK\n",
            "Report 1 at line 1 (no OK)\nDiag Command Specification rev.: 1.0\n"
            "TX data rate (Last/Init)       : 6/NA\n1 report found\n"},
    LogCase{"a result code after a line cut at a pair's '=' is no split",
            "DIAG <2A4D3263 0=10 60=\nNO CARRIER\nOK\n",
            "Report 1 at line 1 (no OK)\nunrecognized format 'DIAG <2A4D3263 0=10'!\n"
            "Diag Command Specification rev.: 1.0\n1 report found\n"},
    LogCase{"a rest without its '>' is no continuation",
            "[10:00:01] DIAG <2A4D3263 0=10 34=6\n[10:00:01] 720 35=70\n[10:00:01] OK\n",
            "Report 1 at line 1 (no OK): [10:00:01]\n"
            "Diag Command Specification rev.: 1.0\nTX data rate (Last/Init)       : 6/NA\n1 report found\n"},
    LogCase{"a context of blanks cut to its end keeps the header's colon",
            "y" + std::string(70, ' ') + "DIAG <2A4D3263 0=10>\nOK\n",
            "Report 1 at line 1: ...\nDiag Command Specification rev.: 1.0\n1 report found\n"},
    LogCase{"an unclosed line followed by a result code is no split",
            "DIAG <2A4D3263 0=10\nBUSY\n",
            "Report 1 at line 1 (no OK)\nDiag Command Specification rev.: 1.0\n1 report found\n"},
    LogCase{"a closed line followed by digits is no split",
            "DIAG <2A4D3263 0=10>\n720\n",
            "Report 1 at line 1 (no OK)\nDiag Command Specification rev.: 1.0\n1 report found\n"},
    LogCase{"OK after > on the marker line; the rest of that line is not read",
            "DIAG <2A4D3263 0=10> OK DIAG <2A4D3263 1=0>\nDIAG <2A4D3263 2=0>\nOK\n",
            "Report 1 at line 1\nDiag Command Specification rev.: 1.0\n"
            "Report 2 at line 2\nMulti-media mode               : Data Only\n2 reports found\n"},
    LogCase{"a marker line of 100 000 characters",
            "DIAG <2A4D3263 " + repeat("30=0 7=1 ", 10000) + "0=10>\nOK\n",
            "Report 1 at line 1\n" + repeat("unrecognized key 7!\n", 3276) + "6724 more messages left out!\n"
            "Diag Command Specification rev.: 1.0\nTemporary carrier loss count   : 0\n1 report found\n"},
    LogCase{"a long line before the marker line",
            std::string(200000, 'x') + "\nDIAG <2A4D3263 0=10>\nOK\n",
            "Report 1 at line 2\nDiag Command Specification rev.: 1.0\n1 report found\n"},
    // The header keeps the 64 characters before the marker, here a blank
    // and 63 of the y.
    LogCase{"a marker after 100 000 characters of its line",
            std::string(100000, 'y') + " DIAG <2A4D3263 0=10>\nOK\n",
            "Report 1 at line 1: ..." + std::string(63, 'y') + "\nDiag Command Specification rev.: 1.0\n"
            "1 report found\n"},
    // The value's first piece is kept to 511 characters; its rest reads as
    // a key without '=', a format error that drops the rest of the line.
    LogCase{"a value longer than a reading piece",
            "DIAG <2A4D3263 0=10 FF=" + std::string(40000, 'v') + " 1=0>\nOK\n",
            "Report 1 at line 1\nline 1: a token longer than the reading piece was cut!\n"
            "unrecognized format 'DIAG <2A4D3263 0=10'!\nDiag Command Specification rev.: 1.0\n"
            "Manufacturer key               : " + std::string(511, 'v') + "\n1 report found\n"},
    LogCase{"no answer", "NO CARRIER\nOK\nDIAG mode off\n", "no recognizable data found!\n"},
    LogCase{"empty input", "", "no recognizable data found!\n"}};
    // The table lives until the program ends, so callers may keep references to its entries. A new
    // row needs its line numbers counted by hand: CR LF is one line end, a lone CR is one too, and
    // blank lines count.
    return cases;
}
