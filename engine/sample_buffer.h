// One file's sample data, loaded whole into private memory of its own (an
// anonymous mapping, advised for huge pages when large), so that nothing
// another program does to the file later can reach it. Move-only; the memory
// is released with the buffer.
#pragma once

#include <cstdint>
#include <optional>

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
  const unsigned char* data() const { return bytes_; }
  unsigned char* bytes() { return bytes_; }
  std::uint64_t size() const { return size_; }
  std::uint64_t capacity() const { return capacity_; }
  void set_size(std::uint64_t size) { size_ = size; }

 private:
  SampleBuffer(unsigned char* bytes, std::uint64_t mapped, std::uint64_t capacity)
      : bytes_(bytes), mapped_(mapped), capacity_(capacity) {}
  void release();

  unsigned char* bytes_ = nullptr;
  std::uint64_t mapped_ = 0;  // length of the mapping, whole pages
  std::uint64_t capacity_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace wavtwin
