// The every-report reading: whole lines, a marker anywhere in a line,
// answers told apart, split records pointed out. Pairs, keys, values and rows
// are the shared scanner's; the format is the writer's.
#include "every_report.h"

#include "char_class.h"
#include "hex_number.h"
#include "log_reader.h"
#include "number_text.h"
#include "report_messages.h"
#include "scanner.h"
#include "text_report.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// Characters of the text before a marker kept for the report's header.
constexpr std::size_t ContextKeep = 64;
// What a long line without a marker hands on to its next piece: room for a
// context and for a marker that the piece's end cut.
constexpr std::size_t SeekOverlap = ContextKeep + MarkerReach;
// The start of a marker line, kept for the format errors of its later pieces.
constexpr std::size_t MarkerLineRoom = 512;

bool is_blank(char c) { return is_white_space(c) || is_control(c); }

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool is_pair_separator(char c) { return is_white_space(c) || c == ':' || c == '>'; }

// Whether the rest of a record begins a pair of its own after the held token
// rather than going on with it: the token is a whole pair ("10=1F") and the
// rest's first word holds an '=' after a key ("5=1"). A rest of digits goes on
// with the value ("34=6" and "720"), one that begins with '=' with the key.
bool starts_new_pair(std::string_view held, std::string_view rest)
{
    const std::size_t equals = held.find('=');
    if (equals == held.npos || equals + 1 == held.size())
        return false;
    std::size_t word = 0;
    while (word < rest.size() && !is_pair_separator(rest[word]) && rest[word] != '>')
        ++word;
    const std::size_t restEquals = rest.substr(0, word).find('=');
    return restEquals != std::string_view::npos && restEquals > 0;
}

// The end of the rest of a record that the log carried on to its next line:
// pairs of hex digits, '=', blanks and quoted texts, closed by the record's
// '>' with nothing after it but blanks. nullptr where text is no such rest.
const char* rest_of_record_end(const char* s, const char* end)
{
    while (end > s && is_white_space(end[-1]))
        --end;
    if (end == s || end[-1] != '>')
        return nullptr;
    for (const char* p = s; p < end - 1; ++p) {
        if (*p == '"') {
            const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - 1 - p - 1)));
            if (!close)
                return nullptr;
            p = close;
        } else if (!is_hex_digit(*p) && *p != '=' && !is_blank(*p)) {
            return nullptr;
        }
    }
    return end;
}

// The first full marker in text, either form.
const char* find_marker(const char* text, std::size_t size)
{
    const std::size_t at = first_marker({text, size});
    return at == std::string_view::npos ? nullptr : text + at;
}

struct Report {
    bool active = false;
    std::uint64_t line = 0;
    char context[ContextKeep];
    std::size_t contextSize = 0;
    bool contextCut = false;
    bool firstKeyKnown = false;
    std::uint32_t firstKey = 0;
    std::uint64_t lastMarkerLine = 0;
    bool lastMarkerOpen = false;   // the last marker line had no closing '>'
};

enum class Phase { Seek, Scan, Ignore };
enum class LineKind { Ok, Blank, Other };

class EveryReport final : public ScanMessages {
public:
    // file: the input's name, which every head carries.
    EveryReport(LogReader& reader, ReportMessages& store, ReportWriter& writer, std::string_view file)
        : reader_(reader), store_(store), writer_(writer), file_(file)
    {
    }
    void run();

    // Messages are held until the answer has ended, when its header can say
    // whether it was closed.
    void message(LinePieces text) override { store_.add(text, line_); }

private:
    void seek(LinePiece& piece);
    void scan(LinePiece& piece, std::size_t from, std::size_t pairsFrom);
    void begin(const LinePiece& piece, std::size_t markerAt, HexNumber firstKey);
    void finish(bool ok);
    void keep_context(const char* text, std::size_t size, bool lineStart);
    const char* after_header(const char* p) const;
    const char* after_same_context(const char* p, const char* end) const;
    LineKind classify(const LinePiece& piece) const;
    void hold_last_token(LinePiece& piece, std::size_t from, std::size_t& cut);
    bool join_rest_of_record(const LinePiece& piece);
    void scan_held();

    LogReader& reader_;
    ReportMessages& store_;
    ReportWriter& writer_;
    std::string_view file_;
    ScanState state_;
    Report report_;
    std::uint64_t count_ = 0;
    std::uint64_t line_ = 0;   // the input line being read
    Phase phase_ = Phase::Seek;
    LineTail tail_ = LineTail::Closed;
    bool tokenCutNoted_ = false;
    char markerLine_[MarkerLineRoom] = {};
    // The last token of a marker line that ended without its '>', held until
    // the next line says whether it goes on there; then the joined text.
    char held_[2 * MarkerLineRoom] = {};
    std::size_t heldSize_ = 0;
    bool heldScanned_ = false;   // the token was scanned with its line as well
};

