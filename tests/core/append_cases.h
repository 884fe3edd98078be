// Cases of a function that appends a value's text to a string: exactly the
// expected text lands after what the string held, which stays as it was.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

struct AppendCase {
    std::string value;
    std::string appended;
};

template <class Append>
void expect_appended(const Append& append, std::span<const AppendCase> cases)
{
    for (const AppendCase& c : cases) {
        std::string out = "x";
        append(out, c.value);
        EXPECT_EQ(out, "x" + c.appended) << testing::PrintToString(c.value);
    }
}
