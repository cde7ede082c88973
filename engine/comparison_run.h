// One comparison of two WAV files, from opening both to the summary: the
// formats are tested, both data chunks are counted and read in blocks as the
// walk moves on (a pipe's whole), leading silence is skipped and the two
// streams are walked frame by frame, every difference being handed to the
// resynchronisation search. A read that fails, or a file that changes while
// it is read, ends the run with the load-error box for that file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/load_samples.h"
#include "engine/run_observer.h"
#include "engine/run_progress.h"
#include "engine/sample_buffer.h"
#include "engine/window_ops.h"
#include "wav/wave_info.h"

// How a run ended, for callers that act on it (the command line's exit
// status); the window ignores it.
struct RunResult {
  bool summarised;  // false when the run ended early with an error box
  std::int64_t compared;
  std::int64_t differences;
  std::int64_t dropped;
  // Whole frames that the walk never reached because the other stream ended
  // first; at most one of the two is above 0.
  std::int64_t not_compared1;
  std::int64_t not_compared2;
};

// What the files' agreement rests on: a summary with no difference, no drop
// and every whole frame of both files compared.
bool files_agree(const RunResult& result);

RunResult run_comparison(const std::string& file1_name, const std::string& file2_name,
                         WindowOps& window, RunObserver* observer = nullptr,
                         RunProgress* progress = nullptr);

// Position of the first frame holding a non-zero byte among the first
// `length` bytes; for an all-zero buffer, the start of its last partial
// frame (the end when `length` is a whole number of frames).
const unsigned char* skip_silence(const unsigned char* buf, std::uint64_t length,
                                  std::int64_t frame_bytes);

void report_open_error(const std::string& name, WindowOps& window);
void report_load_error(const std::string& name, WindowOps& window);
void report_bad_format(WindowOps& window);
