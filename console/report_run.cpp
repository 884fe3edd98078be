// Every input of a run in the modes beyond the default decode. Standard
// output carries the reports alone, so that it stays valid JSON or CSV;
// whatever is said about the run goes to standard error. An input that
// fails is named there and the others are decoded all the same.
#include "report_run.h"

#include "banner.h"
#include "command_line.h"
#include "compressed_input.h"
#include "console_options.h"
#include "file_time.h"
#include "gzip_blocks.h"
#include "input_file.h"
#include "live_run.h"
#include "live_input.h"
#include "log_file.h"
#include "memory_blocks.h"
#include "mode_options.h"
#include "prefix_options.h"
#include "product_facts.h"
#include "report_format.h"
#include "report_output.h"
#include "usage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view HelpHead[] = {
    UsageLine,
    "       #qd [-all] [-json | -csv | -calls | -summary] [option] [prefix] [file...]",
    "Decodes the modem's diagnostics answers in a log (gzip-compressed or not).",
    "  +TEXT            put TEXT and a space in front of every line of a text report",
    "  -prefix TEXT     the same, TEXT taken from the next argument as it is",
    "  -noprefix        no prefix (the default)",
    "  -all, --all      every report of each log, not only the first",
};
constexpr std::string_view HelpTail[] = {
    "  --by=GROUP       -summary by file, line, day, cause or finding",
    "  --line=REGEX     the line of a file name: REGEX's first group (--by=line)",
    "  --failed         only the calls that FAILED",
    "  --cause=CAUSE    only the calls of CAUSE as -calls writes it, or its code",
    "  --since=DATE     only the calls on or after DATE (YYYY-MM-DD)",
    "  --until=DATE     only the calls on or before DATE",
    "  --finding=RULE   only the calls with a finding of RULE (-json -why)",
    "  --sort=KEY       -calls, -csv, -summary by time, file, rate or cause",
    "  --year=YYYY      the year of a time stamp that has none",
    "  -why, --why      each report's findings: why the call was slow or ended",
    "  --color=WHEN     colour of -all, -calls: auto (on a terminal), never, always",
    "  -f, --follow     wait for more at the end of each file, like tail -F",
    "  --port=DEVICE    ask the modem on a serial port for its answer; with",
    "                   --speed=BPS, --flow=rtscts|none, --command=TEXT and",
    "                   --timeout=SECONDS",
    "  -h, -?, ?        the usage line alone",
    "  --help           this help",
    "  --version        the product and its version",
    "With -all, -json, -csv, -calls or -summary: several files, standard output",
    "holds only reports, messages go to standard error, and the status is 1 if",
    "any file failed.",
};
// Where the text of an option's help line begins.
constexpr std::size_t HelpColumn = 19;

void write_lines(std::span<const std::string_view> lines)
{
    for (std::string_view line : lines)
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
}

// The first report alone, of the text or as JSON, is searched for by threads
// in a large file.
bool searches_first_report(const ConsoleOptions& options)
{
    const bool firstReport = options.format == ReportFormat::Text || options.format == ReportFormat::Json;
    return firstReport && !options.allReports;
}

// The help: a line for each format of the table between the fixed ones.
void write_help()
{
    write_lines(HelpHead);
    for (const ReportFormatRow& format : ReportFormats) {
        if (format.help.empty())
            continue;
        // A word that begins with 'h' after a single dash asks for help.
        std::string line = "  ";
        if (!format.name.starts_with('h'))
            line.append("-").append(format.name).append(", ");
        line.append("--").append(format.name);
        line.resize(std::max(line.size() + 2, HelpColumn), ' ');
        line += format.help;
        const std::string_view text = line;
        write_lines({&text, 1});
    }
    write_lines(HelpTail);
}

// A failed write anywhere (the line sink ends the run at once) is said
// before the process ends.
void say_failed_output()
{
    if (std::ferror(stdout))
        std::fprintf(stderr, "cannot write output: %s\n", std::strerror(errno != 0 ? errno : EIO));
}

class Run final : public NamedFiles {
public:
    Run(const ConsoleOptions& options, ConsoleOutput& out) : options_(options), out_(out), format_(options, out) {}

    void file(const char* name) override { decode(name); }

    // The argument whose files are decoded now.
    void from(const char* argument) { argument_ = argument; }

    void no_match(const char* pattern) override
    {
        say("cannot open file %s: %s\n", pattern, std::strerror(ENOENT));
        status_ = 1;
    }

    // name nullptr: standard input.
    void decode(const char* name);

    // After the last input.
    void finish() { format_.finish(); }

    int status() const { return status_; }

private:
    void decode_open(std::FILE* input, const char* name);
    void decode_text(std::string_view text, const char* name, const LocalTime& changed);
    void decode_source(DecodeSource& source, const char* name, bool compressed, const LocalTime& changed);

    // The reports before a message go out first, so that on a terminal the
    // message stands after them.
    void say(const char* format, const char* a, const char* b = "")
    {
        out_.flush();
        std::fprintf(stderr, format, a, b);
    }

    // Text reports name their log where a run has several: the plain report
    // of one log stays as it has always been.
    bool name_in_text(const char* name) const { return options_.files.size() > 1 || name != argument_; }

