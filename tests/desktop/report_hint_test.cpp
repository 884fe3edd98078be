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
        {"several.log", DiagText + OtherStamps, "", "1 of 3 reports: Every Report (F4) shows them all", ""},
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

// The clipboard's reading finds the marker anywhere: the hint only where
// the clipboard holds more than its first report. A first start with nothing
// to show says how to open a log; the report box keeps its text.
TEST(ReportHint, ClipboardAtTheFirstStart)
{
    const struct { std::string text; std::string part0; } cases[] = {
        {"x\r\n[1] DIAG<2A4D3263 0=10 1=4 60=3D>\r\n", "Report from clipboard"},
        {OtherStamps, "1 of 2 reports: Every Report (F4) shows them all"},
        {NoReport, OpenLogHint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        set_clipboard_text(c.text);
        TestWindow w;
        ASSERT_TRUE(pump_until([&] { return !w.status_text(0).empty(); }));
        EXPECT_EQ(w.status_text(0), c.part0) << w.report_box_text();
        // Later decodes with nothing to show say nothing more.
        if (c.text == NoReport) {
            EXPECT_EQ(w.report_box_text(), "no statistics data in clipboard available!\r\n");
            w.command(IDM_PROCESS_CLIPBOARD);
            pump_pending();
            EXPECT_EQ(w.status_text(0), "Report from clipboard");
        }
    }
}

} // namespace
