#include "engine/load_samples.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace wavtwin {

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

// Bytes that the stream has read ahead from the file into its own buffer and
// not yet handed out: they come first, exactly as the stream holds them.
std::uint64_t bytes_read_ahead(std::FILE* stream, off_t file_offset) {
  const long at = std::ftell(stream);
  return at >= 0 && file_offset > at ? static_cast<std::uint64_t>(file_offset - at) : 0;
}

// Reads `count` bytes at `offset` straight into `into`, without the stream's
// buffer in between. Fewer when the file ends (or is cut short) first; empty
// when a read fails, which is not the end of the file and must not be taken
// for it.
std::optional<std::uint64_t> read_at(int fd, unsigned char* into, std::uint64_t count,
                                     off_t offset) {
  std::uint64_t got = 0;
  while (got < count) {
    const ssize_t n = pread(fd, into + got, count - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::uint64_t>(n);
  }
  return got;
}

// A stream of unknown length: grow the buffer as data arrives, never beyond
// the declared size. Empty when the memory cannot be had or a read fails.
std::optional<SampleBuffer> load_growing(std::FILE* stream, std::uint64_t declared) {
  std::optional<SampleBuffer> buffer = SampleBuffer::reserve(std::min(declared, first_piece));
  if (!buffer) return std::nullopt;
  std::uint64_t size = 0;
  while (size < declared) {
    if (size == buffer->capacity() &&
        !buffer->grow(std::min(declared, std::max(first_piece, size * 2)))) {
      return std::nullopt;
    }
    const std::size_t got =
        std::fread(buffer->bytes() + size, 1, buffer->capacity() - size, stream);
    size += got;
    if (std::ferror(stream)) return std::nullopt;
    if (got == 0) break;
  }
  buffer->set_size(size);
  return buffer;
}

}  // namespace

std::optional<std::uint64_t> bytes_to_load(const WaveInfo& info) {
  // A header may declare more than the file holds; take no more memory than
  // the bytes that can really arrive.
  const std::optional<std::uint64_t> remaining = bytes_remaining(info.fp);
  if (!remaining) return std::nullopt;
  return std::min<std::uint64_t>(info.data_size, *remaining);
}

// The whole rest in one read. The memory is private and the copy is taken
// now, so a later change to the file cannot reach it.
bool read_into(WaveInfo& info, SampleBuffer& buffer) {
  std::FILE* stream = info.fp;
  const std::uint64_t capacity = buffer.capacity();
  const int fd = fileno(stream);
  const off_t file_offset = lseek(fd, 0, SEEK_CUR);
  std::uint64_t got = 0;
  if (file_offset >= 0) {
    const std::uint64_t ahead = std::min(capacity, bytes_read_ahead(stream, file_offset));
    got = std::fread(buffer.bytes(), 1, ahead, stream);
    if (got == ahead) {
      const std::optional<std::uint64_t> rest =
          read_at(fd, buffer.bytes() + got, capacity - got, file_offset);
      if (!rest) return false;
      got += *rest;
    }
  } else {
    got = std::fread(buffer.bytes(), 1, capacity, stream);
  }
  if (std::ferror(stream)) return false;
  buffer.set_size(got);
  info.data_size = static_cast<std::uint32_t>(got);
  return true;
}

std::optional<SampleBuffer> load_samples(WaveInfo& info) {
  if (const std::optional<std::uint64_t> length = bytes_to_load(info)) {
    std::optional<SampleBuffer> buffer = SampleBuffer::reserve(*length);
    if (buffer && !read_into(info, *buffer)) return std::nullopt;
    return buffer;
  }
  std::optional<SampleBuffer> grown = load_growing(info.fp, info.data_size);
  if (grown) info.data_size = static_cast<std::uint32_t>(grown->size());
  return grown;
}

}  // namespace wavtwin
