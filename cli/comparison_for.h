// Which comparison run a command line asks for: the WAV run, or with
// --any-format the run over samples decoded by libsndfile. Both take the
// same arguments and tell the same events.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "decode/decoded_run.h"
#include "engine/comparison_run.h"

namespace wavtwin {

using ComparisonRun = RunResult (*)(const std::string& file1_name, const std::string& file2_name,
                                    RunSink& sink, RunProgress* progress);

inline ComparisonRun comparison_for(bool any_format) {
  return any_format ? run_decoded_comparison : run_comparison;
}

}  // namespace wavtwin
