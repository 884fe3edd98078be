// The time stamps of call contexts: every stamp found is a real date and
// time (the standard library's calendar says which days exist), and its ISO
// and table texts read back to the same fields. A stamp built from the
// input's bytes in one of the five forms, with fields in or out of their
// bounds, is found exactly when it is real.
#include "call_time.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// A leap year stands in for a stamp without one, where 29 February is real.
bool real(const CallTime& t)
{
    if (t.hasDate) {
        const int year = t.hasYear ? static_cast<int>(t.year) : 2000;
        const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{t.month},
                                               std::chrono::day{t.day}};
        if (!date.ok())
            return false;
    }
    return t.hour < 24 && t.minute < 60 && t.second <= 60;   // 60: a leap second
}

bool same(const CallTime& a, const CallTime& b)
{
    return a.found == b.found && a.hasYear == b.hasYear && a.hasDate == b.hasDate && a.year == b.year &&
           a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
           a.fractionDigits == b.fractionDigits && std::memcmp(a.fraction, b.fraction, a.fractionDigits) == 0;
}

constexpr const char* MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The texts of a found stamp, read back with sscanf, and the ISO text (in a
// form the parser knows) parsed again.
void check_found(const CallTime& t)
{
    if (!real(t))
        std::abort();
    char iso[CallTimeTextSize], table[CallTimeTextSize];
    const std::string isoText(iso_time(t, iso)), tableText(table_time(t, table));
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int n = 0;
    const bool fraction = t.fractionDigits != 0;
    std::string stamp;   // the ISO text as a stamp the parser reads
    if (t.hasYear) {
        if (std::sscanf(isoText.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &n) != 6 ||
            y != t.year || mo != t.month || d != t.day)
            std::abort();
        stamp = isoText;
    } else if (t.hasDate) {
        if (std::sscanf(isoText.c_str(), "--%2u-%2uT%2u:%2u:%2u%n", &mo, &d, &h, &mi, &s, &n) != 5 || mo != t.month ||
            d != t.day)
            std::abort();
        char syslog[16];
        std::snprintf(syslog, sizeof syslog, "%s %2u ", MonthNames[t.month - 1], t.day);
        stamp = syslog + isoText.substr(static_cast<std::size_t>(n) - 8);
    } else {
        if (std::sscanf(isoText.c_str(), "%2u:%2u:%2u%n", &h, &mi, &s, &n) != 3)
            std::abort();
        stamp = "[" + isoText + "]";
    }
    if (h != t.hour || mi != t.minute || s != t.second)
        std::abort();
    const std::string_view rest = std::string_view(isoText).substr(static_cast<std::size_t>(n));
    if (fraction ? rest != "." + std::string(t.fraction, t.fractionDigits) : !rest.empty())
        std::abort();
    // The table's text: the same fields, a blank for the 'T', no fraction.
    std::string want = isoText.substr(0, static_cast<std::size_t>(n));
    if (!t.hasYear && t.hasDate)
        want.erase(0, 2);
    if (t.hasDate)
        want[want.size() - 9] = ' ';
    if (tableText != want)
        std::abort();
    if (!same(parse_call_time(stamp), t))
        std::abort();
}

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    unsigned next() { return at < size ? data[at++] : 0; }
};

// A stamp in one of the forms, its fields taken from the input, perhaps out
// of bounds; the parser must find it exactly when it is real, with these
// fields.
void check_built(Bytes& in)
{
    CallTime want;
    want.found = true;
    const unsigned form = in.next() % 5;
    want.year = (in.next() * 256 + in.next()) % 10000;
    want.month = in.next() % 14;
    want.day = in.next() % 33;
    want.hour = in.next() % 26;
    want.minute = in.next() % 62;
    want.second = in.next() % 62;
    const unsigned digits = form == 0 ? 2 : in.next() % 5;
    for (unsigned i = 0; i < digits; ++i)
        want.fraction[want.fractionDigits++] = static_cast<char>('0' + in.next() % 10);
    const std::string fraction = digits ? "." + std::string(want.fraction, digits) : "";
    char text[96];
    switch (form) {
    case 0:
        want.hasYear = want.hasDate = true;
        std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u:%02u%s - Recv: ", want.day, want.month, want.year,
                      want.hour, want.minute, want.second, fraction.c_str());
        break;
    case 1:
    case 2:
        want.hasYear = want.hasDate = true;
        std::snprintf(text, sizeof text, "%04u%c%02u%c%02u%c%02u:%02u:%02u%s ", want.year, form == 1 ? '/' : '-',
                      want.month, form == 1 ? '/' : '-', want.day, in.next() % 2 ? 'T' : ' ', want.hour, want.minute,
                      want.second, fraction.c_str());
        break;
    case 3:
        want.year = want.month = want.day = 0;
        std::snprintf(text, sizeof text, "[%02u:%02u:%02u%s] ", want.hour, want.minute, want.second, fraction.c_str());
        break;
    default:
        want.hasDate = true;
        want.year = 0;
        want.month = 1 + want.month % 12;
        std::snprintf(text, sizeof text, "%s %2u %02u:%02u:%02u%s host ", MonthNames[want.month - 1], want.day,
                      want.hour, want.minute, want.second, fraction.c_str());
    }
    const CallTime got = parse_call_time(text);
    if (real(want) ? !same(got, want) : got.found)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CallTime found = parse_call_time({reinterpret_cast<const char*>(data), size});
    if (found.found)
        check_found(found);
    Bytes in{data, size};
    check_built(in);
    return 0;
}
