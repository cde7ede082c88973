// Which comparison run a command line asks for: the WAV run, or with
// --any-format the run over samples decoded by libsndfile. Both take the
// same arguments and tell the same events.
#pragma once

#include <functional>
#include <string>

#include "cli/command_line.h"
#include "engine/comparison_run.h"

namespace wavtwin {

using ComparisonRun =
    std::function<RunResult(const std::string& file1_name, const std::string& file2_name,
                            RunSink& sink, RunProgress* progress)>;

// Whether this build has the decoded run at all: it needs libsndfile, which
// the Windows build leaves out (cli/without_any_format.cpp stands in).
bool any_format_built();

// `cores`: those a decoded run may decode on (0: all the machine has).
ComparisonRun comparison_for(bool any_format, unsigned cores);

}  // namespace wavtwin
