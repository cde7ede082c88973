#include "engine/file_bytes.h"

namespace wavtwin {

Result<std::uint64_t> FileBytes::read(std::uint64_t offset, unsigned char* into,
                                      std::uint64_t count) {
  const std::int64_t n = read_at(file_, base_ + offset, into, count);
  // The load box of a WAV file has no words of the reader's.
  if (n < 0) return Failure{};
  return static_cast<std::uint64_t>(n);
}

}  // namespace wavtwin
