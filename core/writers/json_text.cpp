// JSON strings of the 8-bit report text, written by hand: every byte must be
// mapped to a code point, which is all the work there is.
#include "json_text.h"

#include "file_names.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// Bytes that stand for themselves, in 8-bit text and in UTF-8.
constexpr auto Plain = [] {
    std::array<std::array<bool, 256>, 2> plain{};
    for (unsigned byte = 0x20; byte < 0x7F; ++byte)
        plain[0][byte] = plain[1][byte] = byte != '"' && byte != '\\';
    for (unsigned byte = 0x80; byte < 0x100; ++byte)
        plain[1][byte] = true;
    return plain;
}();

} // namespace

void append_json_escaped(std::string& out, std::string_view text, bool utf8)
{
    static constexpr char Hex[] = "0123456789abcdef";
    const std::array<bool, 256>& plain = Plain[utf8 ? 1 : 0];
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && plain[static_cast<unsigned char>(text[run])])
            ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size())
            break;
        const char c = text[run];
        const auto byte = static_cast<unsigned char>(c);
        i = run + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte >= 0x80) {
                const char encoded[] = {static_cast<char>(0xC0 | byte >> 6), static_cast<char>(0x80 | (byte & 0x3F))};
                out.append(encoded, 2);
            } else {
                const char escape[] = {'\\', 'u', '0', '0', Hex[byte >> 4], Hex[byte & 0xF]};
                out.append(escape, 6);
            }
        }
    }
}

void append_json_string(std::string& out, std::string_view text)
{
    out += '"';
    // Appends straight to out, so no temporary string is needed.
    append_json_escaped(out, text);
    out += '"';
}

void append_json_name(std::string& out, std::string_view name)
{
    // Every report names its file: the name goes into out as UTF-8 at once,
    // and is escaped only where it holds a byte that needs it.
    out += '"';
    const std::size_t from = out.size();
    append_utf8_name(out, name);
    const auto plain = [](char c) { return Plain[1][static_cast<unsigned char>(c)]; };
    if (!std::all_of(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), plain)) {
        const std::string utf8 = out.substr(from);
        out.resize(from);
        append_json_escaped(out, utf8, true);
    }
    out += '"';
}
