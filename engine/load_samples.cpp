#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "engine/comparison_run.h"

namespace {

constexpr std::uint64_t first_piece = 1u << 20;

// Bytes that the stream can still deliver, when its length is known.
std::optional<std::uint64_t> bytes_remaining(std::FILE* stream) {
  struct stat st {};
  if (fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const long at = std::ftell(stream);
  if (at < 0) return std::nullopt;
  return st.st_size > at ? static_cast<std::uint64_t>(st.st_size - at) : 0;
}

// A stream of unknown length: grow the buffer as data arrives, never beyond
// the declared size.
std::optional<SampleBuffer> load_growing(std::FILE* stream, std::uint64_t declared) {
  unsigned char* bytes = nullptr;
  std::uint64_t capacity = 0;
  std::uint64_t size = 0;
  while (size < declared) {
    if (size == capacity) {
      const std::uint64_t grown = std::min(declared, std::max(first_piece, capacity * 2));
      auto* larger = static_cast<unsigned char*>(std::realloc(bytes, grown));
      if (larger == nullptr) {
        std::free(bytes);
        return std::nullopt;
      }
      bytes = larger;
      capacity = grown;
    }
    const std::size_t got = std::fread(bytes + size, 1, capacity - size, stream);
    size += got;
    if (got == 0) break;
  }
  return SampleBuffer(bytes, size, capacity);
}

}  // namespace

std::optional<SampleBuffer> load_samples(WaveInfo& info) {
  const std::uint64_t declared = info.data_size;
  std::optional<SampleBuffer> loaded;
  if (const auto remaining = bytes_remaining(info.fp)) {
    // A header may declare more than the file holds; take no more memory
    // than the bytes that can really arrive.
    const std::uint64_t capacity = std::min(declared, *remaining);
    auto* bytes = static_cast<unsigned char*>(std::malloc(std::max<std::uint64_t>(capacity, 1)));
    if (bytes == nullptr) return std::nullopt;
    const std::size_t got = std::fread(bytes, 1, capacity, info.fp);
    loaded.emplace(bytes, got, capacity);
  } else {
    loaded = load_growing(info.fp, declared);
    if (!loaded) return std::nullopt;
  }
  info.data_size = static_cast<std::uint32_t>(loaded->size());
  return loaded;
}