    const ConsoleOptions& options_;
    ConsoleOutput& out_;
    FormatWriter format_;
    const char* argument_ = nullptr;
    GzipBlocks gzip_;
    bool bannerWritten_ = false;
    int status_ = 0;
};

void Run::decode(const char* name)
{
    std::FILE* input = stdin;
    if (name) {
        std::string_view text;
        LocalTime changed;
        if (!open_named_input(name, input, text, changed)) {
            say("cannot open file %s: %s\n", name, std::strerror(errno));
            status_ = 1;
            return;
        }
        if (!input) {
            decode_text(text, name, changed);
            return;
        }
    }
    decode_open(input, name);
    if (input != stdin)
        std::fclose(input);
}

void Run::decode_open(std::FILE* input, const char* name)
{
    buffer_input(input, out_);
    if (is_interactive(input)) {
        if (name)
            say("cannot read file %s: %s\n", name, "it is a terminal");
        else
            say("%s\n", "standard input is a terminal: name a log file or redirect one");
        status_ = 1;
        return;
    }
    if (options_.format == ReportFormat::Text && !bannerWritten_) {
        write_banner(format_.lines());
        bannerWritten_ = true;
    }
    // Before the first read, which may wait.
    if (!is_regular_file(input))
        format_.show_head();
    const bool compressed = begins_compressed(input);
    DecodeSource source{.stream = input};
    std::optional<LiveInput> live;
    if (compressed) {
        gzip_.start(input);
        source.readAhead = true;
        source.blocks = &gzip_;
    } else {
        // The first report of a large file is searched for by threads, which
        // count the lines they pass for the JSON's line numbers.
        if (searches_first_report(options_))
            skip_to_first_report(input, options_.format == ReportFormat::Json ? &source.lines : nullptr);
        source.readAhead = is_regular_file(input);
        // The every-report reading of a large file has threads searching ahead.
        source.blocks = searches_first_report(options_) ? map_input(input) : map_input_searched(input);
        // A pipe: every report as soon as its answer has ended.
        if (!source.blocks && format_.reading() == Reading::EveryReport)
            source.blocks = live.emplace(input).blocks();
    }
    LocalTime changed;
    if (name && !file_local_time(input, changed))
        changed = {};
    decode_source(source, name, compressed, changed);
    if (source.readError == 0 && !compressed)
        give_back_unread(input, source.unread);
    end_input_search();
}

// A small log read whole: no stream, no offset to give back.
void Run::decode_text(std::string_view text, const char* name, const LocalTime& changed)
{
    collect_output(out_, true);
    MemoryBlocks blocks(text);
    DecodeSource source{.readAhead = true, .blocks = &blocks};
    decode_source(source, name, false, changed);
}

void Run::decode_source(DecodeSource& source, const char* name, bool compressed, const LocalTime& changed)
{
    if (options_.format == ReportFormat::Text && !bannerWritten_) {
        write_banner(format_.lines());
        bannerWritten_ = true;
    }
    const bool named = name && (options_.format != ReportFormat::Text || name_in_text(name));
    if (format_.decode(source, named ? name : "", changed) != 0)
        status_ = 1;
    if (source.readError != 0) {
        const char* why = std::strerror(source.readError);
        char problem[128];
        if (compressed && !gzip_.problem().empty()) {
            const std::string_view p = gzip_.problem();
            std::snprintf(problem, sizeof problem, "%.*s", static_cast<int>(p.size()), p.data());
            why = problem;
        }
        if (name)
            say("cannot read file %s: %s\n", name, why);
        else
            say("cannot read input: %s\n", why);
        status_ = 1;
    }
}

} // namespace

int run_reports(const ConsoleOptions& options)
{
    if (options.help) {
        write_help();
        return 0;
    }
    if (options.version) {
        const std::string_view lines[] = {QD_PRODUCT_NAME " " QD_VERSION_TEXT, QD_COPYRIGHT};
        write_lines(lines);
        return 0;
    }
    // The prefix belongs to text reports; JSON and CSV lines carry none.
    std::string_view prefix;
    const char* callRefusal = options.accepted ? call_options_refusal(options) : nullptr;
    if (!options.accepted || callRefusal ||
        (output_row(options).textLines && options.prefixText &&
         !make_prefix_text(options.prefixText, prefix_storage(), prefix))) {
        if (options.refusal) {
            std::fprintf(stderr, options.refusal, options.refused);
            std::fputc('\n', stderr);
        } else if (callRefusal) {
            std::fprintf(stderr, "%s\n", callRefusal);
        }
        std::fprintf(stderr, "%.*s\n", static_cast<int>(UsageLine.size()), UsageLine.data());
        return 1;
    }
    if (searches_first_report(options) && refuse_search_settings(stderr))
        return 1;
    std::atexit(say_failed_output);

    ConsoleOutput out(prefix);
    if (options.live.wanted())
        return finish_live(run_live(options, out), out);
    Run run(options, out);
    if (options.files.empty())
        run.decode(nullptr);
    for (const char* argument : options.files) {
        run.from(argument);
        if (argument == StandardInputName)
            run.decode(nullptr);
        else
            expand_file_name(argument, run);
    }
    run.finish();
    out.flush();
    if (std::fflush(stdout) != 0)
        return 1;   // said on the way out
    return run.status();
}
