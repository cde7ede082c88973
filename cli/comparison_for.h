// Which comparison run a command line asks for: the WAV run, or with
// --any-format the run over samples decoded by libsndfile. Both take the
// same arguments and tell the same events.
#pragma once

#include <functional>
#include <string>

#include "engine/comparison_run.h"

namespace wavtwin {

using ComparisonRun =
    std::function<RunResult(const std::string& file1_name, const std::string& file2_name,
                            RunSink& sink, RunProgress* progress)>;

// `cores`: those a run may read and decode on.
ComparisonRun comparison_for(bool any_format, unsigned cores);

// The WAV run on `cores`.
inline ComparisonRun wav_comparison(unsigned cores) {
  return [cores](const std::string& file1, const std::string& file2, RunSink& sink,
                 RunProgress* progress) {
    return run_comparison(file1, file2, sink, progress, cores);
  };
}

}  // namespace wavtwin
