// The ClipboardText mode against a clipboard held in the test: its messages,
// that the clipboard is closed after every open, and that the report comes
// from the text after the first marker.
#include "clipboard_text.h"
#include "decoder.h"
#include "line_output.h"
#include "report_buffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class HeldClipboard final : public ClipboardSource {
public:
    bool opens = true;
    std::optional<std::string> held;   // nullopt: no text on the clipboard
    int openCount = 0;
    int closeCount = 0;

    bool open() override
    {
        ++openCount;
        return opens;
    }
    std::string_view text() override { return held ? std::string_view(*held) : std::string_view(); }
    void close() override
    {
        ++closeCount;
        // The copy must not point into the clipboard's text once it is closed.
        if (held)
            held->assign(held->size(), '#');
    }
};

struct Result {
    std::string report;
    int status;
};

Result decode_clipboard(ClipboardSource* clipboard)
{
    ReportBuffer buffer;
    ReportBufferOutput out(buffer);
    DecodeSource source;
    source.clipboard = clipboard;
    const int status = decode_diagnostics(InputMode::ClipboardText, source, out);
    return {std::string(buffer.text ? buffer.text : "", buffer.length), status};
}

const std::string Rev10 = "Diag Command Specification rev.: 1.0\r\n";

TEST(ClipboardText, StepsAndMessages)
{
    struct Case {
        const char* name;
        bool opens;
        std::optional<std::string> held;
        std::string report;
        int status;
    };
    const Case cases[] = {
        {"clipboard cannot be opened", false, "DIAG <2A4D3263 0=10>", "cannot open clipboard!\r\n", 1},
        {"no text on it", true, std::nullopt, "no text data in clipboard available!\r\n", 1},
        {"text without a marker", true, "ATZ\r\nOK\r\n", "no statistics data in clipboard available!\r\n", 1},
        {"marker after other text", true, "ATI11\r\nx DIAG <2A4D3263 0=10>\r\nOK\r\n", Rev10, 0},
        {"no-space marker found when the other is missing", true, "x DIAG<2A4D3263 0=10>", Rev10, 0},
        {"empty text", true, "", "no statistics data in clipboard available!\r\n", 1},
    };
    for (const Case& c : cases) {
        HeldClipboard clipboard;
        clipboard.opens = c.opens;
        clipboard.held = c.held;
        const Result r = decode_clipboard(&clipboard);
        EXPECT_EQ(r.report, c.report) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(clipboard.openCount, 1) << c.name;
        EXPECT_EQ(clipboard.closeCount, c.opens ? 1 : 0) << c.name;
    }
}

TEST(ClipboardText, WithoutAClipboardItCannotBeOpened)
{
    const Result r = decode_clipboard(nullptr);
    EXPECT_EQ(r.report, "cannot open clipboard!\r\n");
    EXPECT_EQ(r.status, 1);
}

// The text handed over ends where the view ends, even when the bytes after
// it would continue the pairs.
TEST(ClipboardText, ReadsOnlyTheViewItIsGiven)
{
    class Bounded final : public ClipboardSource {
    public:
        std::string block = "DIAG <2A4D3263 0=10 60=3E>";
        bool open() override { return true; }
        std::string_view text() override { return std::string_view(block).substr(0, 20); }
        void close() override {}
    } clipboard;
    EXPECT_EQ(decode_clipboard(&clipboard).report, Rev10);
}

} // namespace
