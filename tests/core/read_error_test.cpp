// A stream that fails part-way: the decode keeps what it read and says why
// the input ended.
#include "decoder.h"
#include "line_output.h"
#include "report_buffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#ifdef __GLIBC__

namespace {

// Runs one decode over a custom stdio stream, once with read-ahead and once without; the cookie
// carries the text and the read position between callbacks, and the test then compares the return
// value, the stored error number and the printed rows.
struct FailingSource {
    std::string text;
    std::size_t offset = 0;
};

// Hands out the text, then fails every further read with EIO.
ssize_t read_then_fail(void* cookie, char* buffer, std::size_t size)
{
    auto& source = *static_cast<FailingSource*>(cookie);
    // Returning 0 here would signal a normal end of file; -1 with errno set makes stdio report a
    // read error.
    if (source.offset == source.text.size()) {
        errno = EIO;
        return -1;
    }
    // A request smaller than the rest gets only that much, and offset lets the next call continue
    // there.
    const std::size_t n = std::min(size, source.text.size() - source.offset);
    std::memcpy(buffer, source.text.data() + source.offset, n);
    source.offset += n;
    return static_cast<ssize_t>(n);
}

TEST(ReadError, RowsForWhatWasReadAndTheErrorNumber)
{
    for (bool readAhead : {false, true}) {
        FailingSource failing{"noise\nDIAG <2A4D3263 0=10 1=0>\nmore noise\n"};
        // The stream keeps a pointer to failing, which must outlive it; with no close callback,
        // fclose leaves the struct alone.
        std::FILE* stream = fopencookie(&failing, "r", {read_then_fail, nullptr, nullptr, nullptr});
        ASSERT_NE(stream, nullptr);
        ReportBuffer buffer;
        ReportBufferOutput out(buffer);
        DecodeSource source{.stream = stream, .readAhead = readAhead};
        // The result is 0 despite the failed read; only readError tells of it.
        EXPECT_EQ(decode_diagnostics(InputMode::LineStream, source, out), 0);
        std::fclose(stream);
        EXPECT_EQ(source.readError, EIO) << "read ahead: " << readAhead;
        EXPECT_STREQ(buffer.text, "Diag Command Specification rev.: 1.0\r\n"
                                  "Call Setup Result code         : No previous call\r\n")
            << "read ahead: " << readAhead;
    }
}

} // namespace

#endif
