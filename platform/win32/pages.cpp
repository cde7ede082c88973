// Pages on Windows: committed virtual memory, which the system hands out
// zero-filled. There is no remap in place, so growing moves the bytes.

#include "platform/pages.h"

#include <windows.h>

#include <cstring>

namespace wavtwin {

namespace {

// False when the rounded length would not fit in memory at all. Zero bytes
// are asked as one page, so that every mapping has an address.
bool round_to_pages(std::uint64_t length, std::uint64_t& rounded) {
  const std::uint64_t page = page_bytes();
  if (length > UINT64_MAX - (page - 1)) return false;
  rounded = (length + page - 1) / page * page;
  if (rounded == 0) rounded = page;
  return rounded <= SIZE_MAX;
}

}  // namespace

std::uint64_t page_bytes() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

Pages map_pages(std::uint64_t length) {
  std::uint64_t rounded = 0;
  if (!round_to_pages(length, rounded)) return {};
  void* bytes =
      VirtualAlloc(nullptr, static_cast<SIZE_T>(rounded), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (bytes == nullptr) return {};
  return {static_cast<unsigned char*>(bytes), rounded};
}

Pages remap_pages(Pages pages, std::uint64_t length) {
  if (pages.bytes != nullptr && length <= pages.length) return pages;
  const Pages grown = map_pages(length);
  if (grown.bytes == nullptr) return {};
  if (pages.bytes != nullptr) {
    std::memcpy(grown.bytes, pages.bytes, static_cast<std::size_t>(pages.length));
    unmap_pages(pages);
  }
  return grown;
}

void unmap_pages(Pages pages) {
  if (pages.bytes != nullptr) VirtualFree(pages.bytes, 0, MEM_RELEASE);
}

}  // namespace wavtwin
