/*
 * Checks how a call's time gets its year: from the stamp itself, else from a given option, else
 * from the time the log file was last changed. The result is compared as ISO text, together with
 * the source that is reported for the year.
 */
#include "call_year.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CallYear, FromTheStampTheOptionOrTheFile)
{
    // Seen from January 2027, "Dec  5" must belong to 2026, the latest year that does not put the
    // call after the change.
    const LocalTime january{2027, 1, 2, 12, 0, 0};
    const LocalTime december{2026, 12, 10, 8, 30, 0};
    const struct {
        std::string_view context;
        YearHint hint;
        bool hinted;
        std::string_view time;
        YearFrom from;
    } cases[] = {
        {"[2026-12-21 09:40:19] <", {0, january}, true, "2026-12-21T09:40:19", YearFrom::Stamp},
        {"Dec  5 09:40:19 modem:", {0, january}, true, "2026-12-05T09:40:19", YearFrom::File},
        {"Dec 10 08:30:00 modem:", {0, december}, true, "2026-12-10T08:30:00", YearFrom::File},   // the same second
        {"Dec 10 08:30:01 modem:", {0, december}, true, "2025-12-10T08:30:01", YearFrom::File},   // after the change
        {"Feb 29 01:00:00 modem:", {0, january}, true, "2024-02-29T01:00:00", YearFrom::File},    // the last leap year
        {"Dec  5 09:40:19 modem:", {2023, january}, true, "2023-12-05T09:40:19", YearFrom::Option},
        {"Feb 29 01:00:00 modem:", {2023, january}, true, "--02-29T01:00:00", YearFrom::None},    // no such day
        {"Dec  5 09:40:19 modem:", {0, {}}, true, "--12-05T09:40:19", YearFrom::None},            // standard input
        {"Dec  5 09:40:19 modem:", {}, false, "--12-05T09:40:19", YearFrom::None},
        {"[09:40:19] x", {2023, january}, true, "09:40:19", YearFrom::None},
        {"no stamp", {2023, january}, true, "", YearFrom::None},
    };
    for (const auto& c : cases) {
        // Starts as Stamp, so the cases expecting None fail unless call_time_of sets it.
        YearFrom from = YearFrom::Stamp;
        char text[CallTimeTextSize];
        // Both a null hint and an empty one leave the year open.
        const CallTime time = call_time_of(c.context, c.hinted ? &c.hint : nullptr, &from);
        EXPECT_EQ(iso_time(time, text), c.time) << c.context;
        EXPECT_EQ(from, c.from) << c.context;
    }
    EXPECT_EQ(year_from_name(YearFrom::File), "file");
    EXPECT_EQ(year_from_name(YearFrom::None), "");
}

} // namespace
