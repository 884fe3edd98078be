// The system's texts for error codes.
#include "system_text.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemText, TextsOfKnownAndUnknownCodes)
{
    const struct { DWORD code; bool known; } cases[] = {
        {ERROR_FILE_NOT_FOUND, true},
        {static_cast<DWORD>(E_ACCESSDENIED), true},   // an HRESULT of the Win32 facility
        {0x2A4D3263u, false},                          // no message has this number
    };
    for (const auto& c : cases)
        EXPECT_EQ(!SystemText(c.code).empty(), c.known) << std::hex << c.code;
}

} // namespace
