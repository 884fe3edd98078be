// The vocabularies of the coded diagnostic values: each table maps a code to
// its display text and ends with the entry whose code is CodeTableEnd.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Holds the constant tables that turn a report's numeric codes into display text, and declares the
// lookup over them. A table carries no length, so a reader walks it from the first entry and stops
// at the end code, which must therefore stay last. Some tables have gaps between codes, so a code
// is not an index and has to be compared entry by entry. The findings rules also use some of these
// codes by number, so a code's value matters beyond its text.
struct CodeEntry {
    std::uint16_t code;
    // Null in the closing entry, so a loop has to test the code before it uses the text.
    const char* text;
};

// The largest 16-bit value, so no real code may use it: an entry with it in mid-table would hide
// all that follow.
inline constexpr std::uint16_t CodeTableEnd = 0xFFFF;

inline constexpr CodeEntry CallSetupResultCodes[] = {
    {0x00, "No previous call"},
    {0x01, "No dial tone detected"},
    {0x02, "Reorder signal detected, network busy"},
    {0x03, "Busy signal detected"},
    {0x04, "No recognized signal detected"},
    {0x05, "Voice detected"},
    {0x06, "Text telephone signal detected"},
    {0x07, "Data Answering signal detected"},
    {0x08, "Data Calling signal detected"},
    {0x09, "Fax Answering signal detected"},
    {0x0A, "Fax Calling signal detected"},
    {0x0B, "V.8bis signal detected"},
    {CodeTableEnd, nullptr},
};

inline constexpr CodeEntry MultimediaModeCodes[] = {
    {0x00, "Data Only"},
    {0x01, "FAX Only"},
    {0x02, "Voice Only"},
    {0x03, "VoiceViewT"},
    {0x04, "ASVD, V.61"},
    {0x05, "ASVD, <V.34Q>"},
    {0x06, "DSVD, Multi-Tech"},
    {0x07, "DSVD, 1.2"},
    {0x08, "DSVD, V.70"},
    {0x09, "Video-telephony, H.324"},
    {0x0A, "Other V.80 call"},
    {CodeTableEnd, nullptr},
};

inline constexpr CodeEntry InterfaceModeCodes[] = {
    {0x00, "Async data"},
    {0x01, "V.80 transparent synchronous mode"},
    {0x02, "V.80 framed synchronous mode"},
    {CodeTableEnd, nullptr},
};

// The codes jump from 0x0F to 0x80. findings.cpp lists some of them by number, such as 0x0C for
// V.34 and 0x0E, 0x0F, 0x80 and 0x81 for the 56k modulations, so a changed code has to change
// there too.
inline constexpr CodeEntry NegotiationCodes[] = {
    {0x00, "V.17 (G3 Fax call)"},
    {0x01, "V.21"},
    {0x02, "V.22"},
    {0x03, "V.22bis"},
    {0x04, "V.23 Constant Carrier (1200/75)"},
    {0x05, "V.23 Switched Carrier (half duplex)"},
    {0x06, "V.26bis"},
    {0x07, "V.26ter"},
    {0x08, "V.27ter (G3 Fax call)"},
    {0x09, "V.29 HD (G3 Fax call)"},
    {0x0A, "V.32"},
    {0x0B, "V.32bis"},
    {0x0C, "V.34"},
    {0x0D, "V.34 HD (G3 Fax call)"},
    {0x0E, "V.90 Issue 1 (asymmetric)"},
    {0x0F, "V.90 Issue 2 (symmetric)"},
    {0x80, "<X2T>"},
    {0x81, "<K56FLEXT>"},
    {0x82, "<V.FC>"},
    {0x83, "<V.32terbo>"},
    {0x84, "Bell 212A"},
    {0x85, "Bell 103"},
    {CodeTableEnd, nullptr},
};

// Code 0x00 is more than a text: the no_error_control rule compares the protocol's number with it.
inline constexpr CodeEntry ProtocolCodes[] = {
    {0x00, "Disable/none"},
    {0x01, "V.42 LAPM"},
    {0x02, "V.42 Alternative protocol (MNPT)"},
    {0x80, "MNP10T"},
    {0x81, "ECPT Enhanced Cellular Protocol"},
    {0x82, "ETCT Enhanced Throughput Cellular"},
    {CodeTableEnd, nullptr},
};

inline constexpr CodeEntry CompressionCodes[] = {
    {0x00, "None"},
    {0x01, "V.42bis"},
    {0x80, "MNP5T"},
    {CodeTableEnd, nullptr},
};

inline constexpr CodeEntry FlowControlCodes[] = {
    {0x00, "off"},
    {0x01, "DC1/DC3"},
    {0x02, "V.24 ckt 106/133"},
    {CodeTableEnd, nullptr},
};

