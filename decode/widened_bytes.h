// A container's plain samples read as bytes through another source (the
// file's bytes from its start) and widened to the fixed layout of decoded
// frames: the same bytes the decoder gives, at a fraction of its cost.
#pragma once

#include <vector>

#include "decode/stored_samples.h"
#include "engine/byte_source.h"

namespace wavtwin {

class WidenedBytes : public ByteSource {
 public:
  // `stored` must outlive the source; its offsets are the file's.
  WidenedBytes(ByteSource& stored, const StoredSamples& layout)
      : stored_(stored), layout_(layout) {}

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override;
  std::uint64_t unit() const override { return layout_.widened_frame_bytes(); }

 private:
  ByteSource& stored_;
  StoredSamples layout_;
  std::vector<unsigned char> scratch_;  // the stored frames of the last read
};

}  // namespace wavtwin
