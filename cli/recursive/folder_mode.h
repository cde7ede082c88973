// wavtwin-cli --recursive DIR1 DIR2: both trees walked, every pair of
// recordings with the same relative path compared on several threads, one
// line per item in the order of the paths, then the totals.
#pragma once

#include "cli/command_line.h"

namespace wavtwin {

// Returns the exit status.
int run_folders(const CommandLine& cl);

}  // namespace wavtwin
