// Names shown safely, and names carried into UTF-8 text.
#include "file_names.h"

#include "char_class.h"

#include <algorithm>
#include <cstddef>

namespace {

// The length of the well-formed UTF-8 sequence that text begins with (1 to
// 4), 0 where it begins with none: no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
std::size_t utf8_sequence(std::string_view text)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto trail = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return trail(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return trail(1, low, high) && trail(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return trail(1, low, high) && trail(2) && trail(3) ? 4 : 0;
    }
    return 0;
}

} // namespace

bool has_control(std::string_view name) { return std::any_of(name.begin(), name.end(), is_control); }

void append_shown_name(std::string& out, std::string_view name)
{
    for (const char c : name)
        out += is_control(c) ? '?' : c;
}

void append_utf8_name(std::string& out, std::string_view name)
{
    // Most names are ASCII, which stands as it is.
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(name.begin(), name.end(), ascii)) {
        out += name;
        return;
    }
    while (!name.empty()) {
        std::size_t n = utf8_sequence(name);
        if (n != 0) {
            out.append(name.data(), n);
        } else {
            const auto byte = static_cast<unsigned char>(name[0]);
            out += static_cast<char>(0xC0 | byte >> 6);
            out += static_cast<char>(0x80 | (byte & 0x3F));
            n = 1;
        }
        name.remove_prefix(n);
    }
}
