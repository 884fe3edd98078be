// The members IQDDiag2 adds, in-process: interfaces, null results, prefix
// and banner, and failed allocations at every step.
#include "bstr.h"
#include "expected_report.h"
#include "failing_allocations.h"
#include "import_replacement.h"
#include "in_process_instance.h"
#include "qdw_server.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The caller owns the one reference. The tests end by expecting Release to return 0, which shows
// that no call in between kept another.
IQDDiag2* new_instance() { return in_process_instance<IQDDiag2>(IID_IQDDiag2); }

const std::string TwoCalls = "[1] DIAG <2A4D3263 0=10 1=7 60=3C>\nOK\nx\n[2] DIAG <2A4D3263 0=10 1=4>\n";
// Neither banner nor prefix is in here; with_banner adds both.
const std::string TwoCallsReports = "Report 1 at line 1: [1]\r\n"
                                    "Diag Command Specification rev.: 1.0\r\n"
                                    "Call Setup Result code         : Data Answering signal detected\r\n"
                                    "Termination Cause              : Carrier Lost\r\n"
                                    "Report 2 at line 4 (no OK): [2]\r\n"
                                    "Diag Command Specification rev.: 1.0\r\n"
                                    "Call Setup Result code         : No recognized signal detected\r\n"
                                    "2 reports found\r\n";

// The same after one line more in front.
std::string one_line_on(std::string text)
{
    text.replace(text.find("at line 1"), 9, "at line 2");
    text.replace(text.find("at line 4"), 9, "at line 5");
    return text;
}
// Must stay below TwoCallsReports: within a source file such objects are initialised in the order
// of their definition, and this one is computed from the other.
const std::string TwoCallsOneLineOn = one_line_on(TwoCallsReports);

std::string with_banner(const std::string& prefix, const std::string& body)
{
    // With no rows this is the banner alone.
    std::string text = expected_report(prefix, {});
    for (std::size_t at = 0; at < body.size();) {
        // Moves past the CR LF, so that each piece keeps its line end. Every line of body must
        // have one; after a last line without it, npos + 2 would wrap round to 1.
        const std::size_t end = body.find("\r\n", at) + 2;
        text += prefix + body.substr(at, end - at);
        at = end;
    }
    return text;
}

TEST(EveryReportObject, OneObjectBehindBothInterfaces)
{
    IQDDiag2* diag = new_instance();
    // A fatal failure inside the helper leaves only the helper; the macro makes it end this test
    // too.
    ASSERT_NO_FATAL_FAILURE(expect_one_object(diag, {IID_IQDDiag, IID_IDispatch}));
    EXPECT_EQ(diag->Release(), 0u);
}

