// The "differences" array of the JSON report, written as text in the layout
// of the rest of the document (two spaces a level), without a tree of JSON
// values: a run with thousands of differences would spend more on the
// tree's nodes than on the comparison.
#pragma once

#include <string>

#include "report/run_report.h"

namespace wavtwin {

// Appends the array, whose opening bracket stands at `indent` spaces.
void append_differences_json(std::string& out, const RunReport& report, int indent);

}  // namespace wavtwin
