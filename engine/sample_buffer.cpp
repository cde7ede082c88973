#include "engine/sample_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace wavtwin {

namespace {

constexpr std::uint64_t huge_page = std::uint64_t{2} << 20;

std::uint64_t round_up(std::uint64_t value, std::uint64_t unit) {
  return (value + unit - 1) / unit * unit;
}

std::uint64_t page_size() { return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)); }

// Large buffers are placed on a huge-page boundary and advised for huge
// pages: filling a buffer of hundreds of megabytes then costs a few hundred
// page faults instead of a few hundred thousand. The advice is a wish; where
// huge pages are off, ordinary pages serve.
unsigned char* map_private(std::uint64_t length) {
  const bool large = length >= huge_page;
  const std::uint64_t slack = large ? huge_page : 0;
  if (length > SIZE_MAX - slack) return nullptr;
  void* mapped =
      mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  auto* start = static_cast<unsigned char*>(mapped);
  if (!large) return start;

  const auto address = reinterpret_cast<std::uintptr_t>(start);
  auto* aligned = start + (round_up(address, huge_page) - address);
  const std::uint64_t head = static_cast<std::uint64_t>(aligned - start);
  if (head > 0) munmap(start, head);
  if (slack > head) munmap(aligned + length, slack - head);
  madvise(aligned, length, MADV_HUGEPAGE);
  return aligned;
}

}  // namespace

std::optional<SampleBuffer> SampleBuffer::reserve(std::uint64_t capacity) {
  // One page at least, so that an empty buffer still has an address.
  const std::uint64_t length = round_up(capacity == 0 ? 1 : capacity, page_size());
  if (length < capacity) return std::nullopt;
  unsigned char* bytes = map_private(length);
  if (bytes == nullptr) return std::nullopt;
  return SampleBuffer(bytes, length, capacity);
}

SampleBuffer::SampleBuffer(SampleBuffer&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

SampleBuffer& SampleBuffer::operator=(SampleBuffer&& other) noexcept {
  if (this != &other) {
    release();
    bytes_ = std::exchange(other.bytes_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

SampleBuffer::~SampleBuffer() { release(); }

void SampleBuffer::release() {
  if (bytes_ != nullptr) munmap(bytes_, mapped_);
  bytes_ = nullptr;
}

bool SampleBuffer::grow(std::uint64_t capacity) {
  if (capacity <= capacity_) return true;
  const std::uint64_t length = round_up(capacity, page_size());
  if (length < capacity) return false;
  if (length > mapped_) {
    // The kernel moves the pages rather than copying them.
    void* moved = mremap(bytes_, mapped_, length, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) return false;
    bytes_ = static_cast<unsigned char*>(moved);
    mapped_ = length;
  }
  capacity_ = capacity;
  return true;
}

}  // namespace wavtwin
