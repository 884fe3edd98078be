// The diagnostic keys the decoder knows: one row per reported item, in the
// order of the report, with the keys that feed it and how they are decoded.
#pragma once

#include "code_tables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class KeyKind {
    Verbatim,   // the value's text as it stands
    Coded,      // a number looked up in the row's code table
    Decimal,    // a number shown in decimal, NA above the row's limit
    Special,    // a rule of its own in decode_value: the revision, the V.34
                // bit map and the rows it fills, protocol and compression
};

struct DiagKeyEntry {
    KeyKind kind;
    const CodeTexts* codeTable;   // Coded rows only
    const char* label;            // nullptr: the row is never reported
    std::uint16_t key1;
    std::uint16_t key2;
    std::uint16_t limit1;         // Decimal rows: largest value shown; 0 = no limit
    std::uint16_t limit2;
    const char* id;               // the row's name in machine-readable reports, never changed
};

// key2 of a row that has one value only.
inline constexpr std::uint16_t NoKey = 0xFFFF;
// A row filled from the bit-map key instead of a key of its own.
inline constexpr std::uint16_t DerivedKey = 0xFFFE;
inline constexpr std::uint16_t BitMapKey = 0x18;
inline constexpr std::uint16_t RevisionKey = 0x00;
inline constexpr std::uint16_t ProtocolKey = 0x40;
inline constexpr std::uint16_t CompressionKey = 0x44;
// key1 of the row that takes every manufacturer key 0x80 to 0xFF.
inline constexpr std::uint16_t ManufacturerKey = 0xFF;

using enum KeyKind;

inline constexpr std::array<DiagKeyEntry, 37> KeyTable = {{
    {Special, nullptr, "Diag Command Specification rev.", 0x00, NoKey, 0, 0, "revision"},
    {Coded, &IndexedCodes<CallSetupResultCodes>, "Call Setup Result code", 0x01, NoKey, 0, 0, "call_setup_result"},
    {Coded, &IndexedCodes<MultimediaModeCodes>, "Multi-media mode", 0x02, NoKey, 0, 0, "multimedia_mode"},
    {Coded, &IndexedCodes<InterfaceModeCodes>, "DTE-DCE interface mode", 0x03, NoKey, 0, 0, "interface_mode"},
    {Verbatim, nullptr, "V.8 CM/JM octet string", 0x04, 0x05, 0, 0, "v8_cm_jm"},
    {Decimal, nullptr, "TX/RX signal power level, -dBm", 0x11, 0x10, 31, 47, "signal_power_tx_rx"},
    {Decimal, nullptr, "Estimated noise level, -dBm", 0x12, NoKey, 100, 0, "noise_level"},
    {Decimal, nullptr, "Normalized Mean Squared error", 0x13, NoKey, 255, 0, "mean_squared_error"},
    {Decimal, nullptr, "Near/Far echo loss, dB", 0x14, 0x15, 63, 63, "echo_loss_near_far"},
    {Decimal, nullptr, "Round Trip/Far echo delay, ms", 0x17, 0x16, 4095, 63, "echo_delay_round_trip_far"},
    {Special, nullptr, nullptr, BitMapKey, NoKey, 0, 0, "v34_bit_map"},
    {Special, nullptr, "Remote Power Drop support", DerivedKey, NoKey, 0, 0, "remote_power_drop"},
    {Special, nullptr, "Freq offset Caller/Answer, Hz", DerivedKey, DerivedKey, 0, 0, "freq_offset_caller_answer"},
    {Special, nullptr, "Preemphasis Index Caller/Answer", DerivedKey, DerivedKey, 0, 0, "preemphasis_caller_answer"},
    {Special, nullptr, "V.34 Rate Asymmetry", DerivedKey, NoKey, 0, 0, "v34_rate_asymmetry"},
    {Coded, &IndexedCodes<NegotiationCodes>, "TX/RX Negotiation", 0x20, 0x21, 0, 0, "negotiation_tx_rx"},
    {Decimal, nullptr, "TX/RX Symbol Rate", 0x22, 0x23, 8000, 8000, "symbol_rate_tx_rx"},
    {Decimal, nullptr, "TX/RX Carrier frequency, Hz", 0x24, 0x25, 4000, 4000, "carrier_frequency_tx_rx"},
    {Decimal, nullptr, "TX data rate (Last/Init)", 0x34, 0x26, 64000, 64000, "tx_data_rate_last_init"},
    {Decimal, nullptr, "RX data rate (Last/Init)", 0x35, 0x27, 64000, 64000, "rx_data_rate_last_init"},
    {Decimal, nullptr, "Temporary carrier loss count", 0x30, NoKey, 255, 0, "carrier_loss_count"},
    {Decimal, nullptr, "Carrier Rate Re-neg count", 0x31, NoKey, 255, 0, "rate_reneg_count"},
    {Decimal, nullptr, "Retrains Requested/Granted", 0x32, 0x33, 255, 255, "retrains_requested_granted"},
    {Decimal, nullptr, "Renegs Requested/Granted", 0x36, 0x37, 255, 255, "renegs_requested_granted"},
    {Special, nullptr, "Protocol/Compression", ProtocolKey, CompressionKey, 0, 0, "protocol_compression"},
    {Decimal, nullptr, "Error control frame size, bytes", 0x41, NoKey, 1024, 0, "ec_frame_size"},
    {Decimal, nullptr, "Error control timeouts in TX", 0x42, NoKey, 255, 0, "ec_timeouts_tx"},
    {Decimal, nullptr, "Error control NAKs received", 0x43, NoKey, 255, 0, "ec_naks_received"},
    {Decimal, nullptr, "Compression dict. size, bytes", 0x45, NoKey, 2048, 0, "compression_dict_size"},
    {Coded, &IndexedCodes<FlowControlCodes>, "TX/RX flow control", 0x50, 0x51, 0, 0, "flow_control_tx_rx"},
    {Decimal, nullptr, "TX/RX chars sent", 0x52, 0x53, 0, 0, "chars_sent_tx_rx"},
    {Decimal, nullptr, "TX/RX chars lost (data overrun)", 0x54, 0x55, 65535, 65535, "chars_lost_tx_rx"},
    {Decimal, nullptr, "TX/RX I-Frame count", 0x56, 0x57, 0, 0, "iframe_count_tx_rx"},
    {Decimal, nullptr, "TX/RX I-Frame error count", 0x58, 0x59, 65535, 65535, "iframe_error_count_tx_rx"},
    {Coded, &IndexedCodes<TerminationCauseCodes>, "Termination Cause", 0x60, NoKey, 0, 0, "termination_cause"},
    {Decimal, nullptr, "Call Waiting event count", 0x61, NoKey, 255, 0, "call_waiting_count"},
    {Verbatim, nullptr, "Manufacturer key", ManufacturerKey, NoKey, 0, 0, "manufacturer_key"},
}};