void EveryReport::run()
{
    writer_.begin_input(file_);
    state_.messages = this;
    state_.slots.copyVerbatim = true;
    state_.slots.raw = writer_.raw_values();
    if (state_.slots.raw)
        *state_.slots.raw = {};

    bool atLineStart = true;
    LinePiece piece;
    for (;;) {
        if (!report_.active && atLineStart)
            reader_.skip_to_marker(ContextKeep);
        if (!reader_.next(piece))
            break;
        // A new line: its first piece, or the piece a skip began inside it.
        const bool newLine = piece.lineStart || piece.line != line_;
        atLineStart = piece.lineEnd;
        line_ = piece.line;
        if (newLine) {
            phase_ = Phase::Seek;
            tokenCutNoted_ = false;
        }
        if (phase_ == Phase::Seek)
            seek(piece);
        else if (phase_ == Phase::Scan)
            scan(piece, 0, 0);
    }
    if (report_.active)
        finish(false);
    writer_.end_input(count_);
}

void EveryReport::seek(LinePiece& piece)
{
    if (heldSize_ != 0) {
        if (join_rest_of_record(piece))
            return;
        scan_held();
    }
    const char* marker = piece.marker == LinePiece::MarkerUnknown ? find_marker(piece.text, piece.size)
                         : piece.marker == LinePiece::NoMarker    ? nullptr
                                                                  : piece.text + piece.marker;
    if (!marker) {
        if (report_.active && piece.lineStart) {
            switch (classify(piece)) {
            case LineKind::Ok:
                finish(true);
                phase_ = Phase::Ignore;
                return;
            case LineKind::Blank:
                break;
            case LineKind::Other:
                finish(false);   // the answer was cut off: whatever follows is not part of it
                break;
            }
        }
        if (!piece.lineEnd)
            reader_.give_back(std::min(SeekOverlap, piece.size - 1));
        return;
    }

    const std::size_t at = static_cast<std::size_t>(marker - piece.text);
    if (!piece.lineEnd && at > piece.size / 2) {
        // Read the marker line from near the start of a piece, so that its
        // pairs have room before the piece ends.
        reader_.give_back(piece.size - (at - ContextKeep));
        return;
    }
    const std::size_t pairs = at + marker_length({marker, piece.size - at});
    const HexNumber firstKey = is_hex_digit(piece.text[pairs]) ? read_hex_number(piece.text + pairs) : HexNumber{0, 0};
    // An answer begins again with the key its first line began with: a new
    // answer after one that never got its OK.
    if (report_.active && firstKey.consumed != 0 && report_.firstKeyKnown && firstKey.value == report_.firstKey)
        finish(false);
    if (!report_.active)
        begin(piece, at, firstKey);
    phase_ = Phase::Scan;
    tail_ = LineTail::Closed;
    scan(piece, at, pairs);
}

// Scans the piece from `from`. A piece that does not end its line is cut
// after its last separator, and the rest goes back to the reader to begin
// the next piece, so that no word is split; only a word longer than a whole
// piece is. A pair written with blanks around '=' or a quoted value with
// blanks can still be cut (the cut does not parse pairs).
void EveryReport::scan(LinePiece& piece, std::size_t from, std::size_t pairsFrom)
{
    std::size_t cut = piece.size;
    if (piece.lineEnd) {
        hold_last_token(piece, pairsFrom, cut);
    } else {
        std::size_t i = piece.size;
        while (i > pairsFrom && !is_pair_separator(piece.text[i - 1]))
            --i;
        if (i > pairsFrom) {
            cut = i;
        } else if (!tokenCutNoted_) {
            NumberRoom n;
            const std::string_view text[] = {"line ", number_text(piece.line, n),
                                             ": a token longer than the reading piece was cut!"};
            message(text);
            tokenCutNoted_ = true;
        }
    }
    const char saved = piece.text[cut];
    piece.text[cut] = '\0';
    const PieceScan result = scan_piece(state_, piece.text + from, tail_, markerLine_);
    piece.text[cut] = saved;
    if (cut < piece.size && !piece.lineEnd)
        reader_.give_back(piece.size - cut);

    if (result.lastMarkerLine && result.lastMarkerLine != markerLine_) {
        const std::size_t length = strnlen(result.lastMarkerLine, MarkerLineRoom - 1);
        std::memcpy(markerLine_, result.lastMarkerLine, length);
        markerLine_[length] = '\0';
    }
    tail_ = result.tail;
    if (tail_ != LineTail::Pairs)
        heldSize_ = 0;   // a format error dropped the rest of the line, the held token with it
    if (result.okSeen) {
        finish(true);
        phase_ = Phase::Ignore;
        return;
    }
    if (piece.lineEnd) {
        report_.lastMarkerLine = piece.line;
        report_.lastMarkerOpen = tail_ == LineTail::Pairs || tail_ == LineTail::DroppedPairs;
    }
}

