// The command-line rules the console and desktop programs share: the prefix
// options, help requests and the blank that ends a chosen prefix.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct PrefixChoice {
    bool made = false;            // the one prefix option of the command line was given
    const char* text = nullptr;   // nullptr: no prefix text ("-noprefix", or no option)
};

enum class OptionScan {
    NotPrefixOption,   // neither a prefix option nor a help request
    Accepted,          // a prefix option, now in the choice
    Rejected,          // a help request, a second prefix option, "-prefix" without its text
};

// Looks at arguments[index]: "+text", "-prefix text", "-noprefix" (any case;
// '/' for '-' where the system takes '/' for options), or a help request
// ("-h...", "-H...", "-?...", "?..."). The text of "-prefix" is the next
// argument, taken as it is; index is moved onto it.
OptionScan scan_prefix_option(std::span<const char* const> arguments, std::size_t& index, PrefixChoice& choice);

// True when argument asks for help by a short form: "-h...", "-H...",
// "-?...", "?..." ('/' for '-' where the system takes '/' for options).
bool is_help_request(std::string_view argument);

// True when argument is a switch character followed by word, compared whole
// and with ASCII letters regardless of case.
bool is_option_word(std::string_view argument, std::string_view word);

// True when argument is "--" followed by word, compared as is_option_word
// compares; on every system (a file of such a name is reached as ./--word).
bool is_long_option(std::string_view argument, std::string_view word);

// For "--word=value": true, and value set to the text after '='.
bool long_option_value(std::string_view argument, std::string_view word, std::string_view& value);

// The line prefix for a prefix text: the text and one blank, copied into
// storage, which must live while lines are written; prefix views it. False
// when they do not fit.
bool make_prefix_text(const char* text, std::span<char> storage, std::string_view& prefix);
