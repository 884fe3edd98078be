// Findings: what a report's values say about why a call was slow or ended,
// by a fixed set of rules of thumb from modem documentation. Each rule fires
// only when the values it needs are in the report.
#pragma once

#include "slots.h"

#include <array>
#include <cstddef>
#include <string_view>

// How much a finding weighs: findings are listed heaviest first.
enum class FindingWeight { Failure, Warning, Note };

// "failure", "warning", "note": the word each output gives a weight.
std::string_view weight_name(FindingWeight weight);

inline constexpr std::size_t FindingTextSize = 320;
// The most items a rule rests on: the rates both ways and three counts.
inline constexpr std::size_t FindingItemsMax = 5;

struct Finding {
    const char* rule = nullptr;     // the rule's stable id
    FindingWeight weight = FindingWeight::Note;
    char text[FindingTextSize]{};   // quotes the values it rests on
    std::array<std::size_t, FindingItemsMax> items{};   // KeyTable rows it rests on
    std::size_t itemCount = 0;

    std::string_view text_view() const { return text; }
};

// Every rule gives at most one finding per report.
inline constexpr std::size_t RuleCount = 10;

struct Findings {
    std::array<Finding, RuleCount> list{};
    std::size_t count = 0;

    const Finding* begin() const { return list.data(); }
    const Finding* end() const { return list.data() + count; }
};

// The findings of one decode's values, heaviest first, in rule order within
// a weight. Allocates nothing.
void find_findings(const DecodeSlots& slots, Findings& out);

// The rules' ids, in rule order.
extern const std::array<const char*, RuleCount> RuleIds;