void EveryReport::begin(const LinePiece& piece, std::size_t markerAt, HexNumber firstKey)
{
    report_.active = true;
    report_.line = piece.line;
    keep_context(piece.text, markerAt, piece.lineStart);
    report_.firstKeyKnown = firstKey.consumed != 0;
    report_.firstKey = firstKey.value;
    report_.lastMarkerOpen = false;
    ++count_;
}

// The context shown in the header: control bytes (XON, XOFF, NUL) left out,
// tabs as blanks, trimmed, and at most ContextKeep characters, the ones
// nearest the marker.
void EveryReport::keep_context(const char* text, std::size_t size, bool lineStart)
{
    std::size_t end = size;
    while (end > 0 && (is_blank(text[end - 1])))
        --end;
    if (end <= ContextKeep && std::none_of(text, text + end, is_control)) {
        // The common context, a time stamp: kept as it stands.
        std::size_t start = 0;
        while (start < end && text[start] == ' ')
            ++start;
        report_.contextSize = end - start;
        std::memcpy(report_.context, text + start, report_.contextSize);
        report_.contextCut = !lineStart;
        return;
    }
    char kept[ContextKeep];
    std::size_t n = 0;
    std::size_t i = end;
    while (i > 0 && n < ContextKeep) {
        const char c = text[--i] == '\t' ? ' ' : text[i];
        if (!is_control(c))
            kept[ContextKeep - ++n] = c;
    }
    bool more = !lineStart;
    for (std::size_t j = 0; j < i && !more; ++j)
        more = !is_blank(text[j]);
    std::size_t start = ContextKeep - n;
    while (start < ContextKeep && kept[start] == ' ')
        ++start;
    report_.contextSize = ContextKeep - start;
    std::memcpy(report_.context, kept + start, report_.contextSize);
    report_.contextCut = more;
}

// Where p stands after a record header of the same form as the report's
// context: the same characters, where each run of digits may be any run of
// digits. nullptr when it has no such header.
const char* EveryReport::after_header(const char* p) const
{
    if (report_.contextCut || report_.contextSize == 0)
        return nullptr;
    const char* c = report_.context;
    const char* const end = c + report_.contextSize;
    while (c < end) {
        if (is_digit(*c)) {
            if (!is_digit(*p))
                return nullptr;
            while (c < end && is_digit(*c))
                ++c;
            while (is_digit(*p))
                ++p;
        } else if (*p++ != *c++) {
            return nullptr;
        }
    }
    return p;
}

// A line without a marker within a report: its closing OK, a line with
// nothing but a record header, the rest of a pair that the log cut from the
// marker line before it, or anything else. The line is looked at from its
// start, after a time stamp, and after a header like the report's.
LineKind EveryReport::classify(const LinePiece& piece) const
{
    const char* const end = piece.text + piece.size;
    const char* p = piece.text;
    while (p < end && is_blank(*p))
        ++p;
    bool blank = false;
    // Each start is found only where the ones before it gave no OK.
    const auto start_at = [this, p](int which) -> const char* {
        if (which == 0)
            return p;
        if (which == 1) {
            const std::size_t stamp = timestamp_length(p);
            return stamp ? p + stamp : nullptr;
        }
        return after_header(p);
    };
    for (int which = 0; which < 3; ++which) {
        const char* s = start_at(which);
        if (!s)
            continue;
        while (s < end && is_blank(*s))
            ++s;
        if (s[0] == 'O' && s[1] == 'K')
            return LineKind::Ok;
        if (s == end)
            blank = true;
    }
    return blank ? LineKind::Blank : LineKind::Other;
}

