// Finding the server switch in the full command line.
#include "server_switches.h"

#include <windows.h>

#include <array>

namespace {

struct SwitchWord {
    const char* word;
    ServerSwitch meaning;
};

// In the order of comparison.
constexpr std::array<SwitchWord, 3> SwitchWords{{
    {"UnregServer", ServerSwitch::UnregServer},
    {"RegServer", ServerSwitch::RegServer},
    {"Embedding", ServerSwitch::Embedding},
}};

} // namespace

const char* next_switch(const char* text)
{
    // A switch character at the very end of the text gives a pointer to the terminator; the next
    // search from there returns nullptr.
    for (; *text; text = CharNextA(text)) {
        if (*text == '-' || *text == '/')
            return text + 1;
    }
    return nullptr;
}

ServerSwitch find_server_switch(const char* commandLine)
{
    bool embedding = false;
    // The search resumes just behind the last switch character. "a-b /RegServer" is tried as "b
    // /RegServer", which matches nothing, and then as "RegServer", which matches in upper or lower
    // case.
    for (const char* at = next_switch(commandLine); at; at = next_switch(at)) {
        for (const SwitchWord& candidate : SwitchWords) {
            if (lstrcmpiA(at, candidate.word) != 0)
                continue;
            if (candidate.meaning != ServerSwitch::Embedding)
                return candidate.meaning;
            embedding = true;
        }
    }
    return embedding ? ServerSwitch::Embedding : ServerSwitch::None;
}
