// The option words of the live runs, as a table of what each one sets.
#include "live_options.h"

#include "console_options.h"
#include "prefix_options.h"

#include <array>
#include <charconv>

namespace {

// from_chars takes neither blanks nor a plus or minus sign here, and end must reach the end of the
// text: "9600x" stops at the x and is refused, as is empty text. number is written only on
// success, so a refused value leaves the old one in place.
bool read_number(std::string_view text, unsigned long& number, unsigned long least, unsigned long most)
{
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most)
        return false;
    number = value;
    return true;
}

bool set_port(std::string_view value, LiveOptions& live)
{
    live.port = value.data();   // the rest of its argument, which ends there
    return !value.empty();
}

bool set_speed(std::string_view value, LiveOptions& live) { return read_number(value, live.speed, 50, 4000000); }

bool set_flow(std::string_view value, LiveOptions& live)
{
    constexpr std::array<std::pair<std::string_view, FlowControl>, 2> Flows = {{
        {"none", FlowControl::None},
        {"rtscts", FlowControl::RtsCts},
    }};
    for (const auto& [word, flow] : Flows)
        if (value == word) {
            live.flow = flow;
            return true;
        }
    return false;
}

// The command is kept as a view, so the argument must outlive live. Empty text is refused, and so
// is a CR or LF inside: follow_answers() adds the closing CR itself, and one within would end the
// command early.
bool set_command(std::string_view value, LiveOptions& live)
{
    live.command = value;
    live.commandGiven = true;
    return !value.empty() && value.find_first_of("\r\n") == std::string_view::npos;
}

bool set_timeout(std::string_view value, LiveOptions& live)
{
    unsigned long seconds = 0;
    if (!read_number(value, seconds, 1, 3600))
        return false;
    live.timeout = static_cast<unsigned>(seconds);
    return true;
}

struct ValueOption {
    std::string_view word;
    bool (*set)(std::string_view value, LiveOptions& live);
};

constexpr std::array<ValueOption, 5> ValueOptions = {{
    {"port", set_port},
    {"speed", set_speed},
    {"flow", set_flow},
    {"command", set_command},
    {"timeout", set_timeout},
}};

} // namespace

Taken take_live_option(std::string_view argument, LiveOptions& live)
{
    if (argument == "-f" || is_long_option(argument, "follow")) {
        if (live.follow)
            return Taken::Rejected;
        live.follow = true;
        return Taken::Yes;
    }
    std::string_view value;
    for (const ValueOption& option : ValueOptions)
        if (long_option_value(argument, option.word, value)) {
            // Comparing the function pointer singles out port, the one entry that is not a
            // setting. With --speed=9600 alone, portSettings makes wanted() true, and run_live()
            // can then refuse the run for its lack of a port.
            live.portSettings = live.portSettings || option.set != set_port;
            return option.set(value, live) ? Taken::Yes : Taken::Rejected;
        }
    return Taken::No;
}
