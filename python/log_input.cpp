/*
 * Opens one named log, chooses how its bytes reach the decoder, and passes the reports to the
 * caller's writer through a year-hint wrapper. Compressed input goes through GzipBlocks and other
 * regular files through BlockRoom; anything else leaves DecodeSource with the bare stream.
 * Failures come back as a LogProblem, and an empty message is the sole sign of success.
 */
#include "log_input.h"

#include "compressed_input.h"
#include "file_blocks.h"
#include "file_time.h"
#include "gzip_blocks.h"
#include "log_file.h"
#include "reports.h"
#include "year_hint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A regular file is read in blocks; the console maps it instead, which
// needs a process-wide SIGBUS guard that has no place in a host's process.
struct BlockRoom {
    StreamBlocks blocks;
    char block[1 << 16];
};

// For example, ENOENT on a.log gives "cannot open file a.log: No such file or directory".
LogProblem problem(int error, std::string_view what, const std::string& name, std::string_view why)
{
    std::string message(what);
    message.append(name).append(": ").append(why);
    return {error, std::move(message)};
}

} // namespace

LogProblem decode_log_file(const std::string& name, ReportWriter& writer)
{
    // Cleared so that an older errno is not reported; a failed open that sets none becomes EIO.
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> input(open_log_file(name.c_str()));
    if (!input) {
        const int error = errno != 0 ? errno : EIO;
        return problem(error, "cannot open file ", name, std::strerror(error));
    }
    if (is_interactive(input.get()))
        return problem(0, "cannot read file ", name, "it is a terminal");

    DecodeSource source{.stream = input.get(), .name = name};
    const bool compressed = begins_compressed(input.get());
    // Both outlive decode_reports, since source holds only bare pointers to them, and, declared
    // after input, are destroyed before the stream closes.
    std::unique_ptr<GzipBlocks> gzip;
    std::unique_ptr<BlockRoom> room;
    if (compressed) {
        gzip = std::make_unique<GzipBlocks>();
        gzip->start(input.get());
        source.readAhead = true;
        source.blocks = gzip.get();
    } else if (is_regular_file(input.get())) {
        room = std::make_unique<BlockRoom>();
        room->blocks.start(input.get(), room->block);
        source.readAhead = true;
        source.blocks = &room->blocks;
    }
    // A stamp without year takes it from the file's last change, as in qd.
    YearHintWriter years(writer);
    LocalTime changed;
    if (file_local_time(input.get(), changed))
        years.set_hint({.option = 0, .file = changed});
    decode_reports(Reading::EveryReport, source, years);
    if (source.readError == 0)
        return {};
    std::string_view why = std::strerror(source.readError);
    // The decompressor's own text, where it has one, replaces the errno text; the errno itself is
    // still returned.
    if (compressed && !gzip->problem().empty())
        why = gzip->problem();
    return problem(source.readError, "cannot read file ", name, why);
}
