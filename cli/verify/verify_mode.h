// wavtwin-cli --verify PATH... and --fingerprint PATH...: every file read
// to its end on several threads, one line per file in the order of the
// paths: the verdict of its own checks (with --against, of a fingerprint
// list's too), or its .ffp line.
#pragma once

#include "cli/command_line.h"

namespace wavtwin {

// Returns the exit status.
int run_verify(const CommandLine& cl);

}  // namespace wavtwin
