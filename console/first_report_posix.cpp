// Before the default decode of a large regular file, the threads of the
// front-end find where its first report can begin, and the stream moves
// there. QD_SEARCH_THREADS (1 turns the search off) and QD_SEARCH_RANGE
// (bytes per range; a file of fewer than two ranges is searched by the
// decode alone) are for the benchmark and the tests.
#include "input_file.h"
#include "parallel_search_posix.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

struct Setting {
    const char* name;
    const char* what;
    unsigned long long least;
    unsigned long long most;
};

// A range smaller than the block a thread reads at a time only multiplies
// the ranges (a range of 1 byte took 49 bytes of memory per byte of the
// file); one beyond 1 GiB leaves a thread alone with most of any log.
constexpr Setting Threads{"QD_SEARCH_THREADS", "the number of threads", 1, 64};
constexpr Setting Range{"QD_SEARCH_RANGE", "the bytes of a range", SearchPlan{}.blockSize,
                        std::size_t{1} << 30};
constexpr const Setting* Settings[] = {&Threads, &Range};

enum class Reading { Unset, Taken, Refused };

// Digits only, nothing before or after them, within the setting's bounds.
// An empty value counts as unset, as a shell's `NAME= qd` means.
Reading read_setting(const Setting& setting, unsigned long long& value)
{
    const char* text = std::getenv(setting.name);
    if (!text || !*text)
        return Reading::Unset;
    const char* end = text + std::strlen(text);
    unsigned long long read = 0;
    const bool digits = std::all_of(text, end, [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::from_chars(text, end, read).ec != std::errc{} || read < setting.least || read > setting.most)
        return Reading::Refused;
    value = read;
    return Reading::Taken;
}

template <typename Number>
void take_setting(const Setting& setting, Number& value)
{
    unsigned long long read = 0;
    if (read_setting(setting, read) == Reading::Taken)
        value = static_cast<Number>(read);
}

// The value as a message shows it: control bytes as '?', a long one cut.
void show_value(const char* text, char* out, std::size_t size)
{
    constexpr std::size_t Shown = 40;
    std::size_t n = 0;
    for (; text[n] && n < Shown && n + 1 < size; ++n)
        out[n] = static_cast<unsigned char>(text[n]) < 0x20 || text[n] == 0x7f ? '?' : text[n];
    out[n] = '\0';
    if (text[n] && n + 4 < size)
        std::strcpy(out + n, "...");
}

} // namespace

bool refuse_search_settings(std::FILE* to)
{
    bool refused = false;
    for (const Setting* setting : Settings) {
        unsigned long long ignored = 0;
        if (read_setting(*setting, ignored) != Reading::Refused)
            continue;
        char shown[48];
        show_value(std::getenv(setting->name), shown, sizeof shown);
        std::fprintf(to, "setting %s=%s refused: %s, in digits, from %llu to %llu\n", setting->name, shown,
                     setting->what, setting->least, setting->most);
        refused = true;
    }
    return refused;
}

void skip_to_first_report(std::FILE* stream, LineCount* lines)
{
    const int fd = fileno(stream);
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    SearchPlan plan;
    take_setting(Range, plan.rangeSize);
    const off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0 || info.st_size - start < 2 * plan.rangeSize)
        return;
    plan.threads = std::min(plan.threads, std::max(std::thread::hardware_concurrency(), 1u));
    take_setting(Threads, plan.threads);
    if (plan.threads < 2)
        return;
    const off_t begin = first_report_piece(fd, start, info.st_size, plan, lines);
    // Nothing has been read through the stream yet: it reads on from the
    // descriptor's offset (fseeko would read up to a buffer's worth).
    if (begin != start)
        lseek(fd, begin, SEEK_SET);
}
