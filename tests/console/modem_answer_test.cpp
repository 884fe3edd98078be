// The modem's answer as its bytes come, in any pieces: the echo of the
// command and blank lines left out, every line end the same, the end at a
// line OK or ERROR and nowhere else.
#include "modem_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// One stream of bytes and what the answer must say after the last of them. The views point at
// string literals, so they stay valid throughout.
struct AnswerCase {
    const char* what;
    std::string_view bytes;
    ModemAnswer::End end;
    std::string_view text;   // the lines kept
    bool report;
};

// In the first row the echo ends at the first CR, the CR LF after it is a blank line, and so is
// the one before OK; two lines remain, each ended by a single LF.
const AnswerCase Cases[] = {
    {"echo, CR LF, OK", "AT+QDIAG\r\r\nDIAG <2A4D3263 0=10>\r\n\r\nOK\r\n", ModemAnswer::End::Ok,
     "DIAG <2A4D3263 0=10>\nOK\n", true},
    {"echo in other letters", "at+qdiag\rDIAG <2A4D3263 0=10>\rOK\r", ModemAnswer::End::Ok,
     "DIAG <2A4D3263 0=10>\nOK\n", true},
    {"lone LF, no echo", "DIAG <2A4D3263 0=10>\nOK\n", ModemAnswer::End::Ok, "DIAG <2A4D3263 0=10>\nOK\n", true},
    {"noise before the answer", "RING\r\n\r\nNO CARRIER\r\nDIAG <2A4D3263 0=10>\r\nOK\r\n", ModemAnswer::End::Ok,
     "RING\nNO CARRIER\nDIAG <2A4D3263 0=10>\nOK\n", true},
    {"ERROR", "AT+QDIAG\r\r\nERROR\r\n", ModemAnswer::End::Error, "ERROR\n", false},
    {"OK without a report", "AT+QDIAG\r\r\nOK\r\n", ModemAnswer::End::Ok, "OK\n", false},
    {"OK not yet ended by its line end", "DIAG <2A4D3263 0=10>\r\nOK", ModemAnswer::End::NotYet,
     "DIAG <2A4D3263 0=10>\n", true},
    {"OK inside a line is no end", "DIAG <2A4D3263 0=10> OK\r\nOKAY\r\n", ModemAnswer::End::NotYet,
     "DIAG <2A4D3263 0=10> OK\nOKAY\n", true},
    {"blanks and XON around OK", " \x11OK \r\n", ModemAnswer::End::Ok, " \x11OK \n", false},
    {"what follows OK is not taken", "OK\r\nRING\r\n", ModemAnswer::End::Ok, "OK\n", false},
};

TEST(ModemAnswer, LinesKeptAndTheEndWholeOrInPieces)
{
    for (const AnswerCase& c : Cases) {
        // Each stream goes in whole, byte by byte and in threes. Single bytes part every CR from
        // its LF, so a pair must count as one line end across two calls.
        for (const std::size_t piece : {c.bytes.size(), std::size_t{1}, std::size_t{3}}) {
            ModemAnswer answer("AT+QDIAG");
            ModemAnswer::End end = ModemAnswer::End::NotYet;
            // Only the last result is kept, so an end once reached must be reported by later calls
            // too: in single bytes, "OK\r\nRING\r\n" has seven more bytes after the CR that ends
            // OK. substr shortens the last piece.
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                end = answer.take(c.bytes.substr(at, piece));
            EXPECT_EQ(end, c.end) << c.what << ", pieces of " << piece;
            EXPECT_EQ(answer.text(), c.text) << c.what << ", pieces of " << piece;
            EXPECT_EQ(answer.has_report(), c.report) << c.what;
            // Anything kept counts as heard. Every row keeps some text, so the opposite outcome is
            // left to the next test.
            EXPECT_EQ(answer.heard(), !c.text.empty()) << c.what;
        }
    }
}

// The echo is recognized by the command given to the constructor, here a different one, and even
// after blank lines. A line of two blanks isn't kept either.
TEST(ModemAnswer, NothingButBlanksAndEchoIsNotHeard)
{
    ModemAnswer answer("AT&V9");
    EXPECT_EQ(answer.take("\r\n\r\nAT&V9\r\n  \r"), ModemAnswer::End::NotYet);
    EXPECT_FALSE(answer.heard());
    EXPECT_TRUE(answer.text().empty());
}

} // namespace
