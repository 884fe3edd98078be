// The every-report reading with threads searching ahead against the reading
// alone: for any threads, range and block sizes, every writer is told the
// same reports, messages, rows and line numbers.
#include "mapped_file.h"
#include "search_plan_bytes.h"
#include "searched_decode.h"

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
    SearchedDecode decoded = decode_searched(mapped, fd, end, plan, format, true);
    mapped.close();
    if (decoded.readError != 0)
        std::abort();
    return std::move(decoded.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = search_input(data, size, 4);
    if (!input)
        return 0;
    constexpr ReportFormat Formats[] = {ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv, ReportFormat::Calls};
    const ReportFormat format = Formats[(data[0] >> 2) % std::size(Formats)];
    if (read_all(input->fd, format, &input->plan, input->size()) != read_all(input->fd, format, nullptr, 0))
        std::abort();
    return 0;
}
