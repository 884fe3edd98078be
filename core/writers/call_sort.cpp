// Keys that compare as text: a call without the value sorts after those
// with one; ties keep the input's order.
#include "call_sort.h"

#include "call_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

// Puts calls in another order without holding whole reports. CallSortWriter passes each event on
// to the format's writer and builds a CallRow beside it; only around the inner end_report does it
// switch HoldingOutput to holding, so that the line written there is kept with the call's key. At
// the end of the run release() sorts the kept lines and writes them, before the inner writer adds
// what closes its output.
void HoldingOutput::hold(std::string key)
{
    key_ = std::move(key);
    holding_ = true;
    pending_.clear();
}

void HoldingOutput::end_hold()
{
    holding_ = false;
    if (pending_.empty())
        return;
    // All but the last piece go out now, ahead of every held call: a table's header is written
    // along with its first call and must not be sorted with it.
    for (std::size_t i = 0; i + 1 < pending_.size(); ++i)
        pass(pending_[i]);
    held_.push_back(std::move(pending_.back()));
    held_.back().place = held_.size();
    pending_.clear();
}

void HoldingOutput::release()
{
    // Equal keys in the order they came: by their place, which sort() needs
    // no buffer for.
    std::sort(held_.begin(), held_.end(),
              [](const Held& a, const Held& b) { return a.key != b.key ? a.key < b.key : a.place < b.place; });
    for (const Held& piece : held_)
        pass(piece);
    held_.clear();
    held_.shrink_to_fit();
}

void HoldingOutput::take(Held piece)
{
    if (holding_)
        pending_.push_back(std::move(piece));
    else
        pass(piece);
}

void HoldingOutput::pass(const Held& piece)
{
    if (piece.bytes)
        inner_.bytes(piece.text);
    else
        inner_.line({piece.text});
}

void HoldingOutput::put_line(std::string_view prefix, LinePieces pieces)
{
    // Outside a hold key_ is still that of the last call, which does no harm, as pass() ignores
    // keys.
    Held piece{key_, std::string(prefix), false};
    for (std::string_view p : pieces)
        piece.text += p;
    take(std::move(piece));
}

void HoldingOutput::put_bytes(std::string_view bytes) { take({key_, std::string(bytes), true}); }

std::string call_sort_key(const CallRow& call, CallSort sort, unsigned year)
{
    char text[64];
    switch (sort) {
    case CallSort::Input: return {};
    case CallSort::Time: {
        const CallTime& t = call.time;
        if (!t.found)
            return "~";
        const unsigned y = t.hasYear ? t.year : year;
        // Fixed widths make text order equal time order, and the remainders keep a field from
        // growing: 5 March 2024, 07:08:09.25 gives 20240305070809.25.
        std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u.%.*s", y % 10000, t.month % 100, t.day % 100,
                      t.hour % 100, t.minute % 100, t.second % 100, static_cast<int>(t.fractionDigits), t.fraction);
        return text;
    }
    case CallSort::File: {
        std::snprintf(text, sizeof text, "%020llu", static_cast<unsigned long long>(call.report));
        // The zero byte ends the name, so all calls of "a" come before those of "a.log"; twenty
        // digits hold any 64-bit number and put report 9 before 10.
        return call.file + '\0' + text;
    }
    case CallSort::Rate: {
        const std::string_view rate = pair_number(call.txRate, Slot::First);
        unsigned long long n = 0;
        const auto result = std::from_chars(rate.data(), rate.data() + rate.size(), n);
        if (rate.empty() || result.ec != std::errc())
            return "~";
        std::snprintf(text, sizeof text, "%020llu", n);
        return text;
    }
    case CallSort::Cause: {
        const std::string_view cause = call_cause_text(call);
        // The leading blank sorts before the "~" of a call without a cause.
        std::string key = " " + std::string(cause);
        for (char& c : key)   // DTE hangup among the lower-case causes
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return cause.empty() ? std::string("~") : key;
    }
    }
    return {};
}

void CallSortWriter::begin_input(std::string_view file)
{
    input_.assign(file);
    inner().begin_input(file);
}

void CallSortWriter::begin_report(const ReportHead& head)
{
    builder_.begin(head);
    inner().begin_report(head);
}

void CallSortWriter::message(LinePieces text, std::uint64_t line)
{
    builder_.message(text);
    inner().message(text, line);
}

void CallSortWriter::row(const ReportRow& row, const DecodeSlots& slots)
{
    builder_.row(row);
    inner().row(row, slots);
}

void CallSortWriter::end_report(const ReportHead& head)
{
    CallRow call = builder_.end(head);
    if (call.file.empty())
        call.file = input_;
    out_.hold(call_sort_key(call, sort_, year_));
    inner().end_report(head);
    out_.end_hold();
}

void CallSortWriter::end_run()
{
    out_.release();
    inner().end_run();
}
