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
          "],\"messages\":[],\"file\":\"a \\\"b\\\",\xC3\xA9.log\",\"time\":\"2002-11-20T22:29:14.00\"}\n"}},
        {named("", ""), "60=3C", {R"("raw":["3C"],"numbers":[null,null]}],"messages":[],"time":null})" "\n"}},
        {named("Dec  1 01:02:03 modem", ""), "12=2E",
         {R"("numbers":[46,null]}],"messages":[],"time":"--12-01T01:02:03"})" "\n"}},
    };
    for (const auto& c : cases) {
        StringOutput out;
        JsonLinesWriter json(out);
        const std::string line = driven_lines(json, out, {{c.head, c.pairs, {}}});
        std::size_t at = 0;
        for (const std::string& part : c.parts) {
            const std::size_t found = line.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << "\nin " << line;
            if (found != std::string::npos)
                at = found + part.size();
        }
        EXPECT_EQ(at, line.size()) << line;
    }
}

} // namespace

namespace {

TEST(JsonCallFields, AnInputWithoutReportIsNamedWhenItHasAName)
{
    const std::string none = R"({"report":null,"line":null,"context":null,"ok":false,"items":[],)"
                             R"("messages":[{"text":"no recognizable data found!","line":null}])";
    StringOutput out;
    JsonLinesWriter json(out);
    EXPECT_EQ(driven_lines(json, out, {}), none + "}\n");
    EXPECT_EQ(driven_lines(json, out, {}, "empty \"1\".log"), none + R"(,"file":"empty \"1\".log"})" "\n");
    // A name is its input's only.
    EXPECT_NE(driven_lines(json, out, {{named("", "full.log"), "0=10", {}}}, "full.log"), "");
    EXPECT_EQ(driven_lines(json, out, {}), none + "}\n");
}

} // namespace
