// The DOS command tail split into arguments, on the host: the splitting uses
// nothing of DOS, only the PSP's layout (length byte, text, CR).
#include "command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text, int lengthByte = -1)
{
    std::string tail(1, static_cast<char>(lengthByte >= 0 ? lengthByte : static_cast<int>(text.size())));
    tail += text;
    tail += '\r';
    tail.resize(129, '\0');
    const Arguments args = split_command_tail(reinterpret_cast<const unsigned char*>(tail.data()));
    std::vector<std::string> values;
    for (int i = 1; i < args.count; ++i)
        values.emplace_back(args.values[i]);
    EXPECT_EQ(args.values[args.count], nullptr);
    return values;
}

using Words = std::vector<std::string>;

TEST(CommandTail, SplitsLikeADosCLibrary)
{
    struct Case {
        std::string tail;
        Words args;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {" +AT call.log", {"+AT", "call.log"}},
        {"\t-prefix\tQD  x ", {"-prefix", "QD", "x"}},
        {" \"a b\"", {"a b"}},
        {" -prefix \"\" x", {"-prefix", "", "x"}},
        {" a\"b c\"d e", {"ab cd", "e"}},
        {" \"unclosed quote  runs on", {"unclosed quote  runs on"}},
        {" \"QD>\" \xe9\x1b\xff", {"QD>", "\xe9\x1b\xff"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.tail), c.args) << "tail |" << c.tail << "|";
}

TEST(CommandTail, StopsAtCrAndAt127Characters)
{
    // A CR ends the tail before its length byte does.
    EXPECT_EQ(split(std::string(" one\rtwo"), 8), (Words{"one"}));
    // A length byte beyond 127 is taken as 127.
    const std::string full = " " + std::string(126, 'x');
    EXPECT_EQ(split(full, 255), (Words{std::string(126, 'x')}));
    // The most arguments 127 characters can hold: 64 one-character words.
    std::string many;
    for (int i = 0; i < 64; ++i)
        many += i ? " y" : "y";
    ASSERT_EQ(many.size(), 127u);
    EXPECT_EQ(split(many), Words(64, "y"));
}

} // namespace
