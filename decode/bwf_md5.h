// A WAV (or Broadcast WAV) file's `MD5 ` chunk: 16 bytes, the MD5 of the
// data chunk's bytes, as archive tools write it, before the data chunk or
// after it.
#pragma once

#include <cstdint>
#include <optional>

#include "decode/container_walk.h"
#include "platform/md5.h"

namespace wavtwin {

struct BwfMd5 {
  Md5Digest stored{};
  std::uint64_t data_offset = 0;
  std::uint64_t data_bytes = 0;  // as far as the file holds them
  // The chunk's size as it declares it; any but 16 (or a chunk the file
  // cuts short) holds no digest, and nothing is checked.
  std::uint64_t chunk_bytes = 16;
  bool usable() const { return chunk_bytes == 16; }
};

// Empty when the bytes are not a RIFF WAVE file, or hold no `MD5 ` chunk or
// no data chunk. Of several `MD5 ` chunks, the last one of 16 bytes counts.
std::optional<BwfMd5> find_bwf_md5(const ReadAt& read, std::uint64_t size);

}  // namespace wavtwin
