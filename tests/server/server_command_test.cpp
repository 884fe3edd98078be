// The server command written at registration.
#include "server_command.h"

#include <gtest/gtest.h>

namespace {

struct CommandCase {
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

TEST(ServerCommand, LocalServerCommand)
{
    for (const CommandCase& c : CommandCases)
        EXPECT_EQ(local_server_command(c.longPath, c.shortForm), c.expected) << c.longPath << " / " << c.shortForm;
}

} // namespace
