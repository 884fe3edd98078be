// The rows of the key table that the call views and the findings read by
// name, found by their labels so that the table alone decides where they
// stand.
#pragma once

#include "key_table.h"

#include <algorithm>

// row_of is consteval, so each index is fixed at compile time; here it is 1, the row after the
// revision. The label must match the table's letter for letter.
inline constexpr std::size_t SetupRow = row_of("Call Setup Result code");
inline constexpr std::size_t SignalPowerRow = row_of("TX/RX signal power level, -dBm");
inline constexpr std::size_t NoiseRow = row_of("Estimated noise level, -dBm");
// A Coded row: slot_number gives the code behind its text, not a decimal.
inline constexpr std::size_t NegotiationRow = row_of("TX/RX Negotiation");
inline constexpr std::size_t SymbolRateRow = row_of("TX/RX Symbol Rate");
// The first slot holds the last rate (key 0x34), the second the initial one (key 0x26).
inline constexpr std::size_t TxRateRow = row_of("TX data rate (Last/Init)");
inline constexpr std::size_t RxRateRow = row_of("RX data rate (Last/Init)");
// A single count from key 0x31, unlike RenegsRow, which pairs keys 0x36 and 0x37.
inline constexpr std::size_t RateRenegRow = row_of("Carrier Rate Re-neg count");
inline constexpr std::size_t RetrainsRow = row_of("Retrains Requested/Granted");
inline constexpr std::size_t RenegsRow = row_of("Renegs Requested/Granted");
inline constexpr std::size_t ProtocolRow = row_of("Protocol/Compression");
inline constexpr std::size_t TimeoutsRow = row_of("Error control timeouts in TX");
inline constexpr std::size_t NaksRow = row_of("Error control NAKs received");
inline constexpr std::size_t CharsLostRow = row_of("TX/RX chars lost (data overrun)");
inline constexpr std::size_t FrameErrorsRow = row_of("TX/RX I-Frame error count");
inline constexpr std::size_t CauseRow = row_of("Termination Cause");
inline constexpr std::size_t CallWaitingRow = row_of("Call Waiting event count");
// A missing label yields KeyRowCount, above every real index, so testing the maximum tests all the
// rows listed. A new constant needs adding to this list to be covered.
static_assert(std::max({SetupRow, SignalPowerRow, NoiseRow, NegotiationRow, SymbolRateRow, TxRateRow, RxRateRow,
                        RateRenegRow, RetrainsRow, RenegsRow, ProtocolRow, TimeoutsRow, NaksRow, CharsLostRow,
                        FrameErrorsRow, CauseRow, CallWaitingRow}) < KeyRowCount);
