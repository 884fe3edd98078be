// Server switches on the full command line.
#include "server_switches.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SwitchCase {
    // The full line with the program path in front, which is searched for switch characters like
    // the rest.
    const char* commandLine;
    ServerSwitch expected;
};

// After each '-' or '/' the whole rest of the line is compared, ignoring case. In "-Embedding
// -RegServer" the rest after the first '-' is "Embedding -RegServer", which matches nothing; after
// the second it is "RegServer", which does. For the same reason a program path that ends in
// -RegServer counts as the switch.
const SwitchCase SwitchCases[] = {
    {"C:\\qdw\\#qdw.exe", ServerSwitch::None},
    {"C:\\qdw\\#qdw.exe /RegServer", ServerSwitch::RegServer},
    {"C:\\qdw\\#qdw.exe /regserver", ServerSwitch::RegServer},
    {"C:\\qdw\\#qdw.exe -REGSERVER", ServerSwitch::RegServer},
    {"C:\\qdw\\#qdw.exe -UnregServer", ServerSwitch::UnregServer},
    {"C:\\qdw\\#qdw.exe /unregserver", ServerSwitch::UnregServer},
    {"C:\\qdw\\#qdw.exe -Embedding", ServerSwitch::Embedding},
    {"\"C:\\qdw\\#qdw.exe\" /embedding", ServerSwitch::Embedding},
    // Nothing may follow the switch word, not even a blank.
    {"C:\\qdw\\#qdw.exe -RegServer ", ServerSwitch::None},
    {"C:\\qdw\\#qdw.exe -RegServer now", ServerSwitch::None},
    {"C:\\qdw\\#qdw.exe -Embedding ", ServerSwitch::None},
    // Only the last switch counts.
    {"C:\\qdw\\#qdw.exe -Embedding -RegServer", ServerSwitch::RegServer},
    {"C:\\qdw\\#qdw.exe -RegServer -Embedding", ServerSwitch::Embedding},
    {"C:\\qdw\\#qdw.exe /UnregServer /RegServer", ServerSwitch::RegServer},
    // A '-' in the program's folder starts a position that matches nothing.
    {"C:\\my-tools\\#qdw.exe -Embedding", ServerSwitch::Embedding},
    {"C:\\my-tools\\#qdw.exe", ServerSwitch::None},
    {"C:\\my-RegServer", ServerSwitch::RegServer},
    // Desktop options.
    {"C:\\qdw\\#qdw.exe -prefix x", ServerSwitch::None},
    {"C:\\qdw\\#qdw.exe -noclipview", ServerSwitch::None},
    {"C:\\qdw\\#qdw.exe --RegServer", ServerSwitch::RegServer},   // the second '-' starts it
    {"C:\\qdw\\#qdw.exe RegServer", ServerSwitch::None},
    {"", ServerSwitch::None},
};

TEST(ServerSwitches, TheWholeRestOfTheLineIsCompared)
{
    // The brackets make a trailing blank visible in the failure message.
    for (const SwitchCase& c : SwitchCases)
        EXPECT_EQ(find_server_switch(c.commandLine), c.expected) << "command line [" << c.commandLine << "]";
}

// The result points into the same line, just behind the switch character, so passing it back in
// finds the next one.
TEST(ServerSwitches, NextSwitchStepsPastEachSwitchCharacter)
{
    const char* line = "a-b/c";
    const char* first = next_switch(line);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "b/c");
    const char* second = next_switch(first);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "c");
    // Null marks the end of the search: "c" holds no further switch character, and an empty line
    // holds none at all.
    EXPECT_EQ(next_switch(second), nullptr);
    EXPECT_EQ(next_switch(""), nullptr);
}
}
