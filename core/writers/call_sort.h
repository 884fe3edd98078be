// Calls in another order than the input's (--sort): a writer around the
// format's writer marks the lines that writer writes for each report; an
// output between the format and the real output holds those lines, one per
// call with its key, and writes them in order at the end of the run. What
// is held is one finished line or record per call, never a report.
#pragma once

#include "call_choice.h"
#include "line_output.h"
#include "report_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// Passes lines to inner, except while a report's lines are held: then the
// last of them (the report's own line or record) is kept with the key, and
// those before it (a header) pass at the end of the report.
class HoldingOutput final : public LineOutput {
public:
    explicit HoldingOutput(LineOutput& inner, std::string_view prefix = {}) : LineOutput(prefix), inner_(inner) {}

    void hold(std::string key);
    void end_hold();
    // The held lines in the order of their keys (equal keys in the order
    // they came), then nothing is held.
    void release();

private:
    struct Held {
        std::string key;
        std::string text;
        bool bytes;
        std::size_t place = 0;   // among the held, counted from 1
    };

    void put_line(std::string_view prefix, LinePieces pieces) override;
    void put_bytes(std::string_view bytes) override;
    void take(Held piece);
    void pass(const Held& piece);

    LineOutput& inner_;
    bool holding_ = false;
    std::string key_;
    std::vector<Held> pending_;   // the current report's pieces
    std::vector<Held> held_;
};

// The key of a call for an order: compared as text.
std::string call_sort_key(const CallRow& call, CallSort sort, unsigned year);

class CallSortWriter final : public ForwardingWriter {
public:
    CallSortWriter(ReportWriter& inner, HoldingOutput& out, CallSort sort, unsigned year)
        : ForwardingWriter(inner), out_(out), sort_(sort), year_(year)
    {
    }

    void begin_input(std::string_view file) override;
    void begin_report(const ReportHead& head) override;
    void message(LinePieces text, std::uint64_t line) override;
    void row(const ReportRow& row, const DecodeSlots& slots) override;
    void end_report(const ReportHead& head) override;
    // The held calls go out before what the format writes at the end (the
    // call table's summary).
    void end_run() override;

private:
    HoldingOutput& out_;
    CallSort sort_;
    unsigned year_;
    std::string input_;
    CallRowBuilder builder_;
};
