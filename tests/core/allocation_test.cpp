// A stream decode in the caller's room must not allocate: it runs in fixed
// buffers whatever the size of its input. Every operator new of this test
// program is counted.
#include "findings.h"
#include "first_report.h"
#include "key_table.h"
#include "line_output.h"
#include "temp_file.h"
#include "text_report.h"
#include "value_decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<long> allocations{0};
// Counts the lines it is given.
class LineCounter final : public LineOutput {
public:
    long lines = 0;

private:
    void put_line(std::string_view, LinePieces) override { ++lines; }
    void put_bytes(std::string_view) override {}
};

} // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(Allocation, StreamDecodeAllocatesNothing)
{
    std::string input;
    for (int i = 0; i < 2000; ++i)
        input += "01.02.2003 04:05:06.07 - Recv: CONNECT 33600/ARQ " + std::string(static_cast<std::size_t>(i % 700), 'x') + "\n";
    input += "DIAG <2A4D3263 0=10 4=\"quoted value\" 18=4A07F05A 7=1 3:0>\nDIAG <2A4D3263 FF=abc 52=3A98>\nOK\n";

    for (bool readAhead : {false, true}) {
        TempFile file(input);
        ASSERT_NE(file.stream(), nullptr);
        static FirstReportRoom room;
        static char block[1 << 16];
        room.block = block;
        LineCounter counter;
        TextReportWriter writer(counter);

        const long before = allocations;
        DecodeSource source{.stream = file.stream(), .readAhead = readAhead};
        decode_first_report(source, writer, room);
        const long during = allocations - before;

        EXPECT_EQ(during, 0) << "read ahead: " << readAhead;
        EXPECT_EQ(counter.lines, 10);   // the decode did run: 2 messages, 8 rows
    }
}

// The findings work in their own fixed storage too, so that a small build
// could show them.
TEST(Allocation, FindingsAllocateNothing)
{
    static DecodeSlots slots;
    const struct { std::uint32_t key; const char* value; } pairs[] = {
        {0x10, "2C"}, {0x20, "C"}, {0x21, "C"}, {0x22, "BB8"}, {0x23, "960"}, {0x34, "4B00"}, {0x26, "7080"},
        {0x32, "2"}, {0x33, "1"}, {0x40, "0"}, {0x43, "3"}, {0x54, "1"}, {0x60, "3C"}, {0x61, "1"},
    };
    for (const auto& p : pairs) {
        const auto hit = lookup_key(p.key);
        ASSERT_TRUE(hit);
        decode_value(slots, p.key, hit->row, hit->slot, p.value);
    }
    static Findings findings;
    const long before = allocations;
    find_findings(slots, findings);
    EXPECT_EQ(allocations - before, 0);
    EXPECT_EQ(findings.count, RuleCount);   // every rule fired, none cut short
}

} // namespace
