// The every-report reading with threads searching ahead against the reading
// alone: for any threads, range and block sizes, every writer is told the
// same reports, messages, rows and line numbers.
#include "mapped_file.h"
#include "marker_lines_posix.h"
#include "report_formats.h"
#include "reports.h"
#include "string_output.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::string read_all(int fd, ReportFormat format, const SearchPlan* plan, off_t end)
{
    if (lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    // Windows of the mapping larger than the reading's longest piece.
    static MappedFile mapped(1 << 16);
    if (!mapped.open(fd))
        std::abort();   // a regular file of at least one byte
    std::unique_ptr<SearchedFile> searched;
    if (plan)
        searched = std::make_unique<SearchedFile>(mapped, fd, 0, end, *plan);
    StringOutput out;
    const auto writer = make_report_writer(format, out, {.every = true, .findings = true});
    DecodeSource source{.readAhead = true, .blocks = searched ? static_cast<FileBlocks*>(searched.get()) : &mapped};
    decode_reports(Reading::EveryReport, source, *writer);
    writer->end_run();
    searched.reset();
    mapped.close();
    if (source.readError != 0)
        std::abort();
    return out.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t Plan = 4;
    if (size <= Plan)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + Plan, size - Plan);
    SearchPlan plan;
    plan.threads = 1 + data[0] % 4;
    plan.rangeSize = 1 + (data[1] * 256 + data[2]) % 1024;
    plan.blockSize = 1 + data[3] % static_cast<std::size_t>(plan.rangeSize);
    constexpr ReportFormat Formats[] = {ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv, ReportFormat::Calls};
    const ReportFormat format = Formats[(data[0] >> 2) % std::size(Formats)];

    const int fd = memfd_create("qd-searched-fuzz", 0);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::abort();
    if (read_all(fd, format, &plan, static_cast<off_t>(text.size())) != read_all(fd, format, nullptr, 0))
        std::abort();
    close(fd);
    return 0;
}
