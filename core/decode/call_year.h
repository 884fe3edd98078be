// The year of a stamp that names none (syslog's "Dec  5 09:40:19"): given
// by the user, else the latest such date not after the log's last change,
// which the log cannot have been written after. Where it came from goes out
// with it, so that no year is guessed silently.
#pragma once

#include "call_time.h"

#include <string_view>

enum class YearFrom { None, Stamp, Option, File };

// "stamp", "option", "file"; empty for None.
std::string_view year_from_name(YearFrom from);

// A local date and time, as a log's last change is known.
struct LocalTime {
    unsigned year = 0;   // 0: not known
    unsigned month = 0;
    unsigned day = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
};

struct YearHint {
    unsigned option = 0;   // --year; 0: none
    LocalTime file;        // the input's last change; year 0: none (standard input)
};

// Gives time the year it lacks, where hint has one, and says where its year
// came from: None for a time without date or a stamp whose year stays
// unknown.
YearFrom complete_year(CallTime& time, const YearHint* hint);

// The time of a report's context with its year completed.
CallTime call_time_of(std::string_view context, const YearHint* hint, YearFrom* from = nullptr);
