// The version resource of the program, which no window shows: its numbers
// and texts are the build's product facts.
#include "product_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {

TEST(Resources, VersionResource)
{
    char path[MAX_PATH];
    // A null module names the running executable, so the test program itself has to carry the
    // version resource that is checked.
    GetModuleFileNameA(nullptr, path, sizeof path);
    // The size is 0 when the file has no version resource, which the next line turns into a plain
    // failure.
    std::vector<char> data(GetFileVersionInfoSizeA(path, nullptr));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, static_cast<DWORD>(data.size()), data.data()));
    // The queries below return pointers into data and copy nothing, so data must stay alive and
    // unchanged while they are used.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &size));
    const WORD numbers[4] = {QD_VERSION_NUMBERS};
    // Two numbers share one DWORD, the first in the high half: 1 and 2 would give 0x00010002.
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(numbers[0]) << 16 | numbers[1]);
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD(numbers[2]) << 16 | numbers[3]);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &size));
    // US English and the Unicode code page 1200. The same pair, written as 040904B0, names the
    // string table queried below.
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);
    const std::pair<const char*, const char*> strings[] = {
        {"FileDescription", QD_PRODUCT_NAME}, {"InternalName", QD_PRODUCT_NAME},
        {"ProductName", QD_PRODUCT_NAME},     {"FileVersion", QD_VERSION_TEXT},
        {"ProductVersion", QD_VERSION_TEXT},  {"OriginalFilename", "#qd.exe"},
        {"LegalCopyright", QD_COPYRIGHT},
    };
    for (const auto& [name, text] : strings) {
        char* value = nullptr;
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
        ASSERT_TRUE(VerQueryValueA(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &size)) << name;
        EXPECT_STREQ(value, text) << name;
    }
}

} // namespace
