// The reading pipeline's entry points: a byte source, the marker search, the
// answer boundaries of the reading chosen, the decoder, and the writer the
// front-end gives.
#pragma once

#include "decoder.h"
#include "report_writer.h"

#include <string_view>

enum class Reading {
    FirstReport,   // the default rules: the first answer, up to its OK line
    EveryReport,   // every answer of a log, by the rules for terminal logs
};

// Reads source (a stream, or the views of source.blocks) and tells writer
// what it finds. Returns 0; a failed read leaves its errno in
// source.readError, and after the first report's OK line source.unread says
// how much was read ahead. Each decode has its own working storage: decodes
// on several threads, each with its own writer, do not meet.
int decode_reports(Reading reading, DecodeSource& source, ReportWriter& writer);

// The same for a text held in memory, which stays unchanged: the desktop's
// logs and clipboard, the automation object, the web page.
// name: the input's name for the writer, empty for none.
int decode_text_reports(Reading reading, std::string_view text, ReportWriter& writer, std::string_view name = {});
