// Report buffer storage and growth.
#include "report_buffer.h"

#include <cstdlib>
#include <cstring>

namespace {

// Does not check the room: append_report_line must have enlarged the buffer first.
void put(ReportBuffer& buffer, std::string_view piece)
{
    if (piece.empty())   // an empty view may have no data pointer at all
        return;
    std::memcpy(buffer.text + buffer.length, piece.data(), piece.size());
    buffer.length += piece.size();
}

// Room for size more characters and the terminating zero, grown to exactly
// that; false when memory ran out.
bool make_room(ReportBuffer& buffer, std::size_t size)
{
    const std::size_t needed = buffer.length + size + 1;
    if (buffer.capacity < needed) {
        char* grown = static_cast<char*>(std::realloc(buffer.text, needed));
        if (!grown) {
            buffer.linesLost = true;
            return false;
        }
        buffer.text = grown;
        buffer.capacity = needed;
    }
    return true;
}

} // namespace

// Zeroed memory makes the new buffer an empty, terminated text. If the allocation fails, capacity
// 0 makes the first append try again, since realloc of a null pointer allocates.
ReportBuffer::ReportBuffer(std::size_t initialCapacity)
    : text(static_cast<char*>(std::calloc(initialCapacity, 1))),
      capacity(text ? initialCapacity : 0)
{
}

ReportBuffer::~ReportBuffer() { std::free(text); }

void clear_report_buffer(ReportBuffer& buffer)
{
    buffer.length = 0;
    buffer.linesLost = false;
    if (buffer.text)
        buffer.text[0] = '\0';
}

bool append_report_line(ReportBuffer& buffer, std::string_view prefix, LinePieces pieces)
{
    std::size_t lineLength = 0;
    for (std::string_view piece : pieces)
        lineLength += piece.size();

    // Prefix, new line, CR and LF.
    if (!make_room(buffer, prefix.size() + lineLength + 2))
        return false;
    put(buffer, prefix);
    for (std::string_view piece : pieces)
        put(buffer, piece);
    put(buffer, "\r\n");
    buffer.text[buffer.length] = '\0';
    return true;
}

void ReportBufferOutput::put_line(std::string_view prefix, LinePieces pieces)
{
    append_report_line(buffer_, prefix, pieces);
}

void ReportBufferOutput::put_bytes(std::string_view bytes)
{
    if (!make_room(buffer_, bytes.size()))
        return;
    put(buffer_, bytes);
    buffer_.text[buffer_.length] = '\0';
}
