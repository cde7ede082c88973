// One comparison of two WAV files, from opening both to the summary: the
// formats are tested, both data chunks are counted and read in blocks as the
// walk moves on (a pipe's whole), leading silence is skipped and the two
// streams are walked frame by frame, every difference being handed to the
// resynchronisation search. What it finds goes to a sink as events; it
// writes no text of its own. A read that fails, or a file that changes while
// it is read, ends the run with the load-error box for that file.
#pragma once

#include <cstdint>
#include <string>

#include "engine/machine_cores.h"
#include "engine/run_events.h"
#include "engine/run_progress.h"

namespace wavtwin {

// What the files' agreement rests on: a summary with no difference, no drop
// and every whole frame of both files compared.
bool files_agree(const RunResult& result);

// A large chunk is read ahead on threads of its own, as many as `cores`
// make worth it; folder mode shares the cores among the pairs it compares
// at once.
RunResult run_comparison(const std::string& file1_name, const std::string& file2_name,
                         RunSink& sink, RunProgress* progress = nullptr,
                         unsigned cores = machine_cores());

// Position of the first frame holding a non-zero byte among the first
// `length` bytes; for an all-zero buffer, the start of its last partial
// frame (the end when `length` is a whole number of frames).
const unsigned char* skip_silence(const unsigned char* buf, std::uint64_t length,
                                  std::int64_t frame_bytes);

}  // namespace wavtwin
