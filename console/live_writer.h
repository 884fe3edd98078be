// The reports of a run that reads its input as it arrives go to standard
// output one by one: each as soon as it is written, with what stands before
// the input (the banner, a header) before the first wait.
#pragma once

#include "report_output.h"
#include "report_writer.h"

class LiveWriter final : public ForwardingWriter {
public:
    LiveWriter(ReportWriter& inner, ConsoleOutput& out) : ForwardingWriter(inner), out_(out) {}

    void begin_run() override;
    void begin_input(std::string_view file) override;
    void end_report(const ReportHead& head) override;
    void end_input(std::uint64_t reports) override;
    void end_run() override;

    // What waits goes to standard output now. Nothing happens while the
    // output collects whole blocks (the input is a regular file, whose reads
    // never wait).
    void hand_on();

private:
    ConsoleOutput& out_;
};
