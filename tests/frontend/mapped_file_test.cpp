// Reading a regular file through mapped windows must give the chunks and the
// report that reading it line by line gives, wherever markers, window ends
// and 511-character chunk ends fall, in the default mode and with every
// report; a file that shrinks under the mapping ends the decode like a read
// error; a file the system will not map is read instead, from where the
// mapping stopped.
#include "every_report.h"
#include "decoder.h"
#include "line_output.h"
#include "mapped_file.h"
#include "report_buffer.h"
#include "stream_chunks.h"
#include "temp_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

const std::size_t Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

struct Result {
    std::string report;
    int readError;
    std::size_t unread;
};

using Decoder = int (*)(DecodeSource&, LineOutput&);

int decode_first(DecodeSource& source, LineOutput& out) { return decode_diagnostics(InputMode::LineStream, source, out); }

// Hands each line to a function of the test's.
class HookOutput final : public LineOutput {
public:
    explicit HookOutput(void (*hook)(LinePieces)) : hook_(hook) {}

private:
    void put_line(std::string_view, LinePieces pieces) override { hook_(pieces); }
    void put_bytes(std::string_view) override {}

    void (*hook_)(LinePieces);
};

Result decode(const std::string& input, MappedFile* mapped, Decoder decoder = decode_first)
{
    TempFile file(input);
    ReportBuffer buffer;
    ReportBufferOutput out(buffer);
    DecodeSource source{.stream = file.stream()};
    if (mapped) {
        EXPECT_TRUE(mapped->open(fileno(file.stream())));
        source.blocks = mapped;
    }
    decoder(source, out);
    if (mapped)
        mapped->close();
    return {std::string(buffer.text, buffer.length), source.readError, source.unread};
}

// Decodes input line by line and through windows of two and of three pages.
void expect_same_report(const std::string& input, const std::string& what)
{
    const Result byLine = decode(input, nullptr);
    for (std::size_t window : {2 * Page, 3 * Page}) {
        MappedFile mapped(window);
        const Result byWindow = decode(input, &mapped);
        EXPECT_EQ(byWindow.report, byLine.report) << what << ", window " << window;
        EXPECT_EQ(byWindow.readError, 0) << what;
    }
}

const std::string Report = "DIAG <2A4D3263 0=10 1=0 7=1>\nOK\n";

TEST(MappedFile, MarkerAtEveryPlaceAroundWindowAndChunkEnds)
{
    // Where the marker begins: on both sides of the ends of the first two
    // windows of both sizes, and of 511-character chunk ends.
    std::vector<std::size_t> starts;
    for (std::size_t end : {2 * Page, 3 * Page, 4 * Page, 6 * Page, std::size_t{511}, std::size_t{16 * 511}, std::size_t{17 * 511}})
        for (std::size_t at = end - 20; at <= end + 3; ++at)
            starts.push_back(at);
    for (std::size_t at : starts) {
        // In one long line (the marker counts only at a chunk start), after
        // a line end, and after the '>' of an earlier pair.
        expect_same_report(std::string(at, 'x') + Report, "in a long line at " + std::to_string(at));
        expect_same_report(std::string(at - 1, 'x') + "\n" + Report, "line start at " + std::to_string(at));
        expect_same_report(std::string(at - 1, 'x') + ">" + Report, "after '>' at " + std::to_string(at));
        expect_same_report(std::string(at - 1, 'D') + "\n" + Report.substr(0, 20),
                           "cut short at " + std::to_string(at));
    }
}

// Every report read in place through windows of 9 and 10 pages (the least
// that holds a whole reading piece) equals every report read from the stream.
void expect_same_reports(const std::string& input, const std::string& what)
{
    const Result byStream = decode(input, nullptr, decode_all_reports);
    for (std::size_t window : {9 * Page, 10 * Page}) {
        MappedFile mapped(window);
        const Result byWindow = decode(input, &mapped, decode_all_reports);
        EXPECT_EQ(byWindow.report, byStream.report) << what << ", window " << window;
        EXPECT_EQ(byWindow.readError, 0) << what;
    }
}

