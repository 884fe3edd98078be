// Feeds arbitrary bytes to the decoder, as a stream and as a whole text, and
// checks the report's shape: every line prefixed and ended by CR LF. Line
// reads, block reads and mapped windows must give the same report, and the
// marker search the standard library's answer. The all-reports decode must
// read the same text alike whatever its line ends (LF, CR LF, CR) and in
// UTF-16 with a byte-order mark. A text held in memory must read as the
// same bytes from a stream, in every reading and format.
#include "every_report.h"
#include "decoder.h"
#include "first_report.h"
#include "json_lines.h"
#include "mapped_file.h"
#include "marker_chunks.h"
#include "marker_search.h"
#include "report_buffer.h"
#include "reports.h"
#include "stream_chunks.h"
#include "text_report.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::string_view Prefix = "p ";

void check_report(const ReportBuffer& buffer)
{
    if (buffer.linesLost)
        return;
    const std::string_view text(buffer.text, buffer.length);
    if (std::strlen(buffer.text) != buffer.length)
        std::abort();
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        if (end == text.npos || text.substr(start, Prefix.size()) != Prefix)
            std::abort();
        start = end + 2;
    }
}

std::string decode_stream(const std::uint8_t* data, std::size_t size, bool readAhead)
{
    ReportBuffer buffer;
    ReportBufferOutput out(buffer, Prefix);
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!stream)
        std::abort();
    DecodeSource source{.stream = stream, .readAhead = readAhead};
    if (decode_diagnostics(InputMode::LineStream, source, out) != 0)
        std::abort();   // a stream decode always runs to its end
    std::fclose(stream);
    check_report(buffer);
    return std::string(buffer.text, buffer.length);
}

// The decode of the same bytes as a regular file read through mapped windows
// of some pages: two for the first report, so that window ends fall inside
// small inputs; nine (the least that holds a whole line piece) for every
// report.
std::string decode_mapped(const std::uint8_t* data, std::size_t size, bool all)
{
    const int fd = memfd_create("qd-fuzz", 0);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    static MappedFile first(2 * page);
    static MappedFile every(9 * page);
    MappedFile& mapped = all ? every : first;
    if (!mapped.open(fd))
        std::abort();
    ReportBuffer buffer;
    ReportBufferOutput out(buffer, Prefix);
    DecodeSource source{.blocks = &mapped};
    if (all)
        decode_all_reports(source, out);
    else
        decode_diagnostics(InputMode::LineStream, source, out);
    mapped.close();
    close(fd);
    check_report(buffer);
    return std::string(buffer.text, buffer.length);
}

// The chunks that hold "DIAG" of the bytes read as a stream.
std::vector<std::string> marker_chunks_of(const std::uint8_t* data, std::size_t size, bool readAhead,
                                          std::size_t blockSize)
{
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (!stream)
        std::abort();
    std::vector<std::string> seen = marker_chunks(stream, readAhead, blockSize);
    std::fclose(stream);
    return seen;
}

// JSON output: every line valid UTF-8 without a raw control character.
void check_json(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += 2;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F || byte > 0xC3 || (byte >= 0x80 && byte < 0xC2))
            std::abort();   // the writer only ever makes U+0080 to U+00FF
        if (byte >= 0xC2) {
            if (i + 1 >= text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80)
                std::abort();
            i += 2;
            continue;
        }
        ++i;
    }
}

// One reading in one format, from a stream or from memory.
std::string decode_reports_of(const std::uint8_t* data, std::size_t size, Reading reading, bool json, bool memory)
{
    ReportBuffer buffer;
    ReportBufferOutput out(buffer, json ? "" : Prefix);
    JsonLinesWriter jsonWriter(out);
    TextReportWriter firstText(out);
    ReportsTextWriter everyText(out);
    ReportWriter& writer = json                            ? static_cast<ReportWriter&>(jsonWriter)
                           : reading == Reading::EveryReport ? static_cast<ReportWriter&>(everyText)
                                                             : firstText;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (memory) {
        decode_text_reports(reading, bytes, writer);
    } else {
        std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
        if (!stream)
            std::abort();
        DecodeSource source{.stream = stream};
        decode_reports(reading, source, writer);
        std::fclose(stream);
    }
    const std::string text(buffer.text, buffer.length);
    if (json)
        check_json(text);
    return text;
}

void check_memory_source(const std::uint8_t* data, std::size_t size)
{
    for (const Reading reading : {Reading::FirstReport, Reading::EveryReport})
        for (const bool json : {false, true})
            if (decode_reports_of(data, size, reading, json, true) != decode_reports_of(data, size, reading, json, false))
                std::abort();
}

std::string decode_all(const std::string& input)
{
    ReportBuffer buffer;
    ReportBufferOutput out(buffer, Prefix);
    std::string text = input.empty() ? std::string("\n") : input;   // fmemopen refuses an empty buffer
    std::FILE* stream = fmemopen(text.data(), text.size(), "r");
    if (!stream)
        std::abort();
    DecodeSource source{.stream = stream};
    if (decode_all_reports(source, out) != 0)
        std::abort();
    std::fclose(stream);
    check_report(buffer);
    return std::string(buffer.text, buffer.length);
}

void check_all_reports(const std::uint8_t* data, std::size_t size)
{
    if (decode_all(std::string(reinterpret_cast<const char*>(data), size)) != decode_mapped(data, size, true))
        std::abort();
    std::string lf;
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] != '\r')
            lf += static_cast<char>(data[i]);
    if (lf.starts_with("\xFF\xFE") || lf.starts_with("\xFE\xFF"))
        return;   // read as UTF-16 already
    std::string crlf, cr, utf16 = "\xFF\xFE";
    for (char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
        utf16 += c;
        utf16 += '\0';
    }
    const std::string want = decode_all(lf);
    if (decode_all(crlf) != want || decode_all(cr) != want || decode_all(utf16) != want)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;   // fmemopen refuses an empty buffer

    const std::string byLine = decode_stream(data, size, false);
    if (byLine != decode_stream(data, size, true) || byLine != decode_mapped(data, size, false))
        std::abort();
    {
        // The marker search against the standard library's, with the
        // marker's core and with a needle made of the input's first bytes.
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        const std::string_view ownNeedle = text.substr(0, 2 + data[0] % 8);
        for (std::string_view needle : {std::string_view("<2A4D3263"), ownNeedle})
            if (needle.size() >= 2 && find_needle(text.substr(1), needle) != text.substr(1).find(needle))
                std::abort();
    }
    const std::size_t blockSize = 1024 + data[0] * 4;
    if (marker_chunks_of(data, size, false, blockSize) != marker_chunks_of(data, size, true, blockSize))
        std::abort();
    {
        ReportBuffer buffer;
        ReportBufferOutput out(buffer, Prefix);
        std::string text(reinterpret_cast<const char*>(data), size);
        DecodeSource source{.text = text.data()};
        decode_diagnostics(InputMode::WholeText, source, out);
        check_report(buffer);
    }
    check_all_reports(data, size);
    check_memory_source(data, size);
    return 0;
}
