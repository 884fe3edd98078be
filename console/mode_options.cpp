// The option words of the modes beyond the default decode: the formats of
// the core's table, -all and -why, --color (also --colour), --help and
// --version.
#include "mode_options.h"

#include "prefix_options.h"

#include <array>
#include <charconv>
#include <regex>
#include <string_view>

namespace {

// One row of a word table: the value is either an enumerator or a pointer to the bool member that
// the word sets.
template <typename Value>
struct Word {
    std::string_view word;
    Value value;
};

constexpr std::array<Word<bool ConsoleOptions::*>, 2> FlagWords = {{
    {"all", &ConsoleOptions::allReports},
    {"why", &ConsoleOptions::why},
}};

constexpr std::array<Word<ColorChoice>, 3> ColorWords = {{
    {"auto", ColorChoice::Auto},
    {"never", ColorChoice::Never},
    {"always", ColorChoice::Always},
}};

// A word counts in either spelling, the one is_option_word() knows or the long one.
bool is_word(std::string_view argument, std::string_view word)
{
    return is_option_word(argument, word) || is_long_option(argument, word);
}

bool is_form(ReportFormat format) { return format == ReportFormat::Csv || format == ReportFormat::Json; }

// -summary takes -csv or -json as its form, in either order; the other
// formats exclude one another.
bool take_format(ReportFormat format, ConsoleOptions& options)
{
    // Text stands for no format chosen yet. With -summary -csv, the first word sets format to
    // Summary and the second sets summaryForm to Csv; with -csv -summary, Csv moves over to
    // summaryForm and the result is the same. A second -csv without -summary matches no case and
    // is refused.
    if (options.format == ReportFormat::Text) {
        options.format = format;
        return true;
    }
    // Summary and its form are both set by now, so a third format word has no place left.
    if (options.summaryForm != ReportFormat::Text)
        return false;
    if (options.format == ReportFormat::Summary && is_form(format)) {
        options.summaryForm = format;
        return true;
    }
    if (format == ReportFormat::Summary && is_form(options.format)) {
        options.summaryForm = options.format;
        options.format = format;
        return true;
    }
    return false;
}

// std::regex reports a malformed pattern only by throwing from its constructor, so the rule is
// built here just for that test and dropped; the option keeps the text.
bool valid_regex(std::string_view text)
{
    try {
        std::regex rule(std::string(text), std::regex::ECMAScript);
        return true;
    } catch (const std::regex_error&) {
        return false;
    }
}

// The length test refuses "02024", and the end pointer refuses "20a4", where from_chars stops
// after 20. "0000" is refused because year 0 means that none was given. year may be written even
// when the result is false, so the caller passes a local variable.
bool valid_year(std::string_view text, unsigned& year)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), year);
    return text.size() == 4 && result.ec == std::errc() && result.ptr == text.data() + text.size() && year != 0;
}