TEST(MappedFile, EveryReportAroundWindowEnds)
{
    const std::string answer = "12:00:01 Recv: DIAG <2A4D3263 0=10 1=0 7=1>\r\n12:00:02 Recv: OK\r\n";
    for (std::size_t end : {9 * Page, 10 * Page, 18 * Page, 20 * Page}) {
        for (std::size_t at = end - 20; at <= end + 3; ++at) {
            const std::string where = " at " + std::to_string(at);
            const std::string noise = std::string(at - 1, 'x') + "\n";
            expect_same_reports(noise + answer + "tail\n" + answer, "after a line end" + where);
            expect_same_reports(std::string(at, 'y') + answer, "in a long line" + where);
            expect_same_reports(std::string(at, '\n') + answer, "after empty lines" + where);
            expect_same_reports(noise.substr(0, at - 1) + "\r\n" + answer, "CR LF before it" + where);
            expect_same_reports(noise + answer.substr(0, 30), "cut short" + where);
            // The answer's lines around the end, and a line longer than a
            // reading piece running over it.
            expect_same_reports(std::string(at - 40, 'z') + "\n" + answer + answer, "answer over the end" + where);
            expect_same_reports(std::string(at - 34000, 'p') + "\n" + std::string(35000, 'D') + answer,
                                "long line over the end" + where);
        }
    }
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string(20 * Page, 'n') + answer + answer)
        utf16 += std::string{c, '\0'};
    expect_same_reports(utf16, "UTF-16");
    expect_same_reports("D", "one byte");
    expect_same_reports(std::string(18 * Page - answer.size(), 'w') + answer, "OK as the last bytes");
}

TEST(MappedFile, FileEdges)
{
    const std::string marker = "DIAG <2A4D3263 0=10";
    const struct {
        std::string what;
        std::string input;
    } cases[] = {
        {"one byte", "D"},
        {"one line end", "\n"},
        {"marker as the last bytes", std::string(3 * Page - marker.size(), 'y') + "\n" + marker},
        {"size a multiple of the window, marker at the end",
         std::string(2 * Page - marker.size() - 1, 'y') + "\n" + marker},
        {"marker alone", marker},
        {"size a multiple of the window, no marker", std::string(4 * Page, 'D')},
        {"OK in the window's last bytes", std::string(2 * Page - Report.size(), 'y') + Report},
    };
    for (const auto& c : cases)
        expect_same_report(c.input, c.what);
}

TEST(MappedFile, UnreadCountsFromTheEndOfTheView)
{
    // The decode stops at OK; what is left of the view is the rest of the
    // file when it lies in one window.
    const std::string input = "noise\n" + Report + std::string(1000, 'a');
    MappedFile mapped(4 * Page);
    TempFile file(input);
    ASSERT_TRUE(mapped.open(fileno(file.stream())));
    HookOutput ignored([](LinePieces) {});
    DecodeSource source{.stream = file.stream(), .blocks = &mapped};
    decode_diagnostics(InputMode::LineStream, source, ignored);
    EXPECT_EQ(source.unread, 1000u);
    EXPECT_EQ(mapped.offset_before(source.unread), static_cast<off_t>(input.size() - 1000));
}

// The file under decode, cut to one page by another program when the decoder
// reports the unknown key of the first line.
std::string* fileToCut = nullptr;
std::string cutReport;

void cut_at_first_line(LinePieces pieces)
{
    for (std::string_view piece : pieces)
        cutReport.append(piece);
    cutReport += '\n';
    if (fileToCut) {
        const std::string command = "truncate -s " + std::to_string(Page) + " '" + *fileToCut + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        fileToCut = nullptr;
    }
}

