// A regular file's bytes from `base` on, read at their offsets: the WAV
// data chunk of a file that can be read anywhere.
#pragma once

#include <cstdint>

#include "engine/byte_source.h"
#include "platform/file.h"

namespace wavtwin {

class FileBytes : public ByteSource {
 public:
  // `file` must outlive the source.
  FileBytes(const PlatformFile& file, std::uint64_t base) : file_(file), base_(base) {}

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override;

 private:
  const PlatformFile& file_;
  std::uint64_t base_;
};

}  // namespace wavtwin
