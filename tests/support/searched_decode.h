// The every-report reading of a regular file through its mapped windows,
// with threads searching ahead (plan) or without them (nullptr), in a
// format: what the test of the threads and its fuzz target compare.
#pragma once

#include "mapped_file.h"
#include "marker_lines_posix.h"
#include "report_formats.h"
#include "reports.h"
#include "string_output.h"

#include <memory>
#include <string>
#include <sys/types.h>

struct SearchedDecode {
    std::string text;
    int readError;
};

inline SearchedDecode decode_searched(MappedFile& mapped, int fd, off_t end, const SearchPlan* plan,
                                      ReportFormat format, bool findings)
{
    std::unique_ptr<SearchedFile> searched;
    if (plan)
        searched = std::make_unique<SearchedFile>(mapped, fd, 0, end, *plan);
    StringOutput out;
    const auto writer = make_report_writer(format, out, {.every = true, .findings = findings});
    DecodeSource source{.readAhead = true, .blocks = searched ? static_cast<FileBlocks*>(searched.get()) : &mapped};
    decode_reports(Reading::EveryReport, source, *writer);
    writer->end_run();
    return {out.take(), source.readError};
}
