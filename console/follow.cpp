// Following logs: a thread for each log decodes it as it
// grows, every report goes to one writer, whole and at once, and a signal
// ends every decode at the end of what has been read.
#include "follow.h"

#include "banner.h"
#include "console_options.h"
#include "followed_log.h"
#include "report_format.h"
#include "report_output.h"
#include "shared_writer.h"
#include "stop_signal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Followed {
    FollowedLog log;
    SharedWriter::Feed feed;
};

void follow_one(Followed& f, SharedWriter& shared, ConsoleOutput& out)
{
    const auto say = [&](const char* why) {
        const std::lock_guard<std::mutex> hold(shared.lock());
        out.flush();
        std::fflush(stdout);
        std::fprintf(stderr, "cannot follow file %s: %s (waiting for it)\n", f.log.name().c_str(), why);
    };
    bool opened = false;
    while (f.log.open_next(say)) {
        opened = true;
        DecodeSource source{.blocks = &f.log, .name = f.log.name()};
        decode_reports(Reading::EveryReport, source, f.feed);
        if (f.log.stopped())
            break;
    }
    if (opened)
        f.feed.finish();
}

} // namespace

int run_follow(const ConsoleOptions& given, ConsoleOutput& out)
{
    if (given.files.empty()) {
        std::fprintf(stderr, "--follow: name the log files to follow\n");
        return 1;
    }
    // A followed log has every report decoded, as with -all.
    ConsoleOptions options = given;
    options.allReports = true;
    static char lines[1 << 16];
    out.collect(lines, false);

    StopSignal stop;
    FormatWriter format(options, out);
    if (options.format == ReportFormat::Text)
        write_banner(format.lines());
    format.begin_live();

    // QD_FOLLOW_POLL=1 looks every second instead of through inotify: for
    // the tests of that way, and file systems whose changes inotify misses.
    const char* polled = std::getenv("QD_FOLLOW_POLL");
    const bool poll = polled && std::strcmp(polled, "1") == 0;
    SharedWriter shared(format.writer());
    std::vector<std::unique_ptr<Followed>> logs;
    for (const char* name : options.files)
        logs.emplace_back(new Followed{FollowedLog(name, stop, poll), SharedWriter::Feed(shared, name)});
    std::vector<std::thread> threads;
    for (auto& f : logs)
        threads.emplace_back(follow_one, std::ref(*f), std::ref(shared), std::ref(out));
    for (std::thread& t : threads)
        t.join();
    format.finish();
    return 0;
}
