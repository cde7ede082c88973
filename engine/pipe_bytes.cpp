/*
 * Hands out a pipe's bytes strictly in order, next_ being the one offset accepted.
 */
#include "engine/pipe_bytes.h"

#include <algorithm>

namespace wavtwin {

Result<std::uint64_t> PipeBytes::read(std::uint64_t offset, unsigned char* into,
                                      std::uint64_t count) {
  if (offset != next_) return Failure{};
  // With limit_ 100 and offset 90, a count of 64 becomes 10.
  const std::uint64_t want = std::min(count, limit_ - std::min(limit_, offset));
  if (want == 0) return std::uint64_t{0};
  const std::int64_t n = read_on(file_, into, want);
  if (n < 0) return Failure{};
  next_ += static_cast<std::uint64_t>(n);
  return static_cast<std::uint64_t>(n);
}

}  // namespace wavtwin
