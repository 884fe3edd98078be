// The findings of the report a writer is writing: worked out once, from the
// slots of its first row, when every value of the report is in.
#pragma once

#include "findings.h"

class ReportFindings {
public:
    void begin_report()
    {
        taken_ = false;
        findings_.count = 0;
    }
    void row(const DecodeSlots& slots)
    {
        if (taken_)
            return;
        find_findings(slots, findings_);
        taken_ = true;
    }
    // None for a report without rows.
    const Findings& findings() const { return findings_; }

private:
    bool taken_ = false;
    Findings findings_;
};
