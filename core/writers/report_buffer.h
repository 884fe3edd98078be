// The growing text in which the Windows front-ends collect a report: lines
// ended by CR LF, zero-terminated, enlarged to exactly the size each new line
// needs.
#pragma once

#include "line_output.h"

#include <cstddef>

inline constexpr std::size_t ReportBufferInitialCapacity = 4096;

struct ReportBuffer {
    char* text = nullptr;       // zero-terminated; nullptr only when memory ran out at creation
    std::size_t length = 0;     // characters before the terminating zero
    std::size_t capacity = 0;   // bytes allocated
    bool linesLost = false;     // a line could not be added for lack of memory

    explicit ReportBuffer(std::size_t initialCapacity = ReportBufferInitialCapacity);
    ~ReportBuffer();
    ReportBuffer(const ReportBuffer&) = delete;
    ReportBuffer& operator=(const ReportBuffer&) = delete;
};

// Empties the buffer (length 0); its capacity stays.
void clear_report_buffer(ReportBuffer& buffer);

// Appends prefix + pieces + CR LF. Returns false, leaving the text as it
// was, when the buffer cannot be enlarged.
bool append_report_line(ReportBuffer& buffer, std::string_view prefix, LinePieces pieces);

// The lines of a writer into a report buffer, with the output's prefix; the
// bytes of a text that carries its own line ends as they come.
class ReportBufferOutput final : public LineOutput {
public:
    explicit ReportBufferOutput(ReportBuffer& buffer, std::string_view prefix = {})
        : LineOutput(prefix), buffer_(buffer)
    {
    }
    ReportBuffer& buffer() const { return buffer_; }

private:
    void put_line(std::string_view prefix, LinePieces pieces) override;
    void put_bytes(std::string_view bytes) override;

    ReportBuffer& buffer_;
};
