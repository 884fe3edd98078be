// Geometric growth in front of the report buffer's own exact growth.
#include "growing_report.h"

#include <cstdlib>
#include <cstring>

namespace {

// Room for size more bytes; when the larger block cannot be had, the
// buffer's own growth tries the exact size.
void grow_for(ReportBuffer& buffer, std::size_t size)
{
    const std::size_t needed = buffer.length + size + 1;
    if (buffer.capacity >= needed)
        return;
    const std::size_t roomier = needed + needed / 2;
    if (auto* grown = static_cast<char*>(std::realloc(buffer.text, roomier))) {
        buffer.text = grown;
        buffer.capacity = roomier;
    }
}

} // namespace

void GrowingReportOutput::put_line(std::string_view prefix, LinePieces pieces)
{
    if (!buffer_.text)
        return;
    std::size_t lineLength = prefix.size() + 2;   // and CR, LF
    for (std::string_view piece : pieces)
        lineLength += piece.size();
    grow_for(buffer_, lineLength);
    append_report_line(buffer_, prefix, pieces);
}

void GrowingReportOutput::put_bytes(std::string_view bytes)
{
    if (!buffer_.text)
        return;
    grow_for(buffer_, bytes.size());
    ReportBufferOutput(buffer_).bytes(bytes);
}

bool set_report_text(ReportBuffer& buffer, std::string_view text)
{
    if (buffer.capacity < text.size() + 1) {
        auto* grown = static_cast<char*>(std::realloc(buffer.text, text.size() + 1));
        if (!grown)
            return false;
        buffer.text = grown;
        buffer.capacity = text.size() + 1;
    }
    if (!text.empty())
        std::memcpy(buffer.text, text.data(), text.size());
    buffer.length = text.size();
    buffer.text[buffer.length] = '\0';
    buffer.linesLost = false;
    return true;
}