// At the end of a marker line whose record is still open (no '>' in the
// piece, its pairs not dropped): the text after its last separator is held
// back from the scan, cut stops there.
void EveryReport::hold_last_token(LinePiece& piece, std::size_t pairsFrom, std::size_t& cut)
{
    heldSize_ = 0;
    // A marker's own piece (its pairs begin after pairsFrom), or a later piece
    // of its line while the pairs go on.
    const bool pairs = pairsFrom > 0 || tail_ == LineTail::Pairs;
    if (!pairs || std::memchr(piece.text, '>', piece.size))
        return;
    std::size_t end = piece.size;
    while (end > pairsFrom && is_white_space(piece.text[end - 1]))
        --end;
    std::size_t start = end;
    while (start > pairsFrom && !is_pair_separator(piece.text[start - 1]))
        --start;
    if (start == end || end - start >= MarkerLineRoom)
        return;
    std::memcpy(held_, piece.text + start, end - start);
    heldSize_ = end - start;
    // A marker line must keep a pair to stay one: its only token is scanned
    // now as well, and read again with its rest if the next line has it.
    heldScanned_ = start == pairsFrom && pairsFrom > 0;
    if (!heldScanned_)
        cut = start;
}

// The held token and what follows it: the rest of the record alone.
void EveryReport::scan_held()
{
    held_[heldSize_] = '\0';
    heldSize_ = 0;
    if (heldScanned_)
        return;
    const PieceScan result = scan_piece(state_, held_, LineTail::Pairs, markerLine_);
    tail_ = result.tail;
    report_.lastMarkerOpen = tail_ == LineTail::Pairs || tail_ == LineTail::DroppedPairs;
}

// Where a line carries on the record of the marker line before it: after a
// context of the record's own form, or from its start where the record had
// none, the record's rest up to its '>'. The held token and that rest are
// then read as one record.
bool EveryReport::join_rest_of_record(const LinePiece& piece)
{
    if (!report_.active || !piece.lineStart || !piece.lineEnd || report_.lastMarkerLine + 1 != piece.line)
        return false;
    const char* const end = piece.text + piece.size;
    const char* p = after_same_context(piece.text, end);
    if (!p)
        return false;
    while (p < end && is_blank(*p))
        ++p;
    const char* restEnd = rest_of_record_end(p, end);
    const auto size = static_cast<std::size_t>(restEnd - p);
    if (!restEnd || p == restEnd || heldSize_ + size + 1 >= sizeof held_)
        return false;
    if (starts_new_pair({held_, heldSize_}, {p, size}))
        held_[heldSize_++] = ' ';
    std::memcpy(held_ + heldSize_, p, size);
    heldSize_ += size;
    NumberRoom first, second;
    const std::string_view text[] = {"line ", number_text(report_.lastMarkerLine, first), " continues on line ",
                                     number_text(piece.line, second), SplitRecordMessageEnd};
    message(text);
    heldScanned_ = false;
    scan_held();
    report_.lastMarkerOpen = false;
    phase_ = Phase::Ignore;
    return true;
}

// Where p stands after a context of the same form as the report's: as long,
// a digit where it has a digit and its own character elsewhere; p itself
// for a report without one; nullptr where the line has no such context.
const char* EveryReport::after_same_context(const char* p, const char* end) const
{
    if (report_.contextCut)
        return nullptr;
    if (static_cast<std::size_t>(end - p) < report_.contextSize)
        return nullptr;
    for (std::size_t i = 0; i < report_.contextSize; ++i) {
        const char c = report_.context[i];
        if (is_digit(c) ? !is_digit(p[i]) : p[i] != c)
            return nullptr;
    }
    return p + report_.contextSize;
}

void EveryReport::finish(bool ok)
{
    if (heldSize_ != 0)
        scan_held();
    const ReportHead head{.number = count_,
                          .line = report_.line,
                          .context = {report_.context, report_.contextSize},
                          .contextCut = report_.contextCut,
                          .ok = ok,
                          .file = file_};
    writer_.begin_report(head);
    store_.replay(writer_);
    write_rows(state_.slots, writer_);
    writer_.end_report(head);

    store_.clear();
    state_.slots.pairs = {};
    if (RawValues* raw = state_.slots.raw)
        for (auto& pair : raw->slots)
            pair[0].set = pair[1].set = false;
    state_.diagSeen = false;
    report_.active = false;
}

} // namespace

int decode_every_report(DecodeSource& source, ReportWriter& writer)
{
    // All three are large and made once per decode, whatever the input's size.
    const auto reader =
        source.blocks ? std::make_unique<LogReader>(*source.blocks) : std::make_unique<LogReader>(source.stream);
    const auto store = std::make_unique<ReportMessages>();
    const auto run = std::make_unique<EveryReport>(*reader, *store, writer, source.name);
    run->run();
    source.readError = reader->error();
    return 0;
}

int decode_all_reports(DecodeSource& source, LineOutput& out)
{
    ReportsTextWriter writer(out);
    return decode_every_report(source, writer);
}
