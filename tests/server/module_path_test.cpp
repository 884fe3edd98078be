// Paths written at registration.
#include "module_path.h"

#include <gtest/gtest.h>

namespace {

struct CommandCase {
    // Handed to local_server_command with shortForm; an empty shortForm stands for a path that has
    // no short form.
    const char* longPath;
    const char* shortForm;
    const char* expected;
};

const CommandCase CommandCases[] = {
    {"C:\\qdw\\#qdw.exe", "", "C:\\qdw\\#qdw.exe"},
    {"C:\\Program Files\\qdw\\#qdw.exe", "C:\\PROGRA~1\\qdw\\#qdw.exe", "C:\\PROGRA~1\\qdw\\#qdw.exe"},
    // No short form: quoted, so that C:\Program.exe is never started instead.
    {"C:\\Program Files\\qdw\\#qdw.exe", "", "\"C:\\Program Files\\qdw\\#qdw.exe\""},
    // A short form that still holds a blank is quoted as well.
    {"C:\\a b\\#qdw.exe", "C:\\a b\\#qdw.exe", "\"C:\\a b\\#qdw.exe\""},
    {"C:\\my-tools\\#qdw.exe", "C:\\MY-TOO~1\\#qdw.exe", "C:\\MY-TOO~1\\#qdw.exe"},
};

TEST(ModulePath, LocalServerCommand)
{
    for (const CommandCase& c : CommandCases)
        EXPECT_EQ(local_server_command(c.longPath, c.shortForm), c.expected) << c.longPath << " / " << c.shortForm;
}

// Only an extension in the file name is replaced. In C:\my.tools\qdw the dot belongs to the
// folder, so .tlb is appended, and q.x.exe loses only its last extension.
TEST(ModulePath, TypeLibraryFileBesideTheProgram)
{
    EXPECT_EQ(type_library_file_path("C:\\qdw\\#qdw.exe"), "C:\\qdw\\#qdw.tlb");
    EXPECT_EQ(type_library_file_path("C:\\qdw\\qdw"), "C:\\qdw\\qdw.tlb");
    EXPECT_EQ(type_library_file_path("C:\\my.tools\\qdw"), "C:\\my.tools\\qdw.tlb");
    EXPECT_EQ(type_library_file_path("C:\\a.b\\q.x.exe"), "C:\\a.b\\q.x.tlb");
}

TEST(ModulePath, FolderKeepsItsSeparator)
{
    // The last separator stays, so a file name can be appended directly. A drive colon ends a
    // folder as well.
    EXPECT_EQ(folder_of("C:\\qdw\\#qdw.exe"), "C:\\qdw\\");
    EXPECT_EQ(folder_of("C:/qdw/#qdw.exe"), "C:/qdw/");
    EXPECT_EQ(folder_of("C:#qdw.exe"), "C:");
    EXPECT_EQ(folder_of("#qdw.exe"), "");
}

TEST(ModulePath, ModulePathIsThisProgram)
{
    const std::string path = module_path(nullptr);
    ASSERT_FALSE(path.empty());
    // For a missing file GetFileAttributesA returns INVALID_FILE_ATTRIBUTES, which has all bits
    // set, so this one check rejects a missing path as well as a folder.
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << path;
    EXPECT_NE(path.find("server_unit_tests"), std::string::npos) << path;
}
}
