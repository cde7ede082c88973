// The JSON document of `wavtwin-cli --json`: both files, every difference in
// order and the summary, or the error that ended the run early. The README's
// "Reports" section describes every field.
#pragma once

#include <string>

#include "report/run_report.h"

namespace wavtwin {

std::string json_report(const RunReport& report);

// {"error": text}, for a run that ended early and a refused command line.
std::string json_error(const std::string& text);

}  // namespace wavtwin
