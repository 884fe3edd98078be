/*
 * Drives a JsonLinesWriter with made-up report heads, key=value pairs and messages, and compares
 * the JSON line that driven_lines() returns. The tests cover the tail of the object, where file,
 * time and call follow items and messages, then the call object alone, then the line written for
 * an input without a report. The pairs carry hexadecimal values, so expected numbers are their
 * decimal forms: 34=79E0 appears as 31200.
 */
#include "json_call_fields.h"
#include "json_lines.h"

#include "writer_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ReportHead named(std::string_view context, std::string_view file)
{
    ReportHead head;
    head.number = 1;
    head.line = 3;
    head.context = context;
    head.ok = true;
    head.file = file;
    return head;
}

// The context decides the time: a full date gives "2002-11-20T22:29:14.00", a date without a year
// gives "--12-01T01:02:03", and an empty context gives null. An empty file name leaves the file
// field out, whereas time is written even when null. In a name, quotes are escaped and the byte E9
// becomes the two bytes C3 A9.
TEST(JsonCallFields, FileTimeAndNumbersFollowTheFieldsBeforeThem)
{
    const struct {
        ReportHead head;
        std::string pairs;
        std::vector<std::string> parts;   // each must occur in the object, in this order
    } cases[] = {
        {named("20.11.2002 22:29:14.00 - Recv:", "a \"b\",\xE9.log"), "18=4A07F05A 34=79E0 10=30 0=10 1=7",
         {R"({"report":1,"line":3,"context":"20.11.2002 22:29:14.00 - Recv:","ok":true,"items":[)",
          R"("value":"1.0","values":["1.0",null],"keys":["0"],"raw":["10"],"numbers":[null,null]})",
          R"("raw":["7"],"numbers":[null,null]})",
          R"("values":[null,null],"keys":["11","10"],"raw":[null,"30"],"numbers":[null,null]})",
          R"("id":"remote_power_drop")", R"("numbers":[null,null]})",
          R"("value":"+3.20/+1.80","values":["+3.20","+1.80"],"keys":["18"],"raw":["4A07F05A"],"numbers":[3.20,1.80]})",
          R"("value":"NA/7","values":[null,"7"],"keys":["18"],"raw":["4A07F05A"],"numbers":[null,7]})",
          R"("value":"31200/NA","values":["31200",null],"keys":["34","26"],"raw":["79E0",null],"numbers":[31200,null]})",
          "],\"messages\":[],\"file\":\"a \\\"b\\\",\xC3\xA9.log\",\"time\":\"2002-11-20T22:29:14.00\"",
          R"(,"call":{"setup":"data answer","tx_mod":null,"rx_mod":null,"tx_bps":[31200,null],"rx_bps":[null,null],)"
          R"("retrains":[null,null],"renegs":[null,null],"end":null,"cause":null,"cause_code":null,"notes":[]}})" "\n"}},
        {named("", ""), "60=3C", {R"("raw":["3C"],"numbers":[null,null]}],"messages":[],"time":null,)"
                                  R"("call":{"setup":null,"tx_mod":null,"rx_mod":null,"tx_bps":[null,null],"rx_bps":[null,null],"retrains":[null,null],"renegs":[null,null],"end":"failed",)"
                                  R"("cause":"carrier lost","cause_code":60,"notes":[]}})" "\n"}},
        {named("Dec  1 01:02:03 modem", ""), "12=2E",
         {R"("numbers":[46,null]}],"messages":[],"time":"--12-01T01:02:03",)"
          R"("call":{"setup":null,"tx_mod":null,"rx_mod":null,"tx_bps":[null,null],"rx_bps":[null,null],"retrains":[null,null],"renegs":[null,null],"end":null,"cause":null,)"
          R"("cause_code":null,"notes":[]}})" "\n"}},
    };
    for (const auto& c : cases) {
        StringOutput out;
        JsonLinesWriter json(out);
        const std::string line = driven_lines(json, out, {{c.head, c.pairs, {}}});
        // The search for a part starts where the previous one ended, which is what enforces their
        // order. A part that is not found leaves the position alone, so the parts after it are
        // still looked for and reported.
        std::size_t at = 0;
        for (const std::string& part : c.parts) {
            const std::size_t found = line.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << "\nin " << line;
            if (found != std::string::npos)
                at = found + part.size();
        }
        // The last part ends with the line's newline, so the position must now be the line's
        // length; text written after the call object would fail here.
        EXPECT_EQ(at, line.size()) << line;
    }
}

} // namespace

