/*
 * Lets an inner read's result through only while the file's stamp holds.
 */
#include "engine/watched_bytes.h"

namespace wavtwin {

Result<std::uint64_t> WatchedBytes::read(std::uint64_t offset, unsigned char* into,
                                         std::uint64_t count) {
  Result<std::uint64_t> n = inner_.read(offset, into, count);
  if (!n) return n;
  const Result<FileStamp> now = file_stamp(file_);
  // A stamp that cannot be had also fails the read, with `into` already written.
  if (!now || !(*now == counted_)) return Failure{};
  return n;
}

}  // namespace wavtwin
