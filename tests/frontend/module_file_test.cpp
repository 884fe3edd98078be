// The program's own path and the files named after it.
#include "module_file.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleFile, WithExtension)
{
    // Only a dot after the last separator starts an extension, and only the last such dot counts:
    // "qdw.old.exe" becomes "qdw.old.ini". A lone trailing dot is replaced too, so "qdw." gives
    // "qdw.ini", not "qdw..ini".
    const struct { const char* path; const char* extension; const char* expected; } cases[] = {
        {R"(C:\Tools\#qdw.exe)", ".ini", R"(C:\Tools\#qdw.ini)"},
        {R"(C:\Tools\qdw.old.exe)", ".ini", R"(C:\Tools\qdw.old.ini)"},
        {R"(C:\my.tools\qdw)", ".ini", R"(C:\my.tools\qdw.ini)"},   // a dot in a folder is no extension
        {R"(C:\Tools\qdw)", ".ini", R"(C:\Tools\qdw.ini)"},
        {"qdw.", ".ini", "qdw.ini"},
        {"C:/my.tools/qdw", ".ini", "C:/my.tools/qdw.ini"},
        {R"(C:\qdw\#qdw.exe)", ".tlb", R"(C:\qdw\#qdw.tlb)"},
        {R"(C:\a.b\q.x.exe)", ".tlb", R"(C:\a.b\q.x.tlb)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(with_extension(c.path, c.extension), c.expected) << c.path;
}

TEST(ModuleFile, FolderKeepsItsSeparator)
{
    // The separator stays so that a file name can be appended directly. "C:" gets no backslash,
    // since "C:\" would mean the drive's root instead of its current folder.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\qdw\\#qdw.exe", "C:\\qdw\\"},
        {"C:/qdw/#qdw.exe", "C:/qdw/"},
        {"C:#qdw.exe", "C:"},
        {"#qdw.exe", ""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(folder_of(path), folder) << path;
}

TEST(ModuleFile, ModulePathIsThisProgram)
{
    const std::string path = module_path(nullptr);
    ASSERT_FALSE(path.empty());
    // For a missing file the call returns INVALID_FILE_ATTRIBUTES, which has every bit set, so
    // this check fails for a missing path as well as for a folder.
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << path;
    EXPECT_NE(path.find("frontend_windows_tests"), std::string::npos) << path;
}

} // namespace
