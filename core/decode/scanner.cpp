// The response scanner: lines, time stamps, marker lines, pairs.
#include "scanner.h"

#include "char_class.h"
#include "hex_number.h"
#include "marker_search.h"
#include "number_text.h"
#include "tokenizer.h"
#include "value_decoder.h"

#include <cstring>

namespace {

constexpr std::string_view TimestampTemplate = "dd.dd.dddd dd:dd:dd.dd - Recv: ";

bool matches_timestamp(const char* text)
{
    for (char want : TimestampTemplate) {
        const char c = *text++;
        const bool ok = want == 'd' ? is_digit(c) : want == '.' ? is_punctuation(c) : c == want;
        if (!ok)   // also ends at the terminator, which matches nothing
            return false;
    }
    return true;
}

void report(ScanState& state, std::initializer_list<std::string_view> text)
{
    state.messages->message(LinePieces(text.begin(), text.size()));
}

void report_unrecognized_key(ScanState& state, std::uint32_t key)
{
    NumberRoom hex;
    report(state, {"unrecognized key ", number_text(key, hex, 16), "!"});
}

// Takes tokens with scan until one is not empty; nullptr when none is left.
char* next_nonempty(char* (*scan)(char*&), char*& pos)
{
    char* token;
    do
        token = scan(pos);
    while (token && *token == '\0');
    return token;
}

// The pairs of one marker line. line starts at the marker; the text printed
// for a format error runs from there to the first terminator that the token
// scans wrote, that is to the end of the line's first token.
// Returns false when a format error dropped the rest of the line.
bool scan_pairs(ScanState& state, const char* line, char* pairs)
{
    char* pos = pairs;
    for (char* token = next_pair_token(pos); token; token = next_pair_token(pos)) {
        const HexNumber key = read_hex_number(token);
        const auto hit = lookup_key(key.value);
        if (!hit) {
            report_unrecognized_key(state, key.value);
            continue;
        }
        char* remainder = token + key.consumed;
        if (*remainder == '\0')
            remainder = next_nonempty(next_word, pos);
        char* value = remainder && *remainder == '=' ? remainder + 1 : nullptr;
        if (value && *value == '\0')
            value = next_nonempty(next_value_token, pos);
        if (!value) {
            report(state, {"unrecognized format '", line, "'!"});
            return false;
        }
        decode_value(state.slots, key.value, hit->row, hit->slot, value);
    }
    return true;
}

char* trim_end(char* line, char* end)
{
    while (end > line && is_white_space(end[-1]))
        --end;
    *end = '\0';
    return end;
}

} // namespace

PieceScan scan_piece(ScanState& state, char* piece, LineTail continued, const char* markerLine)
{
    PieceScan scan;
    char* p = piece;
    if (continued != LineTail::Closed) {
        // The line the previous piece ended in runs on to the first line end
        // or '>' of this one.
        char* line = p;
        char* end = std::strpbrk(p, "\r\n>");
        p = end ? end + 1 : nullptr;
        if (!end)
            end = line + std::strlen(line);
        trim_end(line, end);
        if (continued == LineTail::Pairs && *line != '\0' && !scan_pairs(state, markerLine, line))
            continued = LineTail::DroppedPairs;
        if (!p) {
            scan.tail = continued;
            scan.lastMarkerLine = markerLine;
            return scan;
        }
    }
    while (p) {
        while (is_white_space(*p))
            ++p;
        const char* const lineStart = p;
        state.currentLine = lineStart;
        if (matches_timestamp(p))
            p += TimestampTemplate.size();

        char* line = p;
        char* end = std::strpbrk(p, "\r\n>");
        if (end) {
            p = end + 1;
        } else {
            end = line + std::strlen(line);
            p = nullptr;
        }
        if (trim_end(line, end) == line)
            continue;

        if (state.diagSeen && line[0] == 'O' && line[1] == 'K') {
            scan.okSeen = true;
            return scan;
        }
        const std::size_t marker = marker_length(line);
        char* pairs = line + marker;
        if (marker == 0) {
            if (!p)
                scan.tail = LineTail::OtherLine;
            continue;
        }
        if (!state.diagSeen)
            state.firstMarkerLine = lineStart;
        state.diagSeen = true;
        const bool whole = scan_pairs(state, line, pairs);
        if (!p) {
            scan.tail = whole ? LineTail::Pairs : LineTail::DroppedPairs;
            scan.lastMarkerLine = line;
        }
    }
    return scan;
}

bool scan_chunk(ScanState& state, char* chunk)
{
    return scan_piece(state, chunk, LineTail::Closed, nullptr).okSeen;
}

std::size_t timestamp_length(const char* text)
{
    return matches_timestamp(text) ? TimestampTemplate.size() : 0;
}

