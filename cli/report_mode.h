// wavtwin-cli with --json or --html: the same run as without them, observed
// so that a report can be built from it. With --json the JSON document is
// the only thing on standard output; with --html the log is there as usual
// and the report goes to its file. Standard error carries the same messages
// as without the options.
#pragma once

#include "cli/command_line.h"

namespace wavtwin {

// Performs the run and writes the reports; returns the exit status.
int run_with_reports(const CommandLine& cl);

}  // namespace wavtwin