// In the default mode the rows of what was read before the cut are written
// (key 2 lay beyond it); with every report, the first report is written when
// its OK is read, which is when the file is cut, and the second answer lay
// beyond the cut.
TEST(MappedFile, FileCutShortDuringTheDecodeIsAReadError)
{
    std::string first = "DIAG <2A4D3263 0=10 7=1>\n";
    while (first.size() < 12 * Page)
        first += "DIAG <2A4D3263 1=0 " + std::string(200, 'q') + ">\n";
    std::string every = "DIAG <2A4D3263 0=10 7=1>\nOK\n";
    while (every.size() < 12 * Page)
        every += "noise " + std::string(200, 'q') + "\n";
    const std::string last = "DIAG <2A4D3263 2=1>\nOK\n";
    const struct {
        const char* what;
        std::string input;
        Decoder decoder;
        std::vector<std::string> written;
        std::vector<std::string> notWritten;
    } cases[] = {
        {"first report", first + last, decode_first,
         {"Diag Command Specification rev.: 1.0", "Call Setup Result code         : No previous call"},
         {"Multi-media mode"}},
        {"every report", every + last, decode_all_reports, {"Report 1 at line 1"}, {"Report 2", "Multi-media mode"}},
    };
    for (const auto& c : cases) {
        TempFile file(c.input);
        std::string path = file.path().string();
        MappedFile mapped(16 * Page);   // the whole file in one window
        ASSERT_TRUE(mapped.open(fileno(file.stream())));
        fileToCut = &path;
        cutReport.clear();
        HookOutput cutting(cut_at_first_line);
        DecodeSource source{.stream = file.stream(), .blocks = &mapped};
        c.decoder(source, cutting);
        mapped.close();

        EXPECT_EQ(fileToCut, nullptr) << c.what << ": the file was not cut";
        EXPECT_EQ(source.readError, EIO) << c.what;
        for (const std::string& text : c.written)
            EXPECT_NE(cutReport.find(text), std::string::npos) << c.what << ": " << cutReport;
        for (const std::string& text : c.notWritten)
            EXPECT_EQ(cutReport.find(text), std::string::npos) << c.what << ": " << cutReport;
    }
}

// Files of /sys have a size of a page but cannot be mapped: their views are
// the bytes a read gives, and the offset after them is where reads ended.
TEST(MappedFile, FileTheSystemWillNotMapIsRead)
{
    int tried = 0;
    for (const char* name : {"/sys/class/net/lo/address", "/sys/kernel/mm/transparent_hugepage/enabled",
                             "/sys/devices/system/cpu/online"}) {
        std::ifstream plain(name, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(plain), {}};
        const int fd = ::open(name, O_RDONLY);
        if (content.empty() || fd < 0)
            continue;
        ++tried;
        MappedFile mapped;
        ASSERT_TRUE(mapped.open(fd)) << name;
        std::string got;
        for (std::string_view view = mapped.advance(0, 1); !view.empty(); view = mapped.advance(view.size(), 1))
            got.append(view);
        EXPECT_TRUE(mapped.reading()) << name;
        EXPECT_EQ(got, content) << name;
        EXPECT_EQ(mapped.error(), 0) << name;
        EXPECT_EQ(mapped.offset_before(0), static_cast<off_t>(content.size())) << name;
        mapped.close();
        ::close(fd);
    }
    if (tried == 0)
        GTEST_SKIP() << "no readable file of /sys here";
}

// Virtual memory of this process as the system counts it for RLIMIT_AS.
rlim_t address_space_used()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * Page;
}

std::string* limitedReport = nullptr;
std::size_t windowToRefuse = 0;
rlimit savedLimit{};

// At the first line, the address space is limited so that the window after
// the current one no longer fits.
void limit_at_first_line(LinePieces pieces)
{
    for (std::string_view piece : pieces)
        limitedReport->append(piece);
    *limitedReport += '\n';
    if (windowToRefuse != 0) {
        getrlimit(RLIMIT_AS, &savedLimit);
        const rlimit lower{address_space_used() - windowToRefuse / 2, savedLimit.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_AS, &lower), 0);
        windowToRefuse = 0;
    }
}

