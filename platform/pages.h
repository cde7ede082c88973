// Private, zero-filled memory in whole pages for the sample buffers: an
// anonymous mapping, so that nothing another program does to a file can
// reach what was read from it, and large buffers can be grown in place.
#pragma once

#include <cstdint>

namespace wavtwin {

struct Pages {
  unsigned char* bytes = nullptr;  // null: the memory could not be had
  std::uint64_t length = 0;        // whole pages
};

std::uint64_t page_bytes();

// At least `length` bytes, rounded up to whole pages.
Pages map_pages(std::uint64_t length);

// The same memory grown (or moved) to at least `length` bytes, its bytes
// kept. Null bytes, and `pages` still valid, when it cannot be had.
Pages remap_pages(Pages pages, std::uint64_t length);

void unmap_pages(Pages pages);

}  // namespace wavtwin