namespace {

// The "call" object holds what the call table shows of the same call, in
// JSON's terms: null for NA, numbers for rates and counts, the end in words.
TEST(JsonCallFields, TheCallAsTheCallTableHasIt)
{
    // A head without the final OK, which must show up as the note "no OK".
    ReportHead cut = named("", "");
    cut.ok = false;
    // In the first case 34=7080 and 26=79E0 give tx_bps 28800 and 31200, and 60=51 gives
    // cause_code 81. In the second, FFFF under 34 is no rate and key 26 is absent, so both rates
    // are null. The third has no pairs, yet its message still yields the note "split".
    const struct {
        ReportHead head;
        std::string pairs;
        std::vector<std::string> messages;
        const char* call;
    } cases[] = {
        {named("", ""), "1=7 20=C 21=E 34=7080 26=79E0 35=C5AB 27=C5AB 32=2 33=1 36=0 37=0 60=51", {},
         R"({"setup":"data answer","tx_mod":"V.34","rx_mod":"V.90 I1","tx_bps":[28800,31200],)"
         R"("rx_bps":[50603,50603],"retrains":[2,1],"renegs":[0,0],"end":"normal","cause":"DTE hangup",)"
         R"("cause_code":81,"notes":[]})"},
        {cut, "34=FFFF 60=3D", {"line 20 continues on line 21 (split record): read as one"},
         R"({"setup":null,"tx_mod":null,"rx_mod":null,"tx_bps":[null,null],"rx_bps":[null,null],)"
         R"("retrains":[null,null],"renegs":[null,null],"end":"failed","cause":"training failed",)"
         R"("cause_code":61,"notes":["no OK","split"]})"},
        {named("", ""), "", {"line 3 continues on line 4 (split record): read as one"},
         R"({"setup":null,"tx_mod":null,"rx_mod":null,"tx_bps":[null,null],"rx_bps":[null,null],)"
         R"("retrains":[null,null],"renegs":[null,null],"end":null,"cause":null,"cause_code":null,)"
         R"("notes":["split"]})"},
    };
    for (const auto& c : cases) {
        StringOutput out;
        JsonLinesWriter json(out);
        const std::string line = driven_lines(json, out, {{c.head, c.pairs, c.messages}});
        const std::size_t at = line.find(",\"call\":");
        ASSERT_NE(at, std::string::npos) << line;
        // Comparing from the field's comma to the end of the line also proves that call is the
        // last field: after it come the line's closing brace and the newline.
        EXPECT_EQ(line.substr(at), std::string(",\"call\":") + c.call + "}\n") << c.pairs;
    }
}

// With no reports at all, one line is still written: its report fields are null, ok is false, and
// a message says that nothing was found. It has neither time nor call.
TEST(JsonCallFields, AnInputWithoutReportIsNamedWhenItHasAName)
{
    // The closing brace is left off so that the expectations below can end the object at once or
    // put a file field in first.
    const std::string none = R"({"report":null,"line":null,"context":null,"ok":false,"items":[],)"
                             R"("messages":[{"text":"no recognizable data found!","line":null}])";
    // The same writer and output serve the four runs below, so state left over from one input
    // would show in the next.
    StringOutput out;
    JsonLinesWriter json(out);
    EXPECT_EQ(driven_lines(json, out, {}), none + "}\n");
    EXPECT_EQ(driven_lines(json, out, {}, "empty \"1\".log"), none + R"(,"file":"empty \"1\".log"})" "\n");
    // A name is its input's only.
    EXPECT_NE(driven_lines(json, out, {{named("", "full.log"), "0=10", {}}}, "full.log"), "");
    // Repeats the first expectation straight after a named input with a report; a name kept by the
    // writer would add a file field here.
    EXPECT_EQ(driven_lines(json, out, {}), none + "}\n");
}

} // namespace
