// A sound file's decoded frames as the byte source of its held chunk.
#pragma once

#include "decode/sound_file.h"
#include "engine/byte_source.h"

namespace wavtwin {

class DecodedBytes : public ByteSource {
 public:
  // `file` must outlive the source.
  explicit DecodedBytes(SoundFile& file) : file_(file) {}

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override {
    return sound_read(file_, offset, into, count);
  }
  std::uint64_t unit() const override {
    return static_cast<std::uint64_t>(decoded_frame_bytes(file_));
  }

 private:
  SoundFile& file_;
};

}  // namespace wavtwin