// Each cause above 0x02 needs exactly one entry in CauseGroups of findings.cpp. A static_assert
// there counts both tables, so a cause added here without a group stops the build.
inline constexpr CodeEntry TerminationCauseCodes[] = {
    {0x00, "Cause Unidentified"},
    {0x01, "No Previous call"},
    {0x02, "Call is still in progress"},
    {0x03, "Call Waiting signal detected"},
    {0x04, "Delayed"},
    {0x0A, "NMS initiated Dial Call"},
    {0x0B, "NMS initiated Leased Line Restoral"},
    {0x0C, "NMS initiated Redial"},
    {0x0D, "NMS initiated Dial Disconnect"},
    {0x14, "Power Loss"},
    {0x15, "Equipment Failure"},
    {0x16, "Front Panel Disconnect Requested"},
    {0x17, "Front Panel Leased Line Restoral"},
    {0x18, "Automatic Leased Line Restoral"},
    {0x19, "Inactivity Timer Expired"},
    {0x1F, "cct108 is Off Inhibits Dial"},
    {0x20, "cct108 turned Off"},
    {0x28, "No Number Provided"},
    {0x29, "Blacklisted Number"},
    {0x2A, "Call Attempts Limit Exceeded"},
    {0x2B, "Extension Phone Off Hook"},
    {0x2C, "Call Setup Fail Timer Expired"},
    {0x2D, "Incoming Call Detected"},
    {0x2E, "Loop Current Interrupted"},
    {0x2F, "No Dial Tone"},
    {0x30, "Voice Detected"},
    {0x31, "Reorder Tone"},
    {0x32, "Sit Tone"},
    {0x33, "Engaged Tone"},
    {0x34, "Long Space Disconnect"},
    {0x3C, "Carrier Lost"},
    {0x3D, "Training Failed"},
    {0x3E, "No Modulationin Common"},
    {0x3F, "Retrain Failed"},
    {0x40, "Retrain Attempt Count Exceeded"},
    {0x41, "Gstn Cleardown Received"},
    {0x42, "Fax Detected"},
    {0x46, "In Test Mode"},
    {0x47, "Intrusive Self Test Initiated"},
    {0x50, "Any Key Abort"},
    {0x51, "Dte Hangup Command"},
    {0x52, "Dte Reset Command"},
    {0x5A, "Frame Reject"},
    {0x5B, "No Error Control Established"},
    {0x5C, "Protocol Violation"},
    {0x5D, "n400 exceeded"},
    {0x5E, "Negotiation Failed"},
    {0x5F, "Disconnect Frame Received"},
    {0x60, "Sabme Frame Received"},
    {0x64, "Loss Of Synchronization"},
    {CodeTableEnd, nullptr},
};

// The text for a code, or nullptr when the table has no such code, by a pass
// over the table: the rule that the direct indexes below are made from.
constexpr const char* find_code_text(const CodeEntry* table, std::uint32_t value)
{
    for (const CodeEntry* entry = table; entry->code != CodeTableEnd; ++entry)
        if (entry->code == value)
            return entry->text;
    return nullptr;
}

// A code table with the direct index of its codes: index[code] is the place
// of the code's entry, for every code below size. A byte an entry keeps the
// indexes small for the small builds.
struct CodeTexts {
    const CodeEntry* entries;
    const std::uint8_t* index;
    std::uint16_t size;
};

inline constexpr std::uint8_t NoCodeEntry = 0xFF;

namespace code_index {

constexpr std::size_t size_of(const CodeEntry* table)
{
    std::size_t size = 0;
    for (const CodeEntry* entry = table; entry->code != CodeTableEnd; ++entry)
        size = entry->code + std::size_t{1} > size ? entry->code + std::size_t{1} : size;
    return size;
}

template <const CodeEntry* Table>
struct Index {
    static constexpr std::size_t size = size_of(Table);
    static_assert(size <= 0x100, "codes are indexed up to 0xFF");
    static constexpr std::array<std::uint8_t, size> places = [] {
        std::array<std::uint8_t, size> places{};
        for (std::uint8_t& place : places)
            place = NoCodeEntry;
        for (std::size_t i = 0; Table[i].code != CodeTableEnd; ++i) {
            // A code seen twice keeps its first entry, as the pass does.
            if (places[Table[i].code] == NoCodeEntry)
                places[Table[i].code] = static_cast<std::uint8_t>(i);
        }
        return places;
    }();
};

} // namespace code_index

template <const CodeEntry* Table>
inline constexpr CodeTexts IndexedCodes{Table, code_index::Index<Table>::places.data(),
                                        static_cast<std::uint16_t>(code_index::Index<Table>::size)};

// The text for a code in one step; nullptr where the table has no such code.
inline const char* code_text(const CodeTexts& codes, std::uint32_t value)
{
    if (value >= codes.size || codes.index[value] == NoCodeEntry)
        return nullptr;
    return codes.entries[codes.index[value]].text;
}

// Every code table, indexed: what the tests check each index against.
inline constexpr const CodeTexts* AllCodeTexts[] = {
    &IndexedCodes<CallSetupResultCodes>, &IndexedCodes<MultimediaModeCodes>, &IndexedCodes<InterfaceModeCodes>,
    &IndexedCodes<NegotiationCodes>,     &IndexedCodes<ProtocolCodes>,       &IndexedCodes<CompressionCodes>,
    &IndexedCodes<FlowControlCodes>,     &IndexedCodes<TerminationCauseCodes>,
};