TEST(EveryReportObject, AnswersWithBannerPrefixAndResult)
{
    IQDDiag2* diag = new_instance();
    struct Case {
        std::string response;
        std::string prefix;
        HRESULT hr;
        std::string text;
    } cases[] = {
        {TwoCalls, "", S_OK, with_banner("", TwoCallsReports)},
        {TwoCalls, "> ", S_OK, with_banner("> ", TwoCallsReports)},
        {"NO CARRIER\n", "", S_FALSE, with_banner("", "no recognizable data found!\r\n")},
        {"", "p:", S_FALSE, with_banner("p:", "no recognizable data found!\r\n")},
        // A zero byte does not end the text, as it does not end a log.
        {std::string("a\0b\n", 4) + TwoCalls, "", S_OK, with_banner("", TwoCallsOneLineOn)},
    };
    // The object is kept from case to case, and so is its prefix, which each case therefore sets.
    // The same HRESULT is expected from the reports and from the JSON.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        Bstr prefix(c.prefix);
        ASSERT_EQ(diag->put_Prefix(prefix.text), S_OK);
        Bstr response(c.response);
        Bstr answer;
        EXPECT_EQ(diag->get_AllReports(response.text, &answer.text), c.hr);
        EXPECT_EQ(answer.str(), c.text);
        Bstr json;
        EXPECT_EQ(diag->get_AllReportsJson(response.text, &json.text), c.hr);
        const std::string lines = json.str();
        // The very first character must be the brace, which leaves no room for a prefix or a
        // banner, even in the cases that set a prefix.
        EXPECT_EQ(lines.rfind('{', 0), 0u) << "no prefix in JSON Lines: " << lines;
        // With two reports, the first line break followed by a brace must be the one in front of
        // report 2. With none found, there is a single JSON line and so no such break.
        EXPECT_EQ(lines.find("\r\n{"), c.hr == S_OK ? lines.find("\r\n{\"report\":2") : std::string::npos);
    }
    {
        // The call table: a header, a line per call, the summary.
        Bstr response(TwoCalls);
        Bstr prefix("");
        ASSERT_EQ(diag->put_Prefix(prefix.text), S_OK);
        Bstr table;
        EXPECT_EQ(diag->get_CallTable(response.text, &table.text), S_OK);
        const std::string text = table.str();
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            // Each line must end in CR LF, the last one too, or the assertion stops the loop.
            const std::size_t end = text.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << text;
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(lines.size(), 4u) << text;
        EXPECT_EQ(lines[0].rfind("   #", 0), 0u) << lines[0];
        // The number of the call, then the line it starts on: 1 and 1 here, 2 and 4 for the
        // second, as in the reports.
        EXPECT_EQ(lines[1].rfind("   1      1", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find("carrier lost"), std::string::npos) << lines[1];
        EXPECT_EQ(lines[2].rfind("   2      4", 0), 0u) << lines[2];
        EXPECT_EQ(lines[3].rfind("2 calls: ", 0), 0u) << lines[3];
        Bstr none("NO CARRIER\n");
        Bstr empty;
        EXPECT_EQ(diag->get_CallTable(none.text, &empty.text), S_FALSE);
        EXPECT_EQ(empty.str(), "no recognizable data found!\r\n");
    }
    // A missing place for the answer is reported even though the response is null too, which by
    // itself would be accepted.
    EXPECT_EQ(diag->get_AllReports(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(diag->get_CallTable(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(diag->get_AllReportsJson(nullptr, nullptr), E_POINTER);
    // A null response is the empty text.
    Bstr answer;
    EXPECT_EQ(diag->get_AllReports(nullptr, &answer.text), S_FALSE);
    EXPECT_EQ(diag->Release(), 0u);
}

// The two replacements must keep the signature and calling convention of what they replace, since
// the callers know nothing of the change.
LPVOID WINAPI failing_heap_alloc(HANDLE, DWORD, SIZE_T) { return nullptr; }
void* failing_realloc(void*, size_t) { return nullptr; }

TEST(EveryReportObject, FailedAllocationsGiveOutOfMemoryAndNoText)
{
    IQDDiag2* diag = new_instance();
    Bstr response(TwoCalls);
    // Each allocation of the library's operator new in turn.
    int failures = 0;
    // Lets one more allocation succeed on each pass, so the failure moves on step by step until a
    // call gets through without meeting it.
    for (long skip = 0;; ++skip) {
        Bstr answer;
        HRESULT hr;
        bool happened;
        {
            // The scope keeps the failure to the one call: the checks below allocate strings of
            // their own. Whether it happened must be asked before the object is gone.
            FailingAllocation failing(skip);
            hr = diag->get_AllReports(response.text, &answer.text);
            happened = failing.happened();
        }
        // This last pass also shows that the failed calls before it left the object fit to give a
        // full answer.
        if (!happened) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(answer.str(), with_banner("", TwoCallsReports));
            break;
        }
        ++failures;
        EXPECT_EQ(hr, E_OUTOFMEMORY) << "allocation " << skip;
        EXPECT_EQ(answer.text, nullptr);
    }
    // If the failure never took effect, the first pass would succeed and the loop would have
    // tested nothing.
    EXPECT_GT(failures, 0);
    {
        // No block for the narrow copy of the response.
        ImportReplacement heap("kernel32.dll", "HeapAlloc", reinterpret_cast<void*>(failing_heap_alloc));
        ASSERT_TRUE(heap.active());
        Bstr answer;
        EXPECT_EQ(diag->get_AllReportsJson(response.text, &answer.text), E_OUTOFMEMORY);
        EXPECT_EQ(answer.text, nullptr);
    }
    {
        // No room for the report lines beyond the first block's.
        std::string many;
        // 200 calls, because the few lines of a single TwoCalls would not need the block to grow.
        for (int i = 0; i < 100; ++i)
            many += TwoCalls;
        Bstr longer(many);
        ImportReplacement grow("msvcrt.dll", "realloc", reinterpret_cast<void*>(failing_realloc));
        ASSERT_TRUE(grow.active());
        Bstr answer;
        EXPECT_EQ(diag->get_AllReports(longer.text, &answer.text), E_OUTOFMEMORY);
        EXPECT_EQ(answer.text, nullptr);
    }
    // Outside the blocks above, so no replaced function is involved: the response alone must bring
    // about the error.
    TooLongBstr tooLong;
    Bstr answer;
    EXPECT_EQ(diag->get_AllReports(tooLong.text, &answer.text), E_OUTOFMEMORY);
    EXPECT_EQ(answer.text, nullptr);
    EXPECT_EQ(diag->Release(), 0u);
}

} // namespace
