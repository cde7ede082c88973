// Sample data for the benchmarks: streams that never repeat a 16-frame
// window, and pairs of them with a chosen difference at the start.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/run_state.h"

using Bytes = std::vector<unsigned char>;

// `frames` frames of pseudo-random bytes from `seed`.
Bytes noise(std::int64_t frames, std::int64_t frame_bytes, std::uint64_t seed);

// Two streams and a run state standing at their first frames.
struct StreamPair {
  Bytes one;
  Bytes two;
  std::int64_t frame_bytes;

  wavtwin::RunState state() const;
};

// File 2 is file 1 with its first `corrupted` frames garbled and then
// `dropped` frames of file 1 left out, followed by plenty of agreeing data.
StreamPair corrupted_then_dropped(std::int64_t corrupted, std::int64_t dropped,
                                  std::int64_t frame_bytes);

// Streams that never agree again, with more than the search's reach left.
StreamPair never_agreeing(std::int64_t frame_bytes);
