// The filter decides at a report's end; a report that passes is then told
// to the inner writer as the reading told it, its rows written again from
// the slots, which hold them until the next report.
#include "call_filter.h"

void CallFilterWriter::begin_report(const ReportHead& head)
{
    builder_.begin(head);
    findings_.begin_report();
    heldCount_ = 0;
    slots_ = nullptr;
}

void CallFilterWriter::message(LinePieces text, std::uint64_t line)
{
    builder_.message(text);
    if (heldCount_ == messages_.size())
        messages_.emplace_back();
    HeldMessage& held = messages_[heldCount_++];
    held.text.clear();
    for (std::string_view piece : text)
        held.text += piece;
    held.line = line;
}

void CallFilterWriter::row(const ReportRow& row, const DecodeSlots& slots)
{
    builder_.row(row);
    findings_.row(slots);
    slots_ = &slots;
}

void CallFilterWriter::end_report(const ReportHead& head)
{
    if (!filter_.passes(builder_.end(head), findings_.findings(), year_))
        return;
    inner().begin_report(head);
    for (std::size_t i = 0; i < heldCount_; ++i) {
        const std::string_view text = messages_[i].text;
        inner().message(LinePieces(&text, 1), messages_[i].line);
    }
    if (slots_)
        write_rows(*slots_, inner());
    inner().end_report(head);
}
