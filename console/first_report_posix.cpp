// Before the default decode of a large regular file, the threads of the
// front-end find where its first report can begin, and the stream moves
// there. QD_SEARCH_THREADS (1 turns the search off) and QD_SEARCH_RANGE
// (bytes per range; a file of fewer than two ranges is searched by the
// decode alone) are for the benchmark and the tests.
#include "input_file.h"
#include "parallel_search_posix.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr unsigned MaxThreads = 64;

template <typename Number>
void read_setting(const char* name, Number& value, Number least, Number most)
{
    const char* text = std::getenv(name);
    Number read{};
    if (text && std::from_chars(text, text + std::strlen(text), read).ec == std::errc{})
        value = std::clamp(read, least, most);
}

} // namespace

void skip_to_first_report(std::FILE* stream, LineCount* lines)
{
    const int fd = fileno(stream);
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    SearchPlan plan;
    read_setting("QD_SEARCH_RANGE", plan.rangeSize, off_t{1}, off_t{1} << 40);
    const off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0 || info.st_size - start < 2 * plan.rangeSize)
        return;
    plan.threads = std::min(plan.threads, std::max(std::thread::hardware_concurrency(), 1u));
    read_setting("QD_SEARCH_THREADS", plan.threads, 1u, MaxThreads);
    if (plan.threads < 2)
        return;
    const off_t begin = first_report_piece(fd, start, info.st_size, plan, lines);
    // Nothing has been read through the stream yet: it reads on from the
    // descriptor's offset (fseeko would read up to a buffer's worth).
    if (begin != start)
        lseek(fd, begin, SEEK_SET);
}
