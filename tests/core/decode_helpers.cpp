/*
 * Runs the decoder over a string or a temporary file and returns the report in a form tests can
 * compare. Each helper collects the output in a ReportBuffer and turns its CRLF line ends into LF.
 * Only the whole-text path expects a banner and removes it, which lets decode_pairs compare its
 * body directly with that of the line stream.
 */
#include "decode_helpers.h"

#include "every_report.h"
#include "banner.h"
#include "decoder.h"
#include "line_output.h"
#include "report_buffer.h"
#include "temp_file.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

std::string unix_lines(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR right before an LF is dropped; a lone CR stays, so "a\r\r\nb" becomes
        // "a\r\nb".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

std::string banner_text(std::string_view prefix)
{
    std::string text;
    for (std::string_view line : banner_lines())
        text.append(prefix).append(line).append("\n");
    return text;
}

} // namespace

// The input is taken by value because the decoder gets a plain pointer into it, here into this
// call's own copy.
Decoded decode_whole_text(std::string input, std::string_view prefix)
{
    ReportBuffer buffer;
    ReportBufferOutput out(buffer, prefix);
    DecodeSource source{.text = input.data()};
    const int result = decode_diagnostics(InputMode::WholeText, source, out);

    std::string text = unix_lines(std::string_view(buffer.text, buffer.length));
    const std::string banner = banner_text(prefix);
    EXPECT_TRUE(text.starts_with(banner)) << text;
    // Without the banner at its head the text is returned whole, so later comparisons show what
    // was really written.
    if (text.starts_with(banner))
        text.erase(0, banner.size());
    return {text, result};
}

namespace {

template <typename Decode>
Decoded decode_file(std::string_view input, std::string_view prefix, Decode decode)
{
    TempFile file(input);
    EXPECT_NE(file.stream(), nullptr);
    // ASSERT cannot be used in a function that returns a value, hence the check by hand; the
    // caller then gets an empty body and result 0.
    if (!file.stream())
        return {};

    ReportBuffer buffer;
    ReportBufferOutput out(buffer, prefix);
    DecodeSource source{.stream = file.stream()};
    const int result = decode(source, out);
    EXPECT_EQ(source.readError, 0);
    return {unix_lines(std::string_view(buffer.text, buffer.length)), result};
}

Decoded decode_stream_file(std::string_view input, std::string_view prefix, bool readAhead)
{
    // The read mode is set on the source before the decode starts.
    return decode_file(input, prefix, [readAhead](DecodeSource& source, LineOutput& out) {
        source.readAhead = readAhead;
        return decode_diagnostics(InputMode::LineStream, source, out);
    });
}

} // namespace

Decoded decode_line_stream(std::string_view input, std::string_view prefix)
{
    const Decoded byLine = decode_stream_file(input, prefix, false);
    const Decoded byBlock = decode_stream_file(input, prefix, true);
    EXPECT_EQ(byLine.body, byBlock.body) << "line and block reads disagree";
    EXPECT_EQ(byLine.result, byBlock.result);
    return byLine;
}

Decoded decode_all(std::string_view input, std::string_view prefix)
{
    return decode_file(input, prefix, decode_all_reports);
}

std::string decode_pairs(std::string_view pairs)
{
    const std::string input = "DIAG <2A4D3263 " + std::string(pairs) + ">\nOK\n";
    const Decoded whole = decode_whole_text(input);
    const Decoded stream = decode_line_stream(input);
    // Only the bodies are compared here, not the two result values.
    EXPECT_EQ(whole.body, stream.body) << "the two input modes disagree on: " << input;
    return stream.body;
}
