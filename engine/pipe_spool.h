// A pipe read on from where it stands into a spool file of the run's own
// (platform/spool_file.h), so that it can be read again at any offset as a
// regular file is: for a stream that must be counted before the walk but
// whose header does not say its length, and for every pipe under
// --any-format, which libsndfile reads back and forth. Memory holds one
// block of it at a time, whatever its length.
#pragma once

#include <cstdint>

#include "platform/file.h"
#include "platform/result.h"

namespace wavtwin {

struct PipeSpool {
  PlatformFile file;       // read with read_at; gone when closed
  std::uint64_t size = 0;  // the bytes spooled
};

// All that arrives before the pipe ends, or its first `limit` bytes. A
// Failure with the system's words when the spool file cannot be had or
// written (a full disk), or a read of the pipe fails.
Result<PipeSpool> spool_pipe(const PlatformFile& pipe, std::uint64_t limit);

}  // namespace wavtwin
