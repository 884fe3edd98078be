/*
 * Runs LogReader over temporary files and compares the lines it delivers with hand-written lists
 * or with a simple splitter. Reading sets up a reader either on the stream or on blocks viewed in
 * place, and block_sizes() supplies the variants, so a result must not depend on how the input
 * arrives. read_lines() joins pieces back into lines and checks their flags. The later tests add
 * skip_to(), called before next() at a line start, and give_back(), called after next() to have
 * the end of a piece delivered again.
 */
#include "file_blocks.h"
#include "log_reader.h"
#include "temp_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A whole line as the tests compare it: its number, counted from 1, and its text without the line
// end.
struct Line {
    std::uint64_t number;
    std::string text;
    bool operator==(const Line&) const = default;
};

// PrintToString quotes the text and escapes unprintable bytes, so a NUL or a control character
// stays visible in a failure message.
std::ostream& operator<<(std::ostream& out, const Line& l) { return out << l.number << ":" << testing::PrintToString(l.text); }

// A reader of input through a stream (blockSize 0), or in place through views
// of blocks of blockSize bytes.
struct Reading {
    // The order of the members matters: the blocks work on the stream and the storage, and the
    // reader on the blocks or the stream. Members are destroyed in reverse, so the reader goes
    // first and the file last.
    TempFile file;
    std::vector<char> storage = std::vector<char>(std::size_t{1} << 16);
    StreamBlocks blocks;
    std::unique_ptr<LogReader> reader;

    Reading(const std::string& input, std::size_t blockSize, std::size_t maxPiece = LogReader::MaxPiece)
        : file(input)
    {
        if (blockSize == 0) {
            reader = std::make_unique<LogReader>(file.stream(), maxPiece);
        } else {
            // The blocks are started before the reader is built on them. With blockSize 0 they
            // stay unstarted and the reader takes the stream itself.
            blocks.start(file.stream(), storage, blockSize);
            reader = std::make_unique<LogReader>(blocks, maxPiece);
        }
    }
};

// Block sizes that put view ends at many places, each large enough for a
// piece of maxPiece characters.
std::vector<std::size_t> block_sizes(std::size_t maxPiece)
{
    // Pieces may be 256 characters long even when a smaller maxPiece is asked for, so a block has
    // to hold at least that. For maxPiece 300 the last size is 1077.
    const std::size_t piece = std::max<std::size_t>(maxPiece, 256);
    return {0, std::max(piece, StreamBlocks::MinBlockSize), piece + 777};
}

// Every line, its pieces joined; checks the piece sizes and flags on the way.
std::vector<Line> read_lines(const std::string& input, std::size_t maxPiece, std::size_t blockSize)
{
    Reading reading(input, blockSize, maxPiece);
    LogReader& reader = *reading.reader;
    std::vector<Line> lines;
    // True while the last piece stopped inside a line. It predicts the next piece's lineStart, and
    // tells whether that piece opens a new entry or extends the last one.
    bool open = false;
    LinePiece piece;
    while (reader.next(piece)) {
        EXPECT_LE(piece.size, std::max<std::size_t>(maxPiece, 256));
        EXPECT_EQ(piece.lineStart, !open);
        // The text must be followed by a NUL that its size does not count; this holds for views
        // into blocks as well as for the stream.
        EXPECT_EQ(piece.text[piece.size], '\0');
        if (!open)
            lines.push_back({piece.line, ""});
        EXPECT_EQ(piece.line, lines.back().number);
        lines.back().text.append(piece.text, piece.size);
        open = !piece.lineEnd;
    }
    // The input must not run out with a line still open: the final piece carries lineEnd even when
    // the file has no line end after it.
    EXPECT_FALSE(open);
    EXPECT_EQ(reader.error(), 0);
    return lines;
}

// The same lines from the stream and from views of every block size.
std::vector<Line> read_lines(const std::string& input, std::size_t maxPiece = LogReader::MaxPiece)
{
    // The stream's result is the yardstick for the blocks, so a mismatch names the block size that
    // caused it.
    const std::vector<Line> lines = read_lines(input, maxPiece, 0);
    for (std::size_t blockSize : block_sizes(maxPiece))
        EXPECT_EQ(read_lines(input, maxPiece, blockSize), lines) << "blocks of " << blockSize;
    return lines;
}

