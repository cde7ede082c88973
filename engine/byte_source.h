// Where a data chunk's bytes come from, whatever holds them: the file
// itself, a pipe, a decoder, a decoder read ahead on a thread of its own.
// The held bytes of the run read through this and nothing else, as dr_wav
// reads every source through one pair of callbacks.
//
// Offsets count from the first byte of the chunk. A source that gives whole
// frames only says so by `unit`: every read then gives a multiple of it.
#pragma once

#include <cstdint>

#include "platform/result.h"

namespace wavtwin {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Up to `count` bytes from `offset` on: the bytes given, 0 at the end; a
  // Failure when the source cannot be read (which is not the end and must
  // not be taken for it), with the source's own words or none. A source
  // that can only be read on (a pipe, a decoder) is read with offsets that
  // follow each other; another offset costs it a seek or a failure.
  virtual Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                                     std::uint64_t count) = 0;

  // The bytes of a read come in whole multiples of this, one at least.
  virtual std::uint64_t unit() const { return 1; }
};

// `bytes` rounded down to whole units, and one unit at least: what a read
// from a source may ask for.
inline std::uint64_t whole_frames(std::uint64_t bytes, std::uint64_t frame_bytes) {
  return bytes < frame_bytes ? frame_bytes : bytes - bytes % frame_bytes;
}

}  // namespace wavtwin
