/*
 * Collects bytes into line_ across calls, so an answer may arrive cut anywhere: "O" and then "K"
 * with a CR still ends it. take() hands each finished line to end_line(), which keeps or drops it
 * and sets end_. Once end_ is set, later bytes are ignored.
 */
#include "modem_answer.h"

#include "report_markers.h"

#include <algorithm>

namespace {

// Blanks and control bytes (XON, XOFF, NUL) around a line do not count.
constexpr bool is_filler(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && is_filler(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_filler(text.back()))
        text.remove_suffix(1);
    return text;
}

bool same_letters(std::string_view a, std::string_view b)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return upper(x) == upper(y);
           });
}

} // namespace

ModemAnswer::End ModemAnswer::take(std::string_view bytes)
{
    for (const char c : bytes) {
        if (end_ != End::NotYet)
            break;
        // CR LF ends a line twice; the second is empty and end_line() drops it.
        if (c == '\r' || c == '\n')
            end_line();
        else
            line_ += c;
    }
    return end_;
}

void ModemAnswer::end_line()
{
    const std::string_view line = trimmed(line_);
    if (!line.empty() && !same_letters(line, command_)) {
        heard_ = true;
        text_.append(line_).push_back('\n');
        if (first_marker(line) != std::string_view::npos)
            report_ = true;
        if (line == "OK")
            end_ = End::Ok;
        else if (line == "ERROR")
            end_ = End::Error;
    }
    // line is a view into line_, so the clearing has to come last.
    line_.clear();
}
