/*
 * Owns one run of pages, handed on by move, grown by remapping and unmapped by its last holder.
 */
#include "engine/sample_buffer.h"

#include <utility>

namespace wavtwin {

std::optional<SampleBuffer> SampleBuffer::reserve(std::uint64_t capacity) {
  // One page at least, so that an empty buffer still has an address.
  const Pages pages = map_pages(capacity);
  if (pages.bytes == nullptr) return std::nullopt;
  return SampleBuffer(pages, capacity);
}

// The source gives up its pages, so that they are not unmapped twice.
SampleBuffer::SampleBuffer(SampleBuffer&& other) noexcept
    : pages_(std::exchange(other.pages_, Pages{})),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

SampleBuffer& SampleBuffer::operator=(SampleBuffer&& other) noexcept {
  // Moving a buffer onto itself would otherwise unmap the pages it keeps.
  if (this != &other) {
    unmap_pages(pages_);
    pages_ = std::exchange(other.pages_, Pages{});
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SampleBuffer::~SampleBuffer() { unmap_pages(pages_); }

bool SampleBuffer::grow(std::uint64_t capacity) {
  if (capacity <= capacity_) return true;
  const Pages grown = remap_pages(pages_, capacity);
  if (grown.bytes == nullptr) return false;
  // Pointers taken from data() or bytes() before this must be taken again.
  pages_ = grown;
  capacity_ = capacity;
  return true;
}

}  // namespace wavtwin
