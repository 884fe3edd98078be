// The threads' search for the first report against the decode from the
// start: the default reading begun at the offset the search gives tells a
// writer the same report (heads, line numbers, messages, rows) and leaves
// the same offset after it as the reading from the stream's own offset, for
// any threads, range and block sizes and start; the offset is the piece that
// holds the first whole marker (or the last bytes where one could still be
// completed), and the lines it counts are those before it.
#include "decoder.h"
#include "mapped_file.h"
#include "parallel_search_posix.h"
#include "search_plan_bytes.h"
#include "reports.h"
#include "scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Everything the reading tells a writer, as text; the line numbers only
// where they are compared.
class RecordingWriter final : public ReportWriter {
public:
    explicit RecordingWriter(bool lines) : lines_(lines) {}
    std::string record;

    void begin_report(const ReportHead& head) override { add("begin", head); }
    void message(LinePieces text, std::uint64_t line) override
    {
        record += "message " + (lines_ ? std::to_string(line) : "") + ':';
        for (std::string_view piece : text)
            record += piece;
        record += '\n';
    }
    void row(const ReportRow& row, const DecodeSlots&) override
    {
        record += "row " + std::to_string(row.row) + ':';
        record.append(row.first).append("/").append(row.second) += '\n';
    }
    void end_report(const ReportHead& head) override { add("end", head); }
    void end_input(std::uint64_t reports) override { record += "run " + std::to_string(reports) + '\n'; }

private:
    void add(const char* what, const ReportHead& head)
    {
        record += std::string(what) + ' ' + std::to_string(head.number) + ' ' +
                  (lines_ ? std::to_string(head.line) : "") + ' ' +
                  (head.ok ? "ok " : "open ") + (head.contextCut ? "cut:" : ":");
        record.append(head.context) += '\n';
    }

    bool lines_;
};

struct Outcome {
    std::string record;
    off_t after;
};

// The default reading of the file from offset from, its lines before it
// given, as the console program runs it: mapped views, then the characters
// read ahead given back.
Outcome decode_from(int fd, off_t from, const LineCount* lines)
{
    if (lseek(fd, from, SEEK_SET) != from)
        std::abort();
    static MappedFile mapped(2 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    RecordingWriter writer(lines != nullptr);
    DecodeSource source{.readAhead = true, .lines = lines ? *lines : LineCount{}};
    if (mapped.open(fd))
        source.blocks = &mapped;
    else
        std::abort();   // a regular file of at least one byte from an offset inside it
    decode_reports(Reading::FirstReport, source, writer);
    const off_t after = mapped.offset_before(source.unread);
    mapped.close();
    if (source.readError != 0)
        std::abort();
    return {writer.record, after};
}

constexpr std::size_t PieceText = 511;

// The start of the piece that holds byte at, cutting text from start on as
// a read of at most 511 characters up to and including the next LF does.
std::size_t piece_holding(std::string_view text, std::size_t start, std::size_t at)
{
    for (std::size_t piece = start;;) {
        const std::size_t lf = text.find('\n', piece);
        const std::size_t next = std::min(piece + PieceText, lf == text.npos ? text.npos : lf + 1);
        if (at < next)
            return piece;
        piece = next;
    }
}

std::size_t expected_start(std::string_view text, std::size_t start)
{
    const std::size_t marker = std::min(text.find(DiagMarker, start), text.find(DiagMarkerNoSpace, start));
    if (marker != text.npos)
        return piece_holding(text, start, marker);
    const std::size_t reach = DiagMarker.size() - 1;
    return piece_holding(text, start, std::max(start, text.size() > reach ? text.size() - reach : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = search_input(data, size, 5);
    if (!input)
        return 0;
    const std::string_view text = input->text;
    const int fd = input->fd;
    const bool countLines = data[0] & 0x80;
    const std::size_t start = data[4] * text.size() / 256;
    LineCount lines;
    const off_t begin = first_report_piece(fd, static_cast<off_t>(start), input->size(), input->plan,
                                           countLines ? &lines : nullptr);
    // A file too short to hold a whole marker after start is left to the decode.
    const bool searched = text.size() - start > DiagMarker.size() - 1;
    if (begin != static_cast<off_t>(searched ? expected_start(text, start) : start))
        std::abort();
    if (countLines) {
        LineCount passed;
        passed.add(text.substr(start, static_cast<std::size_t>(begin) - start));
        if (lines.ends != passed.ends)
            std::abort();
    }
    if (begin != static_cast<off_t>(start)) {
        const LineCount none;
        const Outcome fromStart = decode_from(fd, static_cast<off_t>(start), countLines ? &none : nullptr);
        const Outcome fromPiece = decode_from(fd, begin, countLines ? &lines : nullptr);
        if (fromPiece.after != fromStart.after || fromPiece.record != fromStart.record)
            std::abort();
    }
    return 0;
}
