// Bytes of a file's sample data in private memory of the run's own (whole
// pages from platform/pages.h), so that nothing another program does to the
// file later can reach them. Move-only; the memory is released with the
// buffer.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pages.h"

namespace wavtwin {

class SampleBuffer {
 public:
  // Zero-filled room for `capacity` bytes, holding none yet. Empty when the
  // memory cannot be had.
  static std::optional<SampleBuffer> reserve(std::uint64_t capacity);

  SampleBuffer(SampleBuffer&& other) noexcept;
  SampleBuffer& operator=(SampleBuffer&& other) noexcept;
  SampleBuffer(const SampleBuffer&) = delete;
  SampleBuffer& operator=(const SampleBuffer&) = delete;
  ~SampleBuffer();

  // Room for `capacity` bytes at least, the bytes held kept. False, and the
  // buffer as it was, when the memory cannot be had.
  bool grow(std::uint64_t capacity);

  // Never null, also when nothing is held.
  const unsigned char* data() const { return pages_.bytes; }
  unsigned char* bytes() { return pages_.bytes; }
  std::uint64_t size() const { return size_; }
  std::uint64_t capacity() const { return capacity_; }
  void set_size(std::uint64_t size) { size_ = size; }

 private:
  SampleBuffer(Pages pages, std::uint64_t capacity) : pages_(pages), capacity_(capacity) {}

  Pages pages_;
  std::uint64_t capacity_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace wavtwin
