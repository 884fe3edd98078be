// The time of a call, read from the text that stood before its answer's first
// marker: the date and time stamp forms that terminal, fax and system logs
// write, turned into ISO 8601 text.
#pragma once

#include <cstddef>
#include <string_view>

struct CallTime {
    bool found = false;
    bool hasYear = false;    // false: a stamp such as syslog's that names no year
    bool hasDate = false;    // false: a time of day alone
    unsigned year = 0;
    unsigned month = 0;
    unsigned day = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    char fraction[10] = {};  // the digits after the seconds, as written (at most 9)
    std::size_t fractionDigits = 0;
};

// The first stamp in context, leftmost first: the modem log stamp
// "dd.mm.yyyy hh:mm:ss.ff - Recv:", "yyyy/mm/dd hh:mm:ss", "yyyy-mm-dd
// hh:mm:ss" (also with 'T'), "[hh:mm:ss]" and syslog's "Mmm dd hh:mm:ss",
// each with an optional fraction of a second. A stamp whose fields are no
// real date or time (month 13, 31 April, 24:00) is not taken.
CallTime parse_call_time(std::string_view context);

// Room for the longest text of iso_time and table_time.
inline constexpr std::size_t CallTimeTextSize = 32;

// ISO 8601 without a zone (the logs name none): 2002-11-20T22:29:14.00 for a
// full stamp, --11-20T22:29:14 (month and day, no year) for a stamp without
// year, 22:29:14 for a time of day alone. Empty when !time.found.
std::string_view iso_time(const CallTime& time, char (&out)[CallTimeTextSize]);

// The same for reading in a table: a blank for the 'T', no fraction, and
// 11-20 22:29:14 for a stamp without year.
std::string_view table_time(const CallTime& time, char (&out)[CallTimeTextSize]);
