#include "wav/wav_header.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "wav/byte_order.h"

namespace wavtwin {

namespace {

constexpr std::size_t fixed_header_bytes = 36;
constexpr std::size_t chunk_header_bytes = 8;

// Steps over `count` bytes by reading them in bounded pieces, so that a chunk
// declaring gigabytes costs no memory and the stream need not seek. False
// when the stream ends first.
bool discard(std::FILE* stream, std::uint64_t count) {
  std::array<unsigned char, 64 * 1024> scratch;
  while (count > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(count, scratch.size()));
    if (std::fread(scratch.data(), 1, want, stream) != want) return false;
    count -= want;
  }
  return true;
}

bool has_id(const unsigned char* bytes, const char (&id)[5]) {
  return std::memcmp(bytes, id, 4) == 0;
}

}  // namespace

int wav_open(const char* name, WaveInfo* info) {
  info->file_name = name;
  info->fp = std::fopen(name, "rb");
  if (info->fp == nullptr) return 0;
  if (wav_read_header(info->fp, info) == 1) return 1;
  std::fclose(info->fp);
  info->fp = nullptr;
  return 0;
}

int wav_read_header(std::FILE* stream, WaveInfo* info) {
  info->fp = stream;

  unsigned char header[fixed_header_bytes];
  if (std::fread(header, 1, sizeof header, stream) != sizeof header) return 0;
  if (!has_id(header + 0, "RIFF") || !has_id(header + 8, "WAVE") || !has_id(header + 12, "fmt ")) {
    return 0;
  }

  info->file_size = static_cast<std::uint32_t>(get_le32(header + 4)) + 8u;
  info->format_tag = static_cast<std::uint16_t>(get_le16(header + 20));
  info->channels = static_cast<std::int16_t>(get_le16(header + 22));
  info->sample_rate = static_cast<std::uint32_t>(get_le32(header + 24));
  info->bytes_per_sec = static_cast<std::uint32_t>(get_le32(header + 28));
  info->block_align = static_cast<std::int16_t>(get_le16(header + 32));
  info->bits_per_sample = static_cast<std::int16_t>(get_le16(header + 34));

  // What is left of the format chunk after the 16 bytes already read. For
  // any size but the two plain ones the extension size decides, not the
  // chunk size.
  const auto fmt_size = static_cast<std::uint32_t>(get_le32(header + 16));
  std::uint64_t rest = 0;
  if (fmt_size == 18) {
    rest = 2;
    info->plain_fmt = 1;
  } else if (fmt_size == 16) {
    rest = 0;
    info->plain_fmt = 1;
  } else {
    std::int16_t extension_size = 0;
    if (read_le16(stream, &extension_size) == 0) return 0;
    rest = static_cast<std::uint16_t>(extension_size);
    info->plain_fmt = 0;
  }

  for (;;) {
    unsigned char chunk[chunk_header_bytes];
    if (!discard(stream, rest)) return 0;
    if (std::fread(chunk, 1, sizeof chunk, stream) != sizeof chunk) return 0;
    const auto size = static_cast<std::uint32_t>(get_le32(chunk + 4));
    if (has_id(chunk, "data")) {
      info->data_size = size;
      return 1;
    }
    // RIFF pads an odd-sized body with one byte that its size does not count.
    rest = std::uint64_t{size} + (size & 1u);
  }
}

int wav_close(WaveInfo* info) {
  std::fclose(info->fp);
  info->fp = nullptr;
  return 1;
}

}  // namespace wavtwin
