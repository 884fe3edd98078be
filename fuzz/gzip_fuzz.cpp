// The reading of gzip-compressed logs against the plain text: the input,
// compressed here as one or more members (empty ones among them, levels and
// strategies chosen by its first bytes), must come back through GzipBlocks
// byte for byte, whatever views the reader asks for; cut short it gives a
// beginning of the text and says so; with bytes after the last member, the
// whole text and then the error. The raw input read as gzip data must end
// cleanly, with a problem named for every error.
#include "gzip_blocks.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The bytes of data taken one after another, then zeros.
struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    unsigned next() { return at < size ? data[at++] : 0; }
};

std::string gzip_member(std::string_view text, int level, int strategy)
{
    z_stream zip{};
    if (deflateInit2(&zip, level, Z_DEFLATED, 16 + MAX_WBITS, 8, strategy) != Z_OK)
        std::abort();
    std::string out(deflateBound(&zip, text.size()) + 32, '\0');
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zip.avail_in = static_cast<uInt>(text.size());
    zip.next_out = reinterpret_cast<Bytef*>(out.data());
    zip.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zip, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(zip.total_out);
    deflateEnd(&zip);
    return out;
}

struct Read {
    std::string text;
    int error = 0;
    std::string problem;
};

// Everything GzipBlocks gives for compressed, taking views as a decoder
// does: some of each view used, more wanted each time.
Read read_all(std::string compressed, Bytes& choices)
{
    std::FILE* stream = fmemopen(compressed.data(), compressed.size(), "r");
    if (!stream)
        std::abort();
    static GzipBlocks blocks;   // reused, as a run of several files reuses it
    blocks.start(stream);
    Read read;
    std::size_t used = 0;
    for (;;) {
        const std::size_t want = 1 + choices.next() * 1031 % 70000;
        const std::string_view view = blocks.advance(used, want);
        if (view.empty())
            break;
        used = view.size() <= 1 ? view.size() : 1 + choices.next() * 257 % view.size();
        if (used > view.size())
            used = view.size();
        read.text.append(view.substr(0, used));
    }
    std::fclose(stream);
    read.error = blocks.error();
    read.problem = blocks.problem();
    if ((read.error != 0) != !read.problem.empty())
        std::abort();   // every failure is named, nothing else is
    return read;
}

constexpr int Strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    Bytes choices{data, 4};
    const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);

    // The text as members, cut at points the choices give.
    std::string compressed;
    std::string_view memberEnds[5];   // the text up to the end of each member
    std::size_t compressedEnds[5];
    const unsigned members = 1 + choices.next() % 4;
    const int level = static_cast<int>(choices.next() % 10);
    const int strategy = Strategies[choices.next() % 5];
    std::size_t from = 0;
    for (unsigned m = 0; m < members; ++m) {
        const std::size_t to = m + 1 == members ? text.size() : from + (text.size() - from) * (m + 1) / members / 2;
        compressed += gzip_member(text.substr(from, to - from), level, strategy);
        from = to;
        memberEnds[m] = text.substr(0, to);
        compressedEnds[m] = compressed.size();
    }
    Bytes views{data, size};
    const Read whole = read_all(compressed, views);
    if (whole.error != 0 || whole.text != text)
        std::abort();

    // Cut short: a beginning of the text, and the error; cut where a member
    // ends, the text of the members before, and no error.
    const std::size_t cut = compressed.size() * (data[3] % 100) / 100;
    if (cut > 0) {
        Bytes again{data, size};
        const Read cutShort = read_all(compressed.substr(0, cut), again);
        bool atMemberEnd = false;
        for (unsigned m = 0; m < members; ++m)
            if (compressedEnds[m] == cut) {
                atMemberEnd = true;
                if (cutShort.error != 0 || cutShort.text != memberEnds[m])
                    std::abort();
            }
        if (!atMemberEnd && (cutShort.error == 0 || !text.starts_with(cutShort.text)))
            std::abort();
    }

    // Something after the last member that is no gzip member: the text whole,
    // then the error.
    {
        Bytes again{data, size};
        const Read trailing = read_all(compressed + "x", again);
        if (trailing.error == 0 || trailing.text != text)
            std::abort();
    }

    // The input itself as gzip data, behind the magic so that it is read as such.
    {
        Bytes again{data, size};
        std::string raw = "\x1f\x8b";
        raw.append(reinterpret_cast<const char*>(data), size);
        read_all(raw, again);
    }
    return 0;
}
