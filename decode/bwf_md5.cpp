/*
 * Walks the chunks of a RIFF WAVE file to its end and returns the stored MD5 together with the
 * place of the first data chunk. The walk cannot stop early, since the `MD5 ` chunk may follow the
 * data.
 */
#include "decode/bwf_md5.h"

#include <algorithm>
#include <cstring>

namespace wavtwin {

namespace {

std::uint32_t le32(const unsigned char* b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

bool read_all(const ReadAt& read, std::uint64_t at, unsigned char* into, std::uint64_t count) {
  return read(at, into, count) == static_cast<std::int64_t>(count);
}

}  // namespace

std::optional<BwfMd5> find_bwf_md5(const ReadAt& read, std::uint64_t size) {
  unsigned char head[12];
  if (size < 12 || !read_all(read, 0, head, 12)) return std::nullopt;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  BwfMd5 found;
  // Cleared from its default of 16, so that usable() stays false until a digest has been read.
  found.chunk_bytes = 0;
  bool md5 = false;
  bool data = false;
  std::uint64_t at = 12;
  while (at + 8 <= size) {
    unsigned char chunk[8];
    if (!read_all(read, at, chunk, 8)) return std::nullopt;
    const std::uint64_t body = le32(chunk + 4);
    if (std::memcmp(chunk, "MD5 ", 4) == 0) {
      if (body == 16 && at + 24 <= size) {
        if (!read_all(read, at + 8, found.stored.data(), 16)) return std::nullopt;
        found.chunk_bytes = 16;
      } else if (!found.usable()) {
        // A cut chunk reports the bytes really there: with 10 left it says 10, not the declared
        // 16, and so is not usable.
        found.chunk_bytes = body == 16 ? size - std::min(size, at + 8) : body;
      }
      md5 = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
      found.data_offset = at + 8;
      found.data_bytes = std::min(body, size - found.data_offset);
      data = true;
    }
    // Chunks are padded to even length: a body of 5 moves on by 14.
    at += 8 + body + (body & 1);
  }
  if (!md5 || !data) return std::nullopt;
  return found;
}

}  // namespace wavtwin
