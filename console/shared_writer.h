// One writer fed by several decodes at once (logs followed side by side):
// each report reaches it whole, one after another, under a lock, and names
// its log. Every decode has a Feed of its own.
#pragma once

#include "report_writer.h"

#include <memory>
#include <mutex>
#include <string>

class SharedWriter {
public:
    explicit SharedWriter(ReportWriter& inner) : inner_(inner) {}

    // Held by the feeds while they write, and by the front-end for its own
    // lines (a message between reports).
    std::mutex& lock() { return lock_; }
    ReportWriter& inner() { return inner_; }

    class Feed;

private:
    ReportWriter& inner_;
    std::mutex lock_;
    const void* current_ = nullptr;   // the feed whose input the writer was last told of
};

// The reading of every report holds a report until its answer has ended and
// then tells it in one go, begin_report to end_report: the lock is held over
// that stretch. The end of an input is told only when the feed ends
// (finish), not where a followed log was rotated and is read anew.
class SharedWriter::Feed final : public ReportWriter {
public:
    Feed(SharedWriter& shared, std::string name) : shared_(shared), name_(std::move(name)) {}

    // The decode fills these values while it reads, outside the lock: each
    // feed has its own, and the writer is shown them with the rows.
    RawValues* raw_values() override
    {
        if (!raw_ && shared_.inner_.raw_values())
            raw_ = std::make_unique<RawValues>();
        return raw_.get();
    }
    bool wants_line_numbers() const override { return shared_.inner_.wants_line_numbers(); }
    void begin_input(std::string_view) override {}
    void begin_report(const ReportHead& head) override
    {
        shared_.lock_.lock();
        if (shared_.current_ != this) {
            shared_.inner_.begin_input(name_);
            shared_.current_ = this;
        }
        shared_.inner_.begin_report(head);
    }
    void message(LinePieces text, std::uint64_t line) override { shared_.inner_.message(text, line); }
    void row(const ReportRow& row, const DecodeSlots& slots) override { shared_.inner_.row(row, slots); }
    void end_report(const ReportHead& head) override
    {
        shared_.inner_.end_report(head);
        reports_ += 1;
        shared_.lock_.unlock();
    }
    void end_input(std::uint64_t) override {}

    // The feed's last input has ended: the writer hears of it with the
    // reports of the whole run of the feed.
    void finish()
    {
        const std::lock_guard<std::mutex> hold(shared_.lock_);
        shared_.inner_.begin_input(name_);
        shared_.inner_.end_input(reports_);
        shared_.current_ = nullptr;
    }

private:
    SharedWriter& shared_;
    std::string name_;
    std::uint64_t reports_ = 0;
    std::unique_ptr<RawValues> raw_;
};
