// A date without year falls in the file's year when it is not after the
// file's last change, else in the year before (a log of late December read
// in January); 29 February goes back to the latest leap year.
#include "call_year.h"

#include <tuple>

namespace {

bool is_leap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

} // namespace

std::string_view year_from_name(YearFrom from)
{
    constexpr std::string_view Names[] = {"", "stamp", "option", "file"};
    return Names[static_cast<std::size_t>(from)];
}

YearFrom complete_year(CallTime& time, const YearHint* hint)
{
    if (!time.found || !time.hasDate)
        return YearFrom::None;
    if (time.hasYear)
        return YearFrom::Stamp;
    if (!hint)
        return YearFrom::None;
    if (hint->option != 0) {
        if (time.month == 2 && time.day == 29 && !is_leap(hint->option))
            return YearFrom::None;   // no such day in the year given
        time.year = hint->option;
        time.hasYear = true;
        return YearFrom::Option;
    }
    const LocalTime& f = hint->file;
    if (f.year == 0)
        return YearFrom::None;
    const auto stamp = std::make_tuple(time.month, time.day, time.hour, time.minute, time.second);
    unsigned year = stamp <= std::make_tuple(f.month, f.day, f.hour, f.minute, f.second) ? f.year : f.year - 1;
    while (time.month == 2 && time.day == 29 && !is_leap(year) && year > 0)
        --year;
    time.year = year;
    time.hasYear = true;
    return YearFrom::File;
}

CallTime call_time_of(std::string_view context, const YearHint* hint, YearFrom* from)
{
    CallTime time = parse_call_time(context);
    const YearFrom where = complete_year(time, hint);
    if (from)
        *from = where;
    return time;
}
