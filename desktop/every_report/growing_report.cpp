// Geometric growth in front of the report buffer's own exact growth.
#include "growing_report.h"

#include "report_buffer.h"

#include <cstdlib>
#include <cstring>

void append_growing(LinePieces pieces)
{
    if (ReportBuffer* buffer = current_report_buffer())
        append_growing_to(*buffer, pieces);
}

void append_growing_to(ReportBuffer& target, LinePieces pieces)
{
    ReportBuffer* buffer = &target;
    if (!buffer->text)
        return;
    std::size_t lineLength = line_prefix().size() + 3;   // and CR, LF, the zero
    for (std::string_view piece : pieces)
        lineLength += piece.size();
    const std::size_t needed = buffer->length + lineLength;
    if (buffer->capacity < needed) {
        const std::size_t roomier = needed + needed / 2;
        // When the larger block cannot be had, the buffer's own growth tries
        // the exact size.
        if (auto* grown = static_cast<char*>(std::realloc(buffer->text, roomier))) {
            buffer->text = grown;
            buffer->capacity = roomier;
        }
    }
    append_report_line(*buffer, pieces);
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
