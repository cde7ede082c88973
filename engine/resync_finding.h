// What the resynchronisation search found after a differing frame: where the
// two streams agree again and what lay between. Lengths are in frames.
#pragma once

#include <cstdint>

namespace wavtwin {

// Frames that must agree for the streams to count as back in step, and the
// farthest reach of the search in frames. Every search, fast or plain, and
// its index of spans, use these.
inline constexpr std::int64_t match_frames = 16;
inline constexpr std::int64_t reach_frames = 32768;

enum class ResyncOutcome {
  not_found,                // no 16 agreeing frames within reach
  file1_dropped,            // file 1 lacks `dropped` frames that file 2 holds
  file2_dropped,            // file 2 lacks `dropped` frames that file 1 holds
  corrupted,                // `corrupted` frames differ in place
  corrupted_file1_dropped,  // `corrupted` differ, then file 1 lacks `dropped`
  corrupted_file2_dropped,  // `corrupted` differ, then file 2 lacks `dropped`
};

struct ResyncFinding {
  ResyncOutcome outcome;
  std::int64_t advance1;   // bytes that pos1 moves forward
  std::int64_t advance2;   // bytes that pos2 moves forward
  std::int64_t corrupted;  // frames
  std::int64_t dropped;    // frames
};

}  // namespace wavtwin
