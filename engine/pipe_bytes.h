// The bytes of a pipe (or a device, anything that is not a regular file)
// from where it stands on, in the order they arrive, and no more than a
// limit: a stream whose length shows only at its end. The held bytes read
// it a stretch at a time, as its header counts it (hold_stream); one whose
// header does not know its length is spooled instead (engine/pipe_spool.h):
// a pipe can be read only once, and only on.
#pragma once

#include <cstdint>

#include "engine/byte_source.h"
#include "platform/file.h"

namespace wavtwin {

class PipeBytes : public ByteSource {
 public:
  // `file` must outlive the source; the bytes past `limit` are never read.
  PipeBytes(const PlatformFile& file, std::uint64_t limit) : file_(file), limit_(limit) {}

  // Offsets must follow each other: any other offset is a Failure.
  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override;

 private:
  const PlatformFile& file_;
  std::uint64_t limit_;
  std::uint64_t next_ = 0;
};

}  // namespace wavtwin
