// Which calls a run lists: the tests of the filter on a call's row.
#include "call_choice.h"

#include "short_names.h"

#include <charconv>
#include <cstdio>

namespace {

// Tests a call's row against a filter whose empty or unset conditions let every call through,
// while the set ones must all hold. Causes are compared as numbers, whether given by name or in
// digits, and dates as text in the form that is_iso_date accepts.
bool parse_number(std::string_view text, unsigned& out, int base = 10)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty();
}

// month must be 1 to 12, since it indexes the table; is_iso_date tests that first.
unsigned days_in(unsigned year, unsigned month)
{
    constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

} // namespace

bool is_iso_date(std::string_view text)
{
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    // The length test comes first so that the fixed positions exist. 2023-02-29 fails at the last
    // test, 29 against 28.
    return text.size() == 10 && text[4] == '-' && text[7] == '-' && parse_number(text.substr(0, 4), year) &&
           parse_number(text.substr(5, 2), month) && parse_number(text.substr(8, 2), day) && month >= 1 &&
           month <= 12 && day >= 1 && day <= days_in(year, month);
}

std::optional<std::uint16_t> cause_named(std::string_view text)
{
    for (const CauseName& name : CauseShortNames)
        if (text == name.text)
            return name.code;
    unsigned code = 0;
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    // A bare 0x leaves no digits and fails. Larger codes are refused before the cast, which would
    // turn 65552 into 16.
    if (!(hex ? parse_number(text.substr(2), code, 16) : parse_number(text, code)) || code > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(code);
}

bool is_rule_id(std::string_view id)
{
    for (const char* rule : RuleIds)
        if (id == rule)
            return true;
    return false;
}

// The result points into out, which must outlive it. year serves only a date without its own; if
// the year is then 0, the day reads like --03-07.
std::string_view call_day(const CallRow& call, unsigned year, char (&out)[16])
{
    const CallTime& t = call.time;
    if (!t.found || !t.hasDate)
        return {};
    const unsigned y = t.hasYear ? t.year : year;
    const int n = y != 0 ? std::snprintf(out, sizeof out, "%04u-%02u-%02u", y % 10000, t.month % 100, t.day % 100)
                         : std::snprintf(out, sizeof out, "--%02u-%02u", t.month % 100, t.day % 100);
    return std::string_view(out, n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool CallFilter::passes(const CallRow& call, const Findings& found, unsigned year) const
{
    if (failed && call_end(call) != CallEnd::Abnormal)
        return false;
    // Text that names no cause gives nullopt, which differs from any cause present, so no call
    // passes.
    if (!cause.empty() && (!call.cause || cause_named(cause) != call.cause))
        return false;
    if (!since.empty() || !until.empty()) {
        char room[16];
        const std::string_view day = call_day(call, year, room);
        // A day without a year has no place between two dates.
        if (day.empty() || day.starts_with("--"))
            return false;
        // Both bounds are inclusive. Zero padding makes text order date order: 2024-03-09 sorts
        // before 2024-03-10.
        if ((!since.empty() && day < since) || (!until.empty() && day > until))
            return false;
    }
    if (!finding.empty()) {
        bool any = false;
        for (const Finding& f : found)
            any = any || finding == f.rule;
        if (!any)
            return false;
    }
    return true;
}
