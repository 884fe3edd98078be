// The default view on a source whose reports only the every-report reading
// finds: the report box keeps the default reading's text, part 0 of the
// status bar tells how many reports there are and how to see them.
#include "window_harness.h"

#include "resource_ids.h"

#include <gtest/gtest.h>

namespace {

// Stamps the default rules do not pass over.
const std::string OtherStamps = "[09:40:19] DIAG <2A4D3263 0=10 1=7 60=3C>\r\n[09:40:20] OK\r\n"
                                "[09:41:19] DIAG <2A4D3263 0=10 1=4 60=3D>\r\n[09:41:20] OK\r\n";
const std::string OneOtherStamp = "log start\r\n[09:41:19] DIAG <2A4D3263 0=10 1=4 60=3D>\r\n";
const std::string NoReport = "ATZ\r\nOK\r\nNO CARRIER\r\n";

TEST(ReportHint, FileWithReportsOnlyTheEveryReportReadingFinds)
{
    struct Case {
        const char* name;
        std::string text;
        std::string prefix;
        std::string part0;   // empty: the file's name
        std::string box;     // empty: the default reading's report of the text
    } cases[] = {
        {"other.log", OtherStamps, "", "2 reports: Every Report (F4) shows them",
         "no recognizable data found!\r\n"},
        {"one.log", OneOtherStamp, "", "1 report: Every Report (F4) shows it", "no recognizable data found!\r\n"},
        {"prefixed.log", OtherStamps, "MDM ", "2 reports: Every Report (F4) shows them",
         "MDM no recognizable data found!\r\n"},
        {"none.log", NoReport, "", "", "no recognizable data found!\r\n"},
        {"default.log", DiagText, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFile log(c.name, c.text);
        set_clipboard_text("no diagnostics here");
        TestWindow w;
        pump_pending();
        w.set_prefix(c.prefix);
        load_log_file(log.path().c_str());
        EXPECT_EQ(w.report_box_text(), c.box.empty() ? whole_text_report_body(c.text) : c.box);
        EXPECT_EQ(w.status_text(0), c.part0.empty() ? log.path() : c.part0);
        EXPECT_EQ(w.status_text(1), "Clipboard Viewer Off");
    }
}

TEST(ReportHint, ClipboardReadingFindsTheMarkerAnywhereSoNeedsNoHint)
{
    const std::string cases[] = {OtherStamps, "x\r\n[1] DIAG<2A4D3263 0=10 1=4 60=3D>\r\n", NoReport};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        set_clipboard_text(text);
        TestWindow w;
        ASSERT_TRUE(pump_until([&] { return !w.status_text(0).empty(); }));
        EXPECT_EQ(w.status_text(0), "Report from clipboard") << w.report_box_text();
    }
}

} // namespace
