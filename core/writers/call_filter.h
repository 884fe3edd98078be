// A writer around another that passes on only the reports whose call the
// filter takes, whole: a report is held (its messages; its rows stay in the
// decode's slots) until its end, when its call is known.
#pragma once

#include "call_choice.h"
#include "report_writer.h"

#include <cstdint>
#include <string>
#include <vector>

class CallFilterWriter final : public ForwardingWriter {
public:
    CallFilterWriter(ReportWriter& inner, const CallFilter& filter, unsigned year = 0)
        : ForwardingWriter(inner), filter_(filter), year_(year)
    {
    }

    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    // The inner writer is told how many reports the input held, passed or
    // not, so that an input whose calls were all left out is not said to
    // hold none.
    void end_input(std::uint64_t reports) override { inner().end_input(reports); }

private:
    struct HeldMessage {
        std::string text;
        std::uint64_t line;
    };

    const CallFilter& filter_;
    unsigned year_;
    CallRowBuilder builder_;
    ReportFindings findings_;
    std::vector<HeldMessage> messages_;
    std::size_t heldCount_ = 0;   // messages_ keeps its strings' room from report to report
    const DecodeSlots* slots_ = nullptr;
};