inline constexpr std::size_t KeyRowCount = KeyTable.size();

// The labels as views, measured once: every row line of every report shows
// one. Empty for a row that is never reported.
inline constexpr auto KeyLabels = [] {
    std::array<std::string_view, KeyRowCount> labels{};
    for (std::size_t row = 0; row < KeyRowCount; ++row)
        if (KeyTable[row].label)
            labels[row] = KeyTable[row].label;
    return labels;
}();

enum class Slot { First, Second };

struct KeySlot {
    std::size_t row;
    Slot slot;
};

// Which row and slot a key fills, by a pass over the table: the rule that
// the direct index below is made from.
constexpr std::optional<KeySlot> search_key_table(std::uint32_t key)
{
    for (std::size_t row = 0; row < KeyTable.size(); ++row) {
        const DiagKeyEntry& entry = KeyTable[row];
        if (key == entry.key1)
            return KeySlot{row, Slot::First};
        if (key >= 0x80 && key <= 0xFF && entry.key1 == ManufacturerKey)
            return KeySlot{row, Slot::First};
        if (key == entry.key2)
            return KeySlot{row, Slot::Second};
    }
    return std::nullopt;
}

// The direct index of the keys: one byte per key, the row twice over plus
// the slot, for the keys below 0x100 and the two marks at the top of 16 bits
// (NoKey and DerivedKey, which the table holds as keys too). Every other key
// is unknown. A byte each keeps the index small for the small builds.
namespace key_index {

inline constexpr std::uint8_t None = 0xFF;
inline constexpr std::uint32_t LowKeys = 0x100;
inline constexpr std::uint32_t HighFrom = DerivedKey;
inline constexpr std::uint32_t HighTo = NoKey;

static_assert(2 * KeyRowCount < None, "a row and slot must fit in a byte");

consteval bool keys_fit()
{
    for (const DiagKeyEntry& entry : KeyTable)
        for (std::uint32_t key : {std::uint32_t{entry.key1}, std::uint32_t{entry.key2}})
            if (key >= LowKeys && (key < HighFrom || key > HighTo))
                return false;
    return true;
}
static_assert(keys_fit(), "every key of the table must lie in the index");

constexpr std::uint8_t entry_of(std::uint32_t key)
{
    const std::optional<KeySlot> hit = search_key_table(key);
    return hit ? static_cast<std::uint8_t>(2 * hit->row + (hit->slot == Slot::Second)) : None;
}

template <std::size_t Size>
constexpr std::array<std::uint8_t, Size> entries_from(std::uint32_t first)
{
    std::array<std::uint8_t, Size> entries{};
    for (std::size_t i = 0; i < Size; ++i)
        entries[i] = entry_of(first + static_cast<std::uint32_t>(i));
    return entries;
}

inline constexpr auto Low = entries_from<LowKeys>(0);
inline constexpr auto High = entries_from<HighTo - HighFrom + 1>(HighFrom);

} // namespace key_index

// Which row and slot a key fills; nullopt when the key is not recognised.
inline std::optional<KeySlot> lookup_key(std::uint32_t key)
{
    std::uint8_t entry = key_index::None;
    if (key < key_index::LowKeys)
        entry = key_index::Low[key];
    else if (key >= key_index::HighFrom && key <= key_index::HighTo)
        entry = key_index::High[key - key_index::HighFrom];
    if (entry == key_index::None)
        return std::nullopt;
    return KeySlot{static_cast<std::size_t>(entry >> 1), entry & 1 ? Slot::Second : Slot::First};
}

// Width of the label column: the longest label of the table.
std::size_t label_width();

// Index of the row with the given label, KeyRowCount when there is none; the
// rows fed by the bit map are found this way, so the table alone decides
// where they stand.
consteval std::size_t row_of(std::string_view label)
{
    for (std::size_t row = 0; row < KeyTable.size(); ++row)
        if (KeyTable[row].label && label == KeyTable[row].label)
            return row;
    return KeyRowCount;
}
