// One file's sample data, loaded whole into memory. Move-only; the memory is
// released with the buffer.
#pragma once

#include <cstdint>

#include "wav/wave_info.h"

class SampleBuffer {
 public:
  SampleBuffer() = default;
  SampleBuffer(unsigned char* bytes, std::uint64_t size, std::uint64_t capacity)
      : bytes_(bytes), size_(size), capacity_(capacity) {}
  SampleBuffer(SampleBuffer&& other) noexcept;
  SampleBuffer& operator=(SampleBuffer&& other) noexcept;
  SampleBuffer(const SampleBuffer&) = delete;
  SampleBuffer& operator=(const SampleBuffer&) = delete;
  ~SampleBuffer();

  const unsigned char* data() const { return bytes_; }
  std::uint64_t size() const { return size_; }

 private:
  unsigned char* bytes_ = nullptr;
  std::uint64_t size_ = 0;
  std::uint64_t capacity_ = 0;
};
