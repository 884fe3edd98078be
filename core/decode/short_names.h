// Short names of the codes a one-line-per-call view shows, for a reader who
// scans many calls at once, and which call terminations are normal ends.
// Each table lists the codes of its code table, in the same order.
#pragma once

#include "code_tables.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct ShortName {
    std::uint16_t code;
    const char* text;
};

inline constexpr ShortName SetupShortNames[] = {
    {0x00, "no call"},     {0x01, "no dialtone"}, {0x02, "net busy"},   {0x03, "busy"},
    {0x04, "no signal"},   {0x05, "voice"},       {0x06, "textphone"},  {0x07, "data answer"},
    {0x08, "data call"},   {0x09, "fax answer"},  {0x0A, "fax call"},   {0x0B, "V.8bis"},
};

inline constexpr ShortName ModulationShortNames[] = {
    {0x00, "V.17"},     {0x01, "V.21"},     {0x02, "V.22"},      {0x03, "V.22bis"},  {0x04, "V.23"},
    {0x05, "V.23 HD"},  {0x06, "V.26bis"},  {0x07, "V.26ter"},   {0x08, "V.27ter"},  {0x09, "V.29"},
    {0x0A, "V.32"},     {0x0B, "V.32bis"},  {0x0C, "V.34"},      {0x0D, "V.34 HD"},  {0x0E, "V.90 I1"},
    {0x0F, "V.90 I2"},  {0x80, "X2"},       {0x81, "K56flex"},   {0x82, "V.FC"},     {0x83, "V.32terbo"},
    {0x84, "Bell212A"}, {0x85, "Bell103"},
};

// How a call ended. Normal: one side ended it on purpose (the user, the
// computer, the remote modem or the network management), or the modem names
// no end (no previous call, a call still in progress, cause unidentified).
// Abnormal: everything that broke a call or kept it from being made.
enum class CallEnd { Normal, Abnormal };

struct CauseName {
    std::uint16_t code;
    const char* text;
    CallEnd end;
};

inline constexpr CauseName CauseShortNames[] = {
    {0x00, "unidentified", CallEnd::Normal},
    {0x01, "no previous call", CallEnd::Normal},
    {0x02, "in progress", CallEnd::Normal},
    {0x03, "call waiting", CallEnd::Abnormal},
    {0x04, "delayed", CallEnd::Abnormal},
    {0x0A, "NMS dial", CallEnd::Normal},
    {0x0B, "NMS restoral", CallEnd::Normal},
    {0x0C, "NMS redial", CallEnd::Normal},
    {0x0D, "NMS disconnect", CallEnd::Normal},
    {0x14, "power loss", CallEnd::Abnormal},
    {0x15, "equipment failure", CallEnd::Abnormal},
    {0x16, "panel disconnect", CallEnd::Normal},
    {0x17, "panel restoral", CallEnd::Normal},
    {0x18, "auto restoral", CallEnd::Normal},
    {0x19, "inactivity timer", CallEnd::Normal},
    {0x1F, "DTR off, no dial", CallEnd::Normal},
    {0x20, "DTR off", CallEnd::Normal},
    {0x28, "no number", CallEnd::Abnormal},
    {0x29, "blacklisted number", CallEnd::Abnormal},
    {0x2A, "attempt limit", CallEnd::Abnormal},
    {0x2B, "extension off hook", CallEnd::Abnormal},
    {0x2C, "setup timeout", CallEnd::Abnormal},
    {0x2D, "incoming call", CallEnd::Abnormal},
    {0x2E, "loop current lost", CallEnd::Normal},
    {0x2F, "no dial tone", CallEnd::Abnormal},
    {0x30, "voice", CallEnd::Abnormal},
    {0x31, "reorder tone", CallEnd::Abnormal},
    {0x32, "SIT tone", CallEnd::Abnormal},
    {0x33, "engaged tone", CallEnd::Abnormal},
    {0x34, "long space", CallEnd::Normal},
    {0x3C, "carrier lost", CallEnd::Abnormal},
    {0x3D, "training failed", CallEnd::Abnormal},
    {0x3E, "no common mod.", CallEnd::Abnormal},
    {0x3F, "retrain failed", CallEnd::Abnormal},
    {0x40, "too many retrains", CallEnd::Abnormal},
    {0x41, "remote cleardown", CallEnd::Normal},
    {0x42, "fax detected", CallEnd::Abnormal},
    {0x46, "test mode", CallEnd::Abnormal},
    {0x47, "self test", CallEnd::Abnormal},
    {0x50, "key abort", CallEnd::Normal},
    {0x51, "DTE hangup", CallEnd::Normal},
    {0x52, "DTE reset", CallEnd::Normal},
    {0x5A, "frame reject", CallEnd::Abnormal},
    {0x5B, "no error control", CallEnd::Abnormal},
    {0x5C, "protocol violation", CallEnd::Abnormal},
    {0x5D, "N400 exceeded", CallEnd::Abnormal},
    {0x5E, "negotiation failed", CallEnd::Abnormal},
    {0x5F, "remote disconnect", CallEnd::Normal},
    {0x60, "SABME received", CallEnd::Abnormal},
    {0x64, "sync lost", CallEnd::Abnormal},
};

// The code whose text a code table shows as text; nullopt when it has none.
std::optional<std::uint16_t> code_of(const CodeEntry* table, std::string_view text);

// The short name of code in names; nullptr when names has no such code.
const char* short_name(const ShortName* names, std::size_t count, std::uint16_t code);
const CauseName* cause_name(std::uint16_t code);
