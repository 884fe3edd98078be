// Stamp forms as patterns over the context, tried at each position from the
// left; the first that matches with real date and time fields wins.
#include "call_time.h"

#include "char_class.h"
#include "scanner.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Pattern letters: Y, M, D, h, m, s a digit of the year, month, day, hour,
// minute, second; _ a digit or blank of a day written with a blank before
// one digit; F a digit of a fraction that is always written; f an optional
// fraction ('.' or ',' and digits); p any punctuation; t a blank or 'T';
// b a letter of an English month name's three-letter abbreviation. Any
// other character stands for itself.
struct StampForm {
    std::string_view pattern;
    bool logStamp;   // the modem log stamp, whose whole form the scanner knows
};

constexpr std::array<StampForm, 5> StampForms = {{
    {"DDpMMpYYYY hh:mm:sspFF", true},
    {"YYYY/MM/DDthh:mm:ssf", false},
    {"YYYY-MM-DDthh:mm:ssf", false},
    {"[hh:mm:ssf]", false},
    {"bbb _D hh:mm:ssf", false},
}};

constexpr std::array<std::string_view, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool is_alnum(char c) { return is_digit(c) || is_letter(c); }

unsigned digit(char c) { return static_cast<unsigned>(c - '0'); }

bool is_leap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned days_in_month(unsigned month, unsigned year, bool hasYear)
{
    constexpr unsigned Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && hasYear && !is_leap(year))
        return 28;
    return Days[month - 1];
}

bool valid(const CallTime& t)
{
    if (t.hasDate && (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.month, t.year, t.hasYear)))
        return false;
    return t.hour <= 23 && t.minute <= 59 && t.second <= 60;   // 60: a leap second
}

void add_fraction_digit(CallTime& t, char c)
{
    if (t.fractionDigits < sizeof t.fraction - 1)
        t.fraction[t.fractionDigits++] = c;
}

// Matches form at the start of text; the length matched, 0 when it does not.
std::size_t match(std::string_view form, std::string_view text, CallTime& t)
{
    t = CallTime{};
    char month[3];
    std::size_t monthLetters = 0;
    std::size_t i = 0;
    for (const char want : form) {
        const char c = i < text.size() ? text[i] : '\0';
        switch (want) {
        case 'Y': case 'M': case 'D': case 'h': case 'm': case 's': case 'F':
            if (!is_digit(c))
                return 0;
            switch (want) {
            case 'Y': t.year = t.year * 10 + digit(c); t.hasYear = t.hasDate = true; break;
            case 'M': t.month = t.month * 10 + digit(c); break;
            case 'D': t.day = t.day * 10 + digit(c); t.hasDate = true; break;
            case 'h': t.hour = t.hour * 10 + digit(c); break;
            case 'm': t.minute = t.minute * 10 + digit(c); break;
            case 's': t.second = t.second * 10 + digit(c); break;
            default: add_fraction_digit(t, c); break;
            }
            ++i;
            break;
        case '_':
            if (c != ' ' && !is_digit(c))
                return 0;
            t.day = c == ' ' ? 0 : digit(c);
            ++i;
            break;
        case 'f':
            if ((c == '.' || c == ',') && i + 1 < text.size() && is_digit(text[i + 1]))
                for (++i; i < text.size() && is_digit(text[i]); ++i)
                    add_fraction_digit(t, text[i]);
            break;
        case 'p':
            if (!is_punctuation(c))
                return 0;
            ++i;
            break;
        case 't':
            if (c != ' ' && c != 'T')
                return 0;
            ++i;
            break;
        case 'b':
            if (!is_letter(c))
                return 0;
            month[monthLetters++] = c;
            ++i;
            break;
        default:
            if (c != want)
                return 0;
            ++i;
        }
    }
    if (monthLetters != 0) {
        const auto found = std::find(MonthNames.begin(), MonthNames.end(), std::string_view(month, monthLetters));
        if (found == MonthNames.end())
            return 0;
        t.month = static_cast<unsigned>(found - MonthNames.begin()) + 1;
        t.hasDate = true;
    }
    return i;
}

// Whether the modem log stamp begins text. The context has been trimmed, so
// the blank that closes the stamp may be gone.
bool is_log_stamp(std::string_view text)
{
    char copy[64];
    const std::size_t n = std::min(text.size(), sizeof copy - 2);
    std::memcpy(copy, text.data(), n);
    copy[n] = ' ';
    copy[n + 1] = '\0';
    return timestamp_length(copy) != 0;
}

char* put_number(char* out, unsigned n, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return out + digits;
}

std::string_view format(const CallTime& t, char (&out)[CallTimeTextSize], bool iso)
{
    if (!t.found)
        return {};
    char* p = out;
    if (t.hasDate) {
        if (t.hasYear) {
            p = put_number(p, t.year, 4);
            *p++ = '-';
        } else if (iso) {
            *p++ = '-';
            *p++ = '-';
        }
        p = put_number(p, t.month, 2);
        *p++ = '-';
        p = put_number(p, t.day, 2);
        *p++ = iso ? 'T' : ' ';
    }
    p = put_number(p, t.hour, 2);
    *p++ = ':';
    p = put_number(p, t.minute, 2);
    *p++ = ':';
    p = put_number(p, t.second, 2);
    if (iso && t.fractionDigits != 0) {
        *p++ = '.';
        std::memcpy(p, t.fraction, t.fractionDigits);
        p += t.fractionDigits;
    }
    return std::string_view(out, static_cast<std::size_t>(p - out));
}

} // namespace

CallTime parse_call_time(std::string_view context)
{
    CallTime t;
    for (std::size_t at = 0; at < context.size(); ++at) {
        // Every form begins with a digit, '[' or a letter.
        const char c = context[at];
        if ((!is_alnum(c) && c != '[') || (at > 0 && is_alnum(context[at - 1])))
            continue;
        const std::string_view rest = context.substr(at);
        for (const StampForm& form : StampForms) {
            const std::size_t length = match(form.pattern, rest, t);
            if (length == 0 || (length < rest.size() && is_digit(rest[length])) || !valid(t))
                continue;
            if (form.logStamp && !is_log_stamp(rest))
                continue;
            t.found = true;
            return t;
        }
    }
    return CallTime{};
}

std::string_view iso_time(const CallTime& time, char (&out)[CallTimeTextSize]) { return format(time, out, true); }

std::string_view table_time(const CallTime& time, char (&out)[CallTimeTextSize]) { return format(time, out, false); }
