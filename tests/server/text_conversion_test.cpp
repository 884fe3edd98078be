// UTF-16 <-> 8-bit conversion at the automation boundary.
#include "text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks on every use that a terminator follows the counted text, then copies by length so that
// embedded zeros survive.
std::string convert(const std::wstring& wide, UINT codePage)
{
    NarrowText out;
    EXPECT_EQ(to_narrow(wide.data(), wide.size(), codePage, out), S_OK);
    EXPECT_EQ(out.text()[out.length()], '\0');
    return std::string(out.text(), out.length());
}

std::wstring back(const std::string& text, UINT codePage)
{
    BSTR converted = to_bstr(text.data(), text.size(), codePage);
    EXPECT_NE(converted, nullptr);
    // The length comes from the BSTR itself, not from a search for a terminator, and the copy is
    // made before the BSTR is freed.
    std::wstring result(converted, SysStringLen(converted));
    SysFreeString(converted);
    return result;
}

TEST(TextConversion, AnsiRoundTrip)
{
    const std::wstring texts[] = {L"", L"> ", L"DIAG <2A4D3263 0=10>", L"caf\u00e9 \u00e4\u00f6\u00fc"};
    for (const std::wstring& text : texts) {
        const std::string narrowText = convert(text, 1252);
        // Code page 1252 uses one byte for each of these characters, so the lengths must agree.
        EXPECT_EQ(narrowText.size(), text.size());
        EXPECT_EQ(back(narrowText, 1252), text);
    }
}

TEST(TextConversion, LongerEightBitFormsAreConvertedWhole)
{
    // Three bytes per unit in UTF-8, two in Shift-JIS: more than the one byte
    // per unit the first block holds.
    const std::wstring text = L"\u65e5\u672c\u8a9e DIAG <2A4D3263 0=10>";
    const std::string utf8 = convert(text, CP_UTF8);
    EXPECT_EQ(utf8, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e DIAG <2A4D3263 0=10>");
    EXPECT_EQ(back(utf8, CP_UTF8), text);
    const std::string shiftJis = convert(text, 932);
    // The three Japanese characters take two bytes each in code page 932 and the rest one, hence
    // three bytes more than units.
    EXPECT_EQ(shiftJis.size(), text.size() + 3);
    EXPECT_EQ(back(shiftJis, 932), text);
}

TEST(TextConversion, EmbeddedZerosArePartOfTheText)
{
    // The explicit length is needed; without it the constructor would stop at the first zero and
    // the text would be just "a".
    const std::wstring text(L"a\0b\0", 4);
    const std::string narrowText = convert(text, 1252);
    EXPECT_EQ(narrowText, std::string("a\0b\0", 4));
    EXPECT_EQ(back(narrowText, 1252), text);
}

TEST(TextConversion, LoneSurrogatesBecomeReplacementCharacters)
{
    const std::wstring text = {L'x', wchar_t(0xD800), L'y', wchar_t(0xDC00)};
    const std::string narrowText = convert(text, 1252);
    // Each lone surrogate gives exactly one byte, so x and y keep their positions 0 and 2. Which
    // byte replaces it is left open.
    EXPECT_EQ(narrowText.size(), 4u);
    EXPECT_EQ(narrowText[0], 'x');
    EXPECT_EQ(narrowText[2], 'y');
}

TEST(TextConversion, NullTextIsEmpty)
{
    NarrowText out;
    ASSERT_EQ(to_narrow(nullptr, 0, CP_ACP, out), S_OK);
    EXPECT_EQ(out.length(), 0u);
    EXPECT_STREQ(out.text(), "");
    BSTR empty = to_bstr(nullptr, 0, CP_ACP);
    // A null BSTR also has length 0, so the pointer is checked separately: empty text must still
    // give an allocated string.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}
}
