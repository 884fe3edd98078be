// Report buffer storage and growth.
#include "report_buffer.h"

#include <cstdlib>
#include <cstring>

namespace {

ReportBuffer* currentBuffer = nullptr;

// Does not check the room: append_report_line must have enlarged the buffer first.
void put(ReportBuffer& buffer, std::string_view piece)
{
    if (piece.empty())   // an empty view may have no data pointer at all
        return;
    std::memcpy(buffer.text + buffer.length, piece.data(), piece.size());
    buffer.length += piece.size();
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

bool append_report_line(ReportBuffer& buffer, LinePieces pieces)
{
    const std::string_view prefix = line_prefix();
    std::size_t lineLength = 0;
    for (std::string_view piece : pieces)
        lineLength += piece.size();

    // Prefix, text held, new line, CR, LF and the terminating zero.
    const std::size_t needed = prefix.size() + buffer.length + lineLength + 3;
    // With a prefix of 2, 10 characters held and a line of 5, 20 bytes are needed.
    if (buffer.capacity < needed) {
        // The result goes into a separate pointer because a failed realloc leaves the old block
        // valid and still owned by the buffer. A successful one may move the text, so pointers
        // into it do not survive an append.
        char* grown = static_cast<char*>(std::realloc(buffer.text, needed));
        if (!grown) {
            buffer.linesLost = true;
            return false;
        }
        buffer.text = grown;
        buffer.capacity = needed;
    }

    put(buffer, prefix);
    for (std::string_view piece : pieces)
        put(buffer, piece);
    put(buffer, "\r\n");
    buffer.text[buffer.length] = '\0';
    return true;
}

void set_report_buffer(ReportBuffer* buffer) { currentBuffer = buffer; }

ReportBuffer* current_report_buffer() { return currentBuffer; }

void append_to_report_buffer(LinePieces pieces)
{
    if (currentBuffer)
        append_report_line(*currentBuffer, pieces);
}
