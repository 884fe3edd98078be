// Logs and the text reports that the every-report reading gives of them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct LogCase {
    const char* name;
    std::string log;
    std::string reports;
};

inline std::ostream& operator<<(std::ostream& out, const LogCase& c) { return out << c.name; }

const std::vector<LogCase>& all_report_cases();