// The options of the calls listed: --failed, the filter's values, --sort,
// --by, --line and --year. Each may be given once.
Taken take_call_option(std::string_view argument, ConsoleOptions& options)
{
    CallChoice& calls = options.calls;
    std::string_view value;
    // given must be worked out before the caller stores the new value, or the first use would look
    // like a second. The callers store the value even after a refusal and return the refusal.
    // callOptions records that some such option was used, for call_options_refusal() to check
    // against the mode.
    const auto once = [&](bool given) {
        if (given)
            return refuse(options, "%s is given twice", argument.data());
        options.callOptions = true;
        return Taken::Yes;
    };
    if (is_long_option(argument, "failed")) {
        const Taken taken = once(calls.filter.failed);
        calls.filter.failed = true;
        return taken;
    }
    // One option whose value is kept as text: the filter field it fills, the test its value must
    // pass, and the message for a value that fails. The message is a format string whose single %s
    // takes the whole argument.
    struct TextValue {
        std::string_view word;
        std::string_view CallFilter::*field;
        bool (*valid)(std::string_view);
        const char* refusal;
    };
    static constexpr TextValue TextValues[] = {
        {"cause", &CallFilter::cause, [](std::string_view v) { return cause_named(v).has_value(); },
         "%s: a cause as -calls writes it (\"carrier lost\") or its code"},
        {"since", &CallFilter::since, is_iso_date, "%s: the date is YYYY-MM-DD"},
        {"until", &CallFilter::until, is_iso_date, "%s: the date is YYYY-MM-DD"},
        {"finding", &CallFilter::finding, is_rule_id, "%s: no finding has that rule (see -json -why)"},
    };
    for (const TextValue& t : TextValues)
        if (long_option_value(argument, t.word, value)) {
            if (!t.valid(value))
                return refuse(options, t.refusal, argument.data());
            // An empty field means that the option has not been given yet, so no separate flag is
            // needed.
            const Taken taken = once(!(calls.filter.*t.field).empty());
            calls.filter.*t.field = value;
            return taken;
        }
    if (long_option_value(argument, "sort", value)) {
        const auto sort = choice_of(CallSortWords, value);
        if (!sort)
            return refuse(options, "%s: the order is time, file, rate or cause", argument.data());
        const Taken taken = once(calls.sort != CallSort::Input);
        calls.sort = *sort;
        return taken;
    }
    if (long_option_value(argument, "by", value)) {
        const auto by = choice_of(SummaryByWords, value);
        if (!by)
            return refuse(options, "%s: the groups are by file, line, day, cause or finding", argument.data());
        // by holds a valid grouping even when --by is absent, so its value cannot tell whether the
        // option was used; byGiven does, here and in call_options_refusal().
        const Taken taken = once(options.byGiven);
        options.byGiven = true;
        calls.by = *by;
        return taken;
    }
    if (long_option_value(argument, "line", value)) {
        // An empty pattern is a valid regular expression, but an empty lineRule means that --line
        // was not given, so it has to be refused separately.
        if (value.empty() || !valid_regex(value))
            return refuse(options, "%s: not a regular expression", argument.data());
        const Taken taken = once(!calls.lineRule.empty());
        calls.lineRule = value;
        return taken;
    }
    if (long_option_value(argument, "year", value)) {
        unsigned year = 0;
        if (!valid_year(value, year))
            return refuse(options, "%s: the year is YYYY", argument.data());
        const Taken taken = once(calls.year != 0);
        calls.year = year;
        return taken;
    }
    return Taken::No;
}

} // namespace

// Each may be given once; the formats exclude one another.
Taken take_mode_option(std::string_view argument, ConsoleOptions& options)
{
    if (is_long_option(argument, "help")) {
        options.help = true;
        return Taken::Yes;
    }
    if (is_long_option(argument, "version")) {
        options.version = true;
        return Taken::Yes;
    }
    // Yes and Rejected both end the search here; only No lets the word go on to the tables below.
    if (const Taken live = take_live_option(argument, options.live); live != Taken::No)
        return live;
    std::string_view value;
    if (long_option_value(argument, "color", value) || long_option_value(argument, "colour", value)) {
        for (const Word<ColorChoice>& c : ColorWords)
            if (value == c.word) {
                options.color = c.value;
                return Taken::Yes;
            }
        return refuse(options, "%s: the colour is auto, never or always", argument.data());
    }
    for (const Word<bool ConsoleOptions::*>& f : FlagWords)
        if (is_word(argument, f.word)) {
            if (options.*f.value)
                return refuse(options, "%s is given twice", argument.data());
            options.*f.value = true;
            return Taken::Yes;
        }
    // The Text row is passed over because Text is the state without a format word; take_format()
    // would take it for no choice at all.
    for (const ReportFormatRow& f : ReportFormats)
        if (f.format != ReportFormat::Text && is_word(argument, f.name)) {
            if (!take_format(f.format, options))
                return refuse(options, "%s: one format at most (-json, -csv, -calls or -summary)", argument.data());
            return Taken::Yes;
        }
    return take_call_option(argument, options);
}

// The checks wait for the whole command line because an option may stand before its mode, as in
// --sort=rate -calls. The first rule broken gives the message: --by=line -csv passes the first
// check, as its format is not Text, and stops at the second.
const char* call_options_refusal(const ConsoleOptions& options)
{
    const CallChoice& calls = options.calls;
    const bool summary = options.format == ReportFormat::Summary;
    if (options.callOptions && !options.allReports && options.format == ReportFormat::Text)
        return "the filters, --sort and --year belong to -all, -calls, -csv, -json and -summary";
    if (!summary && (options.byGiven || !calls.lineRule.empty()))
        return "--by and --line belong to -summary";
    if (calls.sort != CallSort::Input && !summary && options.format != ReportFormat::Calls &&
        options.format != ReportFormat::Csv)
        return "--sort belongs to -calls, -csv and -summary";
    // A lineRule gets this far only with -summary, since the second check has refused it
    // elsewhere; what remains is whether the groups are lines.
    if (!calls.lineRule.empty() && calls.by != SummaryBy::Line)
        return "--line names the lines of --by=line";
    return nullptr;
}
