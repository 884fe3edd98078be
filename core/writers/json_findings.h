// -why in JSON: the findings of a report as its object's "findings" array.
#pragma once

#include "findings.h"

#include <string>

// Appends ,"findings":[{"rule":...,"text":...,"items":[...]},...].
void append_json_findings(std::string& out, const Findings& findings);
