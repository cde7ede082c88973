// Optional listener for how far a run has got, told once for every block
// the walk moves on by, for a progress meter. Not part of the log.
#pragma once

#include <cstdint>

namespace wavtwin {

struct RunProgressFacts {
  std::uint64_t frames_done;   // of file 1, the skipped silence included
  std::uint64_t frames_total;  // of file 1
  std::uint64_t bytes_read;    // of both files so far
};

class RunProgress {
 public:
  virtual ~RunProgress() = default;
  virtual void advanced(const RunProgressFacts& facts) = 0;
};

}  // namespace wavtwin
