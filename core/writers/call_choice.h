// What a run asks of the views that list calls: which calls (the filter),
// in which order, and how the summary groups them. The texts are views of
// the caller's storage (the command line), valid for the whole run.
#pragma once

#include "call_table.h"
#include "report_findings.h"

#include <optional>
#include <string_view>

enum class CallSort { Input, Time, File, Rate, Cause };
enum class SummaryBy { File, Line, Day, Cause, Finding };

struct CallFilter {
    bool failed = false;            // only calls that ended abnormally
    std::string_view cause;         // the cause's short text or its code; empty: any
    std::string_view since;         // YYYY-MM-DD, inclusive; empty: no bound
    std::string_view until;         // YYYY-MM-DD, inclusive; empty: no bound
    std::string_view finding;       // a rule's id; empty: any

    bool active() const { return failed || !cause.empty() || !since.empty() || !until.empty() || !finding.empty(); }
    // Whether a call passes; findings are those of its report (needed only
    // where finding is set). year: the year of a stamp without one, 0 for
    // none (such a call then passes no date bound).
    bool passes(const CallRow& call, const Findings& found, unsigned year) const;
};

struct CallChoice {
    CallFilter filter;
    CallSort sort = CallSort::Input;
    SummaryBy by = SummaryBy::File;
    std::string_view lineRule;      // a regular expression; its first group names the line
    unsigned year = 0;              // --year: for stamps without one; 0: none
};

// The words of the option values, for the command line and its help.
template <typename Value>
struct ChoiceWord {
    std::string_view word;
    Value value;
};

inline constexpr ChoiceWord<CallSort> CallSortWords[] = {
    {"time", CallSort::Time}, {"file", CallSort::File}, {"rate", CallSort::Rate}, {"cause", CallSort::Cause},
};
inline constexpr ChoiceWord<SummaryBy> SummaryByWords[] = {
    {"file", SummaryBy::File}, {"line", SummaryBy::Line}, {"day", SummaryBy::Day},
    {"cause", SummaryBy::Cause}, {"finding", SummaryBy::Finding},
};

template <typename Value, std::size_t N>
std::optional<Value> choice_of(const ChoiceWord<Value> (&words)[N], std::string_view word)
{
    for (const ChoiceWord<Value>& w : words)
        if (w.word == word)
            return w.value;
    return std::nullopt;
}

// A date as the filter takes it: YYYY-MM-DD of a real day.
bool is_iso_date(std::string_view text);
// The cause a filter names: a short text as the call table writes it, or a
// code (decimal, or hex with 0x); nullopt for none.
std::optional<std::uint16_t> cause_named(std::string_view text);
// Whether id is one of the findings' rules.
bool is_rule_id(std::string_view id);

// The date of a call as YYYY-MM-DD (year: for a stamp without one, 0:
// none, then --MM-DD); empty without a date. out has room for 16.
std::string_view call_day(const CallRow& call, unsigned year, char (&out)[16]);
