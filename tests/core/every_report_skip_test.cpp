// Every report after lines that the reader passes over: near markers dense
// in "DIAG", and marker lines that begin far before their marker.
#include "decode_helpers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The report headers of a body, up to the context.
std::vector<std::string> headers(const std::string& body)
{
    std::vector<std::string> out;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("Report "))
            out.push_back(line.substr(0, line.find(':')));
    return out;
}

TEST(EveryReportSkip, ReportsAfterPassedOverLinesAreAllFound)
{
    const std::string answer = "DIAG <2A4D3263 0=10>\nOK\n";
    const struct {
        std::string log;
        std::vector<std::string> headers;
    } cases[] = {
        // A marker more than a context's length into its line, right after
        // an answer's OK.
        {answer + std::string(99, ' ') + "y" + answer, {"Report 1 at line 1", "Report 2 at line 3"}},
        {answer + "OK\n" + std::string(70, 'z') + "DIAG<2A4D3263 0=20>\nOK\n",
         {"Report 1 at line 1", "Report 2 at line 4"}},
        // Near markers on the lines between, passed over by the search.
        {answer + "DIAG  <2A4D3263 1=0\r\nDIAGDIAGDIAG DIAG <2A4D3262 0=10>\rx<2A4D3263 1=0>\n" +
             std::string(80, 'w') + " DIAG <2A4D3263 0=30>\nOK\n",
         {"Report 1 at line 1", "Report 2 at line 6"}},
        // The first "DIAG" of the marker line far before its marker.
        {answer + "DIAG " + std::string(80, 'v') + " DIAG <2A4D3263 0=30>\nOK\n",
         {"Report 1 at line 1", "Report 2 at line 3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headers(decode_all(c.log).body), c.headers) << c.log;
}

} // namespace
