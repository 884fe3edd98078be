// Reading a terminal log as whole lines of any length: LF, CR LF and a lone
// CR all end a line, a UTF-16 text with a byte-order mark is turned into 8-bit
// text, and a line too long to hold arrives as several pieces of bounded size.
#pragma once

#include "file_blocks.h"
#include "marker_search.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

struct LinePiece {
    static constexpr std::size_t MarkerUnknown = SIZE_MAX;
    static constexpr std::size_t NoMarker = SIZE_MAX - 1;

    char* text = nullptr;    // zero-terminated after size; the caller may write into it
    std::size_t size = 0;    // may hold NUL bytes of the input
    std::uint64_t line = 0;  // the input line it belongs to, counted from 1
    bool lineStart = false;  // the piece begins its line
    bool lineEnd = false;    // the piece ends its line
    // Where the piece's first whole marker begins, as a search ahead of the
    // reading found it: NoMarker for none, MarkerUnknown where the piece
    // must be searched.
    std::size_t marker = MarkerUnknown;
};

class LogReader {
public:
    static constexpr std::size_t MaxPiece = 1 << 15;

    // maxPiece (clamped to 256..MaxPiece) is for tests that need long lines
    // within small inputs.
    explicit LogReader(std::FILE* stream, std::size_t maxPiece = MaxPiece);

    // Reads the views of blocks in place: text that is skipped is never
    // copied, only the pieces handed out are (UTF-16 input is converted
    // through the reader's own blocks as from a stream). The views must hold
    // more than maxPiece characters where the file has them.
    explicit LogReader(FileBlocks& blocks, std::size_t maxPiece = MaxPiece);

    // The next piece; false when the input has ended. The piece before it is
    // no longer valid.
    bool next(LinePiece& piece);

    // Hands the last count characters of the piece just read back, so that
    // the next piece begins with them. Only for a piece that does not end its
    // line, and count < its size.
    void give_back(std::size_t count);

    // At the start of a line: passes over the text before the line that holds
    // the next needle, counting its lines. When that line begins more than
    // keep characters before the needle, the next piece begins keep
    // characters before it, inside the line.
    void skip_to(std::string_view needle, std::size_t keep) { skip_to(NeedleForms(needle), keep); }

    // The same as skip_to(forms.start, keep), but a line that holds
    // forms.start and no whole form is passed over as well. The search is for
    // the forms' tail, so text dense in forms.start costs little. A line that
    // runs on past the text at hand and holds forms.start is stopped at, as
    // its form may still come.
    void skip_to(const NeedleForms& forms, std::size_t keep);

    // skip_to(MarkerForms, keep), which passes at once over what the blocks
    // already know to hold no marker.
    void skip_to_marker(std::size_t keep);

    // errno of a failed read, 0 when the input simply ended.
    int error() const { return error_; }


private:
    static constexpr std::size_t BlockSize = 4 * MaxPiece;
    static constexpr std::size_t RawSize = 1 << 16;
    enum class Encoding { Unknown, Bytes, Utf16Little, Utf16Big };

    std::size_t read_raw(char* out, std::size_t capacity);
    std::size_t read_text(char* out, std::size_t capacity);
    void refill();
    bool ensure(std::size_t count);
    void pass_line_end_rest();
    bool jump_to_marker_line(std::size_t keep);
    void learn_next_marker();
    std::size_t known_marker(const char* text, std::size_t size) const;
    char* hold(std::size_t size, bool cut);

    std::FILE* stream_ = nullptr;
    FileBlocks* blocks_ = nullptr;
    std::size_t viewUsed_ = 0;   // UTF-16 from blocks: bytes of the current view already converted
    std::uint64_t viewStart_ = 0;   // 8-bit text from blocks: offset of the current view in them
    std::size_t maxPiece_;
    Encoding encoding_ = Encoding::Unknown;
    bool atEnd_ = false;
    int error_ = 0;

    // What the blocks said of the next marker: none from knownFrom_ up to
    // knownMarker_, a whole one there.
    bool known_ = false;
    std::uint64_t knownFrom_ = 0;
    std::uint64_t knownMarker_ = 0;

    std::uint64_t line_ = 1;     // line of the text at begin_
    bool atLineStart_ = true;
    bool afterCr_ = false;       // the text before begin_ ended in CR: a LF at begin_ completes it
    char* restore_ = nullptr;    // where next() wrote a terminator into text the next piece needs
    char restoreByte_ = 0;

    // UTF-16: undecoded input, and a high surrogate waiting for its partner.
    std::size_t rawBegin_ = 0;
    std::size_t rawEnd_ = 0;
    bool rawAtEnd_ = false;
    bool pendingHigh_ = false;
    char raw_[RawSize];

    // The unread text is text_[begin_, end_): block_, or the current view of
    // blocks_ when that is read in place.
    const char* text_ = block_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    char block_[BlockSize + 1];
};
