// The default decode as the text report on the caller's output: the entry
// point of front-ends that show the one report of a stream, a text or the
// clipboard. Other readings and formats: reports.h.
#pragma once

#include "line_count.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

class ClipboardSource;
class FileBlocks;
class LineOutput;
class ReportWriter;

enum class InputMode {
    LineStream,   // an open text stream, read line by line
    WholeText,    // one modifiable zero-terminated text, cut in place
    ClipboardText,   // the text on the system's clipboard, reached through the source's clipboard
};

struct DecodeSource {
    std::FILE* stream = nullptr;   // LineStream: opened in text mode by the caller, left open
    char* text = nullptr;          // WholeText: the decoder writes terminators into it
    bool readAhead = false;        // LineStream: reads never wait (a regular file), so read in blocks
    FileBlocks* blocks = nullptr;  // LineStream: views onto the file the system gives, read in place of the stream
    int readError = 0;             // LineStream: errno of a failed read, 0 when the input simply ended
    ClipboardSource* clipboard = nullptr;   // ClipboardText: the front-end's clipboard
    std::size_t unread = 0;        // LineStream: characters read ahead beyond the chunk the decode ended with
    LineCount lines = {};          // LineStream: the lines before the first character read, where a
                                   // reading begins within its input
    std::string_view name = {};    // the input's name for the writer; empty: none (standard input, a text)
};

// Writes the report on out; every decode has its own working storage, so
// that decodes on several threads do not meet.
// Returns 0 when the rows were written, 1 when the decode stopped early with
// a message (no report marker in a whole text or on the clipboard, no
// clipboard text).
int decode_diagnostics(InputMode mode, DecodeSource& source, LineOutput& out);
// The same with the caller's writer of the rows and messages, a text report
// writer on out (the banner and the whole text's own messages go to out):
// for a front-end that needs to know what the writer was told.
int decode_diagnostics(InputMode mode, DecodeSource& source, ReportWriter& writer, LineOutput& out);