// LF, CR and CR LF each end a line.
std::vector<Line> reference_lines(const std::string& input)
{
    std::vector<Line> lines;
    std::string current;
    // Tells whether characters followed the last line end. Without it "a\n" would yield an empty
    // second line, while "a\nb" must yield two.
    bool any = false;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (c == '\r' || c == '\n') {
            lines.push_back({lines.size() + 1, current});
            current.clear();
            any = false;
            // Steps over the LF of a CR LF so that the pair counts once. In "a\r\r\nb" the first
            // CR ends "a" and the CR LF then ends an empty line. LF CR is not a pair and ends two
            // lines.
            if (c == '\r' && i + 1 < input.size() && input[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        lines.push_back({lines.size() + 1, current});
    return lines;
}

// Writes the byte-order mark and then the units in the chosen byte order: U+263A becomes 3A 26 in
// little endian. Units are not checked, so the cases can contain lone surrogates.
std::string utf16(std::u16string_view text, bool big)
{
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += big ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

TEST(LogReader, LineEndsAndEncodings)
{
    // UTF-16 text comes out as 8-bit characters, with one '?' for a character beyond them. U+1F600
    // takes two units but gives a single '?', as does a lone surrogate or an odd byte at the end.
    // A mark counts only at the start of the input; the same bytes later are text.
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed, empty lines between", "a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"last line without line end", "a\nb", {"a", "b"}},
        {"empty input", "", {}},
        {"only line ends", "\n\r\n\r", {"", "", ""}},
        {"NUL and 8-bit bytes stay", "a\0b\xFF\x80\n"s, {"a\0b\xFF\x80"s}},
        {"a lone byte FF is text", "\xFF", {"\xFF"}},
        {"byte-order mark bytes later are text", "x\xFF\xFEy\n", {"x\xFF\xFEy"}},
        {"UTF-16 little endian", utf16(u"DIAG <1=0>\r\nOK\rx\xE9", false), {"DIAG <1=0>", "OK", "x\xE9"}},
        {"UTF-16 big endian", utf16(u"a\nb", true), {"a", "b"}},
        {"UTF-16 beyond 8 bits", utf16(u"a\u263Ab\U0001F600c", false), {"a?b?c"}},
        {"UTF-16 lone surrogates", utf16(u"a\xD800" u"b\xDC00" u"c\xD800", false), {"a?b?c?"}},
        {"UTF-16 NUL", utf16(std::u16string(u"a\0b", 3), false), {"a\0b"s}},
        {"UTF-16 odd byte at the end", utf16(u"ab", false) + "x", {"ab?"}},
        {"UTF-16 mark alone", "\xFF\xFE", {}},
    };
    for (const auto& c : cases) {
        std::vector<Line> want;
        for (const std::string& text : c.lines)
            want.push_back({want.size() + 1, text});
        EXPECT_EQ(read_lines(c.input), want) << c.name;
    }
}

// Random text with long lines and every kind of line end, around the piece
// size and across many refills: the pieces join to the lines a plain
// splitter finds.
TEST(LogReader, LongLinesInPiecesAcrossBlocks)
{
    // The fixed seed gives the same inputs in each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        std::string input;
        while (input.size() < 400000) {
            // About a quarter of the lines may reach 1999 characters, beyond the largest piece
            // size of 1255 drawn below, so many of them are cut into pieces. Length 0 occurs too,
            // and a CR followed by an empty line's LF then reads as one CR LF, in the reader and
            // the splitter alike.
            const std::size_t length = random() % 4 == 0 ? random() % 2000 : random() % 300;
            for (std::size_t i = 0; i < length; ++i)
                input += static_cast<char>('a' + random() % 26);
            input += std::array<const char*, 4>{"\n", "\r", "\r\n", "\n\r"}[random() % 4];
        }
        const std::size_t maxPiece = 256 + random() % 1000;
        EXPECT_EQ(read_lines(input, maxPiece), reference_lines(input)) << "round " << round;
    }
}

TEST(LogReader, GivenBackTextBeginsTheNextPiece)
{
    const std::string line(5000, 'x');
    std::string input;
    for (int i = 0; i < 5; ++i)
        input += line + std::to_string(i) + "\n";
    for (std::size_t blockSize : block_sizes(300)) {
        Reading reading(input, blockSize, 300);
        std::string joined;
        LinePiece piece;
        while (reading.reader->next(piece)) {
            // Gives back a varying part of a piece that stops inside its line: of 300 characters,
            // 100 go back and 200 are joined. Pieces that end a line are taken whole.
            std::size_t keep = piece.lineEnd ? 0 : piece.size % 200;
            // The part to be given back is left out here because the next piece brings it again;
            // joining it now would double it.
            joined.append(piece.text, piece.size - keep);
            if (piece.lineEnd)
                joined += '\n';
            if (keep)
                reading.reader->give_back(keep);
        }
        // Each input line ends in LF, which the loop puts back, so the joined text must equal the
        // input byte for byte.
        EXPECT_EQ(joined, input) << "blocks of " << blockSize;
    }
}

// After skip_to, the next piece is the line holding the needle, with its
// right number, or the part of it from at most keep characters before the
// needle.
TEST(LogReader, SkipCountsTheLinesItPassesOver)
{
    std::mt19937 random(3);
    for (int round = 0; round < 30; ++round) {
        std::string input;
        // In every third round the input gets a little-endian mark, and the loop below writes each
        // character followed by a zero byte. Line numbers are still expected from the plain text.
        if (round % 3 == 0)
            input = "\xFF\xFE";   // decoded as UTF-16 below
        std::string text;
        while (text.size() < 300000) {
            const std::size_t length = random() % 8 == 0 ? 100 + random() % 100000 : random() % 60;
            // Single letters drawn from the needle's own produce many partial matches, while the
            // rare whole "DIAG" makes sure that real ones occur.
            for (std::size_t i = 0; i < length; ++i)
                text += random() % 5000 == 0 ? std::string("DIAG") : std::string(1, "abcDIAG "[random() % 8]);
            text += std::array<const char*, 3>{"\n", "\r", "\r\n"}[random() % 3];
        }
        if (round % 3 == 0) {
            for (char c : text)
                input += std::string{c, '\0'};
        } else {
            input = text;
        }

        std::vector<std::uint64_t> want;   // the line of every needle, once per line
        for (const Line& l : reference_lines(text))
            for (std::size_t at = l.text.find("DIAG"); at != std::string::npos; at = l.text.find("DIAG", at + 1))
                if (want.empty() || want.back() != l.number)
                    want.push_back(l.number);

        for (std::size_t blockSize : block_sizes(LogReader::MaxPiece)) {
            Reading reading(input, blockSize);
            LogReader& reader = *reading.reader;
            std::vector<std::uint64_t> got;
            LinePiece piece;
            bool atLineStart = true;
            for (;;) {
                // Skips only between lines. After a piece that stopped inside a line, the rest of
                // that line is read piece by piece, so its remaining text is not passed over.
                if (atLineStart)
                    reader.skip_to("DIAG", 64);
                if (!reader.next(piece))
                    break;
                atLineStart = piece.lineEnd;
                const std::string_view seen(piece.text, piece.size);
                // A line can show the needle in several pieces, so its number is noted once, just
                // as the expected list has it.
                if (seen.find("DIAG") != seen.npos && (got.empty() || got.back() != piece.line))
                    got.push_back(piece.line);
                if (piece.lineStart || piece.lineEnd)
                    continue;
                // Three characters are one less than the needle, enough to complete one that was
                // cut. The size test leaves at least one character consumed, so the loop moves on.
                if (seen.size() > 3)   // a needle cut by the piece's end
                    reader.give_back(3);
            }
            EXPECT_EQ(got, want) << "round " << round << ", blocks of " << blockSize;
        }
    }
}

// Long runs of nothing but line ends, far more than a small counter holds:
// the line of the needle after them is still right.
TEST(LogReader, SkipCountsLongRunsOfLineEnds)
{
    const struct {
        std::string run;
        std::uint64_t lines;
    } cases[] = {
        {std::string(10000, '\n'), 10000},
        {std::string(10001, '\r'), 10001},
        {[] { std::string s; for (int i = 0; i < 7000; ++i) s += "\r\n"; return s; }(), 7000},
        {"x" + std::string(4079, '\n') + "\r\n", 4080},
    };
    for (const auto& c : cases) {
        for (std::size_t blockSize : block_sizes(LogReader::MaxPiece)) {
            Reading reading(c.run + "DIAG\n", blockSize);
            // A single call has to pass the whole run, across however many blocks it spans, and
            // still keep the count.
            reading.reader->skip_to("DIAG", 64);
            LinePiece piece;
            ASSERT_TRUE(reading.reader->next(piece));
            EXPECT_EQ(piece.line, c.lines + 1) << c.run.size() << " characters, blocks of " << blockSize;
        }
    }
}

// skip_to with two forms stops where skip_to with their shared start would
// for every line that holds a whole form, and passes over the lines that
// hold only near misses; the pieces that hold a form, their lines and flags
// are the same either way.
TEST(LogReader, SkipToFormsStopsAsTheirStartWouldOnLinesWithAForm)
{
    const NeedleForms forms("DIAG <2A4D3263 ", "DIAG<2A4D3263 ");
    // The first three words are the bare start and the two whole forms, the rest mostly near
    // misses such as a doubled space or another last digit. The draw below relies on this order:
    // one time in fifty it picks from the first three, otherwise from the others.
    const std::vector<std::string> words = {"DIAG",   "DIAG <2A4D3263 ", "DIAG<2A4D3263 ", "x<2A4D3263 ",
                                            "DIAG  <2A4D3263 ", "DIAGDIAG", "<2A4D3262 ", "abc ", "\t",
                                            std::string(1, '\0'), " "};
    auto holds_form = [](std::string_view text) {
        return text.find("DIAG <2A4D3263 ") != text.npos || text.find("DIAG<2A4D3263 ") != text.npos;
    };
    // What the two ways of skipping must agree on for a piece: its line, its flag and its exact
    // text, hence also where the piece begins.
    struct Seen {
        std::uint64_t line;
        bool lineStart;
        std::string text;
        bool operator==(const Seen&) const = default;
    };
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        std::string input;
        while (input.size() < 60000) {
            const std::size_t length = random() % 10 == 0 ? 300 + random() % 3000 : random() % 12;
            for (std::size_t i = 0; i < length; ++i)
                input += random() % 50 == 0 ? words[random() % 3] : words[3 + random() % (words.size() - 3)];
            input += std::array<const char*, 3>{"\n", "\r", "\r\n"}[random() % 3];
        }
        std::vector<std::uint64_t> want;
        for (const Line& l : reference_lines(input))
            if (holds_form(l.text))
                want.push_back(l.number);

        for (std::size_t blockSize : block_sizes(300)) {
            // Index 0 holds the pieces found by skipping to the shared start, index 1 those found
            // by skipping to the forms.
            std::vector<Seen> seen[2];
            for (int byForms = 0; byForms < 2; ++byForms) {
                Reading reading(input, blockSize, 300);
                LogReader& reader = *reading.reader;
                LinePiece piece;
                bool atLineStart = true;
                for (;;) {
                    if (atLineStart) {
                        if (byForms)
                            reader.skip_to(forms, 64);
                        else
                            reader.skip_to(forms.start, 64);
                    }
                    if (!reader.next(piece))
                        break;
                    atLineStart = piece.lineEnd;
                    const std::string_view text(piece.text, piece.size);
                    // Pieces without a whole form are left out, since skipping to the start alone
                    // also stops at near misses that the forms pass over.
                    if (holds_form(text))
                        seen[byForms].push_back({piece.line, piece.lineStart, std::string(text)});
                    // The longer form has 15 characters, so 14 are enough to complete one that was
                    // cut. The limit of size - 1 keeps at least one character consumed, so the
                    // loop advances.
                    if (!piece.lineEnd)   // a form cut by the piece's end
                        reader.give_back(std::min<std::size_t>(14, piece.size - 1));
                }
            }
            EXPECT_EQ(seen[1], seen[0]) << "round " << round << ", blocks of " << blockSize;
            std::vector<std::uint64_t> lines;
            // The shorter form has 14 characters, so one at the very end of a piece is given back
            // whole and seen again. Each line is therefore counted once before the comparison with
            // the splitter's list.
            for (const Seen& s : seen[1])
                if (lines.empty() || lines.back() != s.line)
                    lines.push_back(s.line);
            EXPECT_EQ(lines, want) << "round " << round << ", blocks of " << blockSize;
        }
    }
}

} // namespace
