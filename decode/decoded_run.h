// wavtwin-cli --any-format: the comparison run over two files that
// libsndfile reads, compared by their decoded samples. The same events as
// the WAV run, in the same order: the same log, the same search and the same
// boxes, positions and lengths in frames. The formats agree when the sample
// rates, the channel counts and the sample kinds do; the containers, the
// encodings and the files' own format tags do not matter.
//
// A compressed file decodes, and a large file compared as stored is read
// ahead, on up to `cores` threads at once; folder mode shares the cores
// among the pairs it compares at once.
#pragma once

#include <string>

#include "engine/machine_cores.h"
#include "engine/run_events.h"
#include "engine/run_progress.h"

namespace wavtwin {

RunResult run_decoded_comparison(const std::string& file1_name, const std::string& file2_name,
                                 RunSink& sink, RunProgress* progress = nullptr,
                                 unsigned cores = machine_cores());

}  // namespace wavtwin
