/*
 * Sorts one command-line argument at a time into prefix option, help request or neither, and turns
 * a chosen text into a line prefix. The caller hands the same PrefixChoice to each scan, as that
 * is how a second prefix option is noticed. Matching works on views of the caller's strings;
 * characters are copied only when the prefix is built, into the caller's storage.
 */
#include "prefix_options.h"

#include "switch_characters.h"

#include <cstring>

namespace {

bool is_switch_char(char c) { return SwitchCharacters.find(c) != SwitchCharacters.npos; }

// Only text is lowered, so word must be given in lower case: a capital in it would match nothing.
bool equals_ignoring_ascii_case(std::string_view text, std::string_view word)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != word[i])
            return false;
    return true;
}

} // namespace

bool is_help_request(std::string_view arg)
{
    if (arg.starts_with('?'))
        return true;
    return arg.size() > 1 && is_switch_char(arg[0]) && (arg[1] == 'h' || arg[1] == 'H' || arg[1] == '?');
}

// Words are cut with remove_prefix and remove_suffix: substr may throw, and
// the DOS build has no exceptions.
bool is_option_word(std::string_view argument, std::string_view word)
{
    if (argument.empty() || !is_switch_char(argument[0]))
        return false;
    argument.remove_prefix(1);
    return equals_ignoring_ascii_case(argument, word);
}

bool is_long_option(std::string_view argument, std::string_view word)
{
    if (!argument.starts_with("--"))
        return false;
    argument.remove_prefix(2);
    return equals_ignoring_ascii_case(argument, word);
}

bool long_option_value(std::string_view argument, std::string_view word, std::string_view& value)
{
    const std::size_t equals = argument.find('=');
    if (equals == argument.npos)
        return false;
    std::string_view name = argument;
    // The first '=' divides: "--word=a=b" leaves the name "--word" and the value "a=b".
    name.remove_suffix(argument.size() - equals);
    if (!is_long_option(name, word))
        return false;
    value = argument;
    value.remove_prefix(equals + 1);
    return true;
}

OptionScan scan_prefix_option(std::span<const char* const> arguments, std::size_t& index, PrefixChoice& choice)
{
    const char* argument = arguments[index];
    const std::string_view arg = argument;
    const char* text;
    if (arg.starts_with('+'))
        text = argument + 1;
    else if (is_help_request(arg))
        return OptionScan::Rejected;
    else if (is_option_word(arg, "prefix")) {
        if (index + 1 == arguments.size())
            return OptionScan::Rejected;
        // The text is not examined, so "-prefix -h" makes "-h" the prefix.
        text = arguments[++index];
    } else if (is_option_word(arg, "noprefix"))
        text = nullptr;
    else
        return OptionScan::NotPrefixOption;

    // Tests made rather than text, because "-noprefix" also counts as the one choice while its
    // text is null.
    if (choice.made)
        return OptionScan::Rejected;
    choice = {true, text};
    return OptionScan::Accepted;
}

// text must not be null, so a "-noprefix" choice has to be handled before the call.
bool make_prefix_text(const char* text, std::span<char> storage, std::string_view& prefix)
{
    const std::size_t length = std::strlen(text);
    // The blank needs a byte too: storage of 8 takes at most 7 characters. No terminating zero is
    // written.
    if (length >= storage.size())
        return false;
    std::memcpy(storage.data(), text, length);
    storage[length] = ' ';
    prefix = std::string_view(storage.data(), length + 1);
    return true;
}
