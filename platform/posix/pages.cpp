#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace wavtwin {

namespace {

constexpr std::uint64_t huge_page = std::uint64_t{2} << 20;

std::uint64_t round_up(std::uint64_t value, std::uint64_t unit) {
  return (value + unit - 1) / unit * unit;
}

}  // namespace

std::uint64_t page_bytes() { return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)); }

// Large buffers are placed on a huge-page boundary and advised for huge
// pages: filling a buffer of hundreds of megabytes then costs a few hundred
// page faults instead of a few hundred thousand. The advice is a wish; where
// huge pages are off, ordinary pages serve.
Pages map_pages(std::uint64_t length) {
  const std::uint64_t wanted = length == 0 ? 1 : length;
  length = round_up(wanted, page_bytes());
  if (length < wanted) return {};
  const bool large = length >= huge_page;
  const std::uint64_t slack = large ? huge_page : 0;
  if (length > SIZE_MAX - slack) return {};
  void* mapped =
      mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return {};
  auto* start = static_cast<unsigned char*>(mapped);
  if (!large) return {start, length};

  const auto address = reinterpret_cast<std::uintptr_t>(start);
  auto* aligned = start + (round_up(address, huge_page) - address);
  const std::uint64_t head = static_cast<std::uint64_t>(aligned - start);
  if (head > 0) munmap(start, head);
  if (slack > head) munmap(aligned + length, slack - head);
  madvise(aligned, length, MADV_HUGEPAGE);
  return {aligned, length};
}

Pages remap_pages(Pages pages, std::uint64_t length) {
  const std::uint64_t rounded = round_up(length, page_bytes());
  if (rounded < length) return {};
  if (rounded <= pages.length) return pages;
  // The kernel moves the pages rather than copying them.
  void* moved = mremap(pages.bytes, pages.length, rounded, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return {};
  return {static_cast<unsigned char*>(moved), rounded};
}

void unmap_pages(Pages pages) {
  if (pages.bytes != nullptr) munmap(pages.bytes, pages.length);
}

}  // namespace wavtwin