// A mapping that fails after the first window (the address space is full)
// goes on by reads from the byte where the window ended: the report equals
// the one read from the stream, in the default mode (a marker line longer
// than the window) and with every report.
TEST(MappedFile, MappingThatFailsMidFileGoesOnByReads)
{
    const std::size_t window = 64 * Page;
    std::string first = "DIAG <2A4D3263 0=10 7=1 ";
    while (first.size() < 3 * window)
        first += "1=0 ";
    first += ">\nOK\n";
    std::string every;
    for (int i = 0; every.size() < 3 * window; ++i)
        every += "noise " + std::to_string(i) + "\nDIAG <2A4D3263 0=10 7=1>\nOK\n";
    const struct {
        const char* what;
        std::string input;
        Decoder decoder;
    } cases[] = {
        {"first report", first + "tail\n", decode_first},
        {"every report", every, decode_all_reports},
    };
    for (const auto& c : cases) {
        TempFile file(c.input);
        std::string byStream;
        limitedReport = &byStream;
        windowToRefuse = 0;
        HookOutput limiting(limit_at_first_line);
        DecodeSource streamSource{.stream = file.stream()};
        c.decoder(streamSource, limiting);
        std::rewind(file.stream());

        MappedFile mapped(window);
        ASSERT_TRUE(mapped.open(fileno(file.stream())));
        std::string report;
        report.reserve(2 * byStream.size());   // nothing to allocate once the limit is set
        limitedReport = &report;
        windowToRefuse = window;
        DecodeSource source{.stream = file.stream(), .blocks = &mapped};
        c.decoder(source, limiting);
        const bool wasLimited = windowToRefuse == 0;
        if (wasLimited)
            setrlimit(RLIMIT_AS, &savedLimit);
        EXPECT_TRUE(wasLimited) << c.what;
        EXPECT_TRUE(mapped.reading()) << c.what << ": the mapping did not fail";
        EXPECT_EQ(source.readError, 0) << c.what;
        EXPECT_EQ(report, byStream) << c.what;
        if (c.decoder == decode_first) {
            EXPECT_EQ(mapped.offset_before(source.unread), static_cast<off_t>(first.size())) << c.what;
        }
        mapped.close();
    }
}

// A reading that jumps from marker to marker moves past the window; every
// view after that holds the file's bytes from the new place on, at least
// as many as asked for until the file ends, whether it is read near the
// jump, runs on from there into a window again, or asks for more than a
// block holds.
TEST(MappedFile, ViewsAfterJumpsHoldTheFileFromThere)
{
    // A window that holds the largest view asked for.
    const std::size_t Window = (128 << 10) / Page * Page;
    std::string input(3 << 20, '\0');
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
    const std::size_t size = input.size();
    const struct Step {
        const char* what;
        std::size_t used;   // SIZE_MAX: the whole view
        std::size_t want;
        int times;
    } steps[] = {
        {"the first view", 0, 2, 1},
        {"a jump past the window", Window + 17, 1, 1},
        {"small moves", 100, 200, 40},
        {"on to the end of each view", SIZE_MAX, 1, 3},
        {"a jump within what is held", 3000, 1, 1},
        {"a view larger than the read step", 0, 20000, 1},
        {"a jump just past the view", SIZE_MAX, 1, 1},
        {"a long run", SIZE_MAX, 5000, 40},
        {"a jump past the window again", 2 * Window, 1, 1},
        {"a view larger than any block", 0, 100000, 1},
        {"a jump", 200000, 1, 1},
        {"the rest of the view and one byte more", 10, 0, 1},
        {"a jump near the end", 0, 0, 0},   // placed below
        {"to the end", SIZE_MAX, 1, 20},
    };
    TempFile file(input);
    MappedFile mapped(Window);
    ASSERT_TRUE(mapped.open(fileno(file.stream())));
    std::size_t at = 0;
    std::string_view view;
    for (const Step& step : steps) {
        std::size_t used = step.used;
        std::size_t want = step.want;
        int times = step.times;
        if (std::string_view(step.what) == "a jump near the end") {
            used = size - 3000 - at;
            want = 1;
            times = 1;
        } else if (want == 0) {
            want = view.size() - used + 1;
        }
        for (int i = 0; i < times; ++i) {
            const std::size_t move = used == SIZE_MAX ? view.size() : used;
            view = mapped.advance(move, want);
            at += move;
            ASSERT_LE(at, size) << step.what;
            const std::size_t left = size - at;
            EXPECT_GE(view.size(), std::min(want, left)) << step.what << " at " << at;
            ASSERT_LE(view.size(), left) << step.what << " at " << at;
            ASSERT_EQ(view, std::string_view(input).substr(at, view.size())) << step.what << " at " << at;
        }
    }
    EXPECT_EQ(at, size);
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(mapped.error(), 0);
}

} // namespace
