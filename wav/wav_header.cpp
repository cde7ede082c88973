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

// Reads the header's bytes in order: a regular file at its offsets, a
// stream on from where it stands, so that a pipe need not seek.
struct HeaderCursor {
  const PlatformFile& file;
  bool at_offsets;
  std::uint64_t at = 0;

  // False when the file ends first or a read fails.
  bool take(unsigned char* into, std::uint64_t count) {
    while (count > 0) {
      const std::int64_t n =
          at_offsets ? read_at(file, at, into, count) : read_on(file, into, count);
      if (n <= 0) return false;
      at += static_cast<std::uint64_t>(n);
      into += n;
      count -= static_cast<std::uint64_t>(n);
    }
    return true;
  }

  // Steps over `count` bytes: a file by moving on, a stream by reading in
  // bounded pieces, so that a chunk declaring gigabytes costs no memory. A
  // step past the end shows at the next take.
  bool skip(std::uint64_t count) {
    if (at_offsets) {
      at += count;
      return true;
    }
    std::array<unsigned char, 64 * 1024> scratch;
    while (count > 0) {
      const auto want = std::min<std::uint64_t>(count, scratch.size());
      if (!take(scratch.data(), want)) return false;
      count -= want;
    }
    return true;
  }
};

bool has_id(const unsigned char* bytes, const char (&id)[5]) {
  return std::memcmp(bytes, id, 4) == 0;
}

}  // namespace

Result<WavFile> wav_open(const std::string& name) {
  Result<PlatformFile> opened = open_for_reading(name);
  if (!opened) return opened.failure();
  Result<WavHeader> header = wav_read_header(*opened);
  if (!header) return header.failure();
  WavFile wav{std::move(*opened), FileKind::regular, header->info, header->data_offset};
  wav.kind = file_kind(wav.file);
  wav.info.file_name = name.c_str();
  return wav;
}

Result<WavHeader> wav_read_header(const PlatformFile& file) {
  const Failure refused{};
  HeaderCursor cursor{file, file_kind(file) == FileKind::regular};
  WavHeader header;
  WaveInfo& info = header.info;

  unsigned char fixed[fixed_header_bytes];
  if (!cursor.take(fixed, sizeof fixed)) return refused;
  if (!has_id(fixed + 0, "RIFF") || !has_id(fixed + 8, "WAVE") || !has_id(fixed + 12, "fmt ")) {
    return refused;
  }

  info.file_size = static_cast<std::uint32_t>(get_le32(fixed + 4)) + 8u;
  info.format_tag = static_cast<std::uint16_t>(get_le16(fixed + 20));
  info.channels = static_cast<std::int16_t>(get_le16(fixed + 22));
  info.sample_rate = static_cast<std::uint32_t>(get_le32(fixed + 24));
  info.bytes_per_sec = static_cast<std::uint32_t>(get_le32(fixed + 28));
  info.block_align = static_cast<std::int16_t>(get_le16(fixed + 32));
  info.bits_per_sample = static_cast<std::int16_t>(get_le16(fixed + 34));

  // What is left of the format chunk after the 16 bytes already read. For
  // any size but the two plain ones the extension size decides, not the
  // chunk size.
  const auto fmt_size = static_cast<std::uint32_t>(get_le32(fixed + 16));
  std::uint64_t rest = 0;
  if (fmt_size == 18) {
    rest = 2;
    info.plain_fmt = 1;
  } else if (fmt_size == 16) {
    rest = 0;
    info.plain_fmt = 1;
  } else {
    unsigned char extension_size[2];
    if (!cursor.take(extension_size, sizeof extension_size)) return refused;
    rest = static_cast<std::uint16_t>(get_le16(extension_size));
    info.plain_fmt = 0;
  }

  for (;;) {
    unsigned char chunk[chunk_header_bytes];
    if (!cursor.skip(rest) || !cursor.take(chunk, sizeof chunk)) return refused;
    const auto size = static_cast<std::uint32_t>(get_le32(chunk + 4));
    if (has_id(chunk, "data")) {
      info.data_size = size;
      header.data_offset = cursor.at;
      return header;
    }
    // RIFF pads an odd-sized body with one byte that its size does not count.
    rest = std::uint64_t{size} + (size & 1u);
  }
}

void wav_close(WavFile& file) { file.file = PlatformFile{}; }

}  // namespace wavtwin
