// A named log read as qd reads each file it is given with -all: opened as a
// log file, gzip-compressed or not, every report told to the writer under
// the file's name. What went wrong is said in qd's words.
#pragma once

#include <string>

class ReportWriter;

struct LogProblem {
    int error = 0;          // errno of the failure; 0 where there is none to give
    std::string message;    // empty: the log was read to its end
};

// Reads and decodes one log; the storage is the call's own, so that several
// threads read logs at once, each with its own writer.
LogProblem decode_log_file(const std::string& name, ReportWriter& writer);
