#include "decode/container_walk.h"

#include <cstring>

namespace wavtwin {

namespace {

std::uint64_t le(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// The GUID that Wave64 gives a chunk named by a RIFF id: the id, then a
// fixed tail ('riff' and 'wave' have tails of their own).
const unsigned char chunk_tail[12] = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1,
                                      0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
const unsigned char riff_guid[16] = {'r',  'i',  'f',  'f',  0x2E, 0x91, 0xCF, 0x11,
                                     0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
const unsigned char wave_guid[16] = {'w',  'a',  'v',  'e',  0xF3, 0xAC, 0xD3, 0x11,
                                     0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

bool is_chunk(const unsigned char* guid, const char* id) {
  return std::memcmp(guid, id, 4) == 0 && std::memcmp(guid + 4, chunk_tail, 12) == 0;
}

bool read_exactly(const ReadAt& read, std::uint64_t at, unsigned char* into, std::uint64_t n) {
  return read(at, into, n) == static_cast<std::int64_t>(n);
}

// The fields of a format chunk's first bytes, the extensible form's
// sub-format tag in place of its 0xFFFE.
bool take_format(const unsigned char* fmt, std::uint64_t size, WalkedContainer& c) {
  if (size < 16) return false;
  c.format_tag = static_cast<std::uint16_t>(le(fmt, 2));
  c.channels = static_cast<std::uint16_t>(le(fmt + 2, 2));
  c.sample_rate = static_cast<std::uint32_t>(le(fmt + 4, 4));
  c.block_align = static_cast<std::uint16_t>(le(fmt + 12, 2));
  c.bits_per_sample = static_cast<std::uint16_t>(le(fmt + 14, 2));
  if (c.format_tag == 0xFFFE) {
    if (size < 40) return false;
    c.format_tag = static_cast<std::uint16_t>(le(fmt + 24, 2));
  }
  return true;
}

WalkOutcome cannot(const char* why) { return {std::nullopt, why}; }

WalkOutcome finished(WalkedContainer c, bool have_format, bool have_data, std::uint64_t size) {
  if (!have_format) return cannot("no format chunk");
  if (!have_data) return cannot("no data chunk");
  if (c.channels == 0 || c.block_align == 0) return cannot("a format without samples");
  // A data chunk cut short by the end of the file holds what is there.
  if (c.data_offset > size) return cannot("the data chunk lies past the end of the file");
  c.data_bytes = std::min(c.data_bytes, size - c.data_offset);
  c.data_bytes -= c.data_bytes % c.block_align;
  return {c, ""};
}

std::optional<WalkOutcome> walk_wave64(const ReadAt& read, std::uint64_t size) {
  WalkedContainer c;
  c.kind = WalkedContainer::Kind::wave64;
  bool have_format = false;
  bool have_data = false;
  std::uint64_t at = 40;  // the riff GUID and size, the wave GUID
  unsigned char head[24];
  while (!have_data && at + 24 <= size && read_exactly(read, at, head, 24)) {
    const std::uint64_t chunk = le(head + 16, 8);
    if (chunk < 24) return cannot("a chunk shorter than its header");
    if (is_chunk(head, "fmt ")) {
      unsigned char fmt[40] = {};
      const std::uint64_t n = std::min<std::uint64_t>(chunk - 24, sizeof fmt);
      if (!read_exactly(read, at + 24, fmt, n) || !take_format(fmt, n, c)) {
        return cannot("a format chunk too short");
      }
      have_format = true;
    } else if (is_chunk(head, "data")) {
      c.data_offset = at + 24;
      c.data_bytes = chunk - 24;
      have_data = true;
    }
    at += (chunk + 7) / 8 * 8;
  }
  // Integer samples libsndfile reads right; only floats are ours.
  if (have_format && c.format_tag != 3) return std::nullopt;
  return finished(c, have_format, have_data, size);
}

std::optional<WalkOutcome> walk_bw64(const ReadAt& read, std::uint64_t size) {
  WalkedContainer c;
  c.kind = WalkedContainer::Kind::bw64;
  bool have_format = false;
  bool have_data = false;
  std::uint64_t ds64_data = 0;
  bool have_ds64 = false;
  std::uint64_t at = 12;
  unsigned char head[8];
  while (!have_data && at + 8 <= size && read_exactly(read, at, head, 8)) {
    std::uint64_t chunk = le(head + 4, 4);
    if (std::memcmp(head, "ds64", 4) == 0) {
      unsigned char ds64[16];
      if (chunk < 16 || !read_exactly(read, at + 8, ds64, 16))
        return cannot("a ds64 chunk too short");
      ds64_data = le(ds64 + 8, 8);
      have_ds64 = true;
    } else if (std::memcmp(head, "fmt ", 4) == 0) {
      unsigned char fmt[40] = {};
      const std::uint64_t n = std::min<std::uint64_t>(chunk, sizeof fmt);
      if (!read_exactly(read, at + 8, fmt, n) || !take_format(fmt, n, c)) {
        return cannot("a format chunk too short");
      }
      have_format = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      // The 32-bit size is 0xFFFFFFFF where the ds64 chunk holds the real one.
      if (chunk == 0xFFFFFFFFu && have_ds64) chunk = ds64_data;
      c.data_offset = at + 8;
      c.data_bytes = chunk;
      have_data = true;
    }
    at += 8 + chunk + (chunk & 1);
  }
  return finished(c, have_format, have_data, size);
}

}  // namespace

std::optional<WalkOutcome> walk_container(const ReadAt& read, std::uint64_t size) {
  unsigned char start[40] = {};
  if (size < 12 || !read_exactly(read, 0, start, std::min<std::uint64_t>(size, 40))) {
    return std::nullopt;
  }
  if (std::memcmp(start, "BW64", 4) == 0 && std::memcmp(start + 8, "WAVE", 4) == 0) {
    return walk_bw64(read, size);
  }
  if (size >= 40 && std::memcmp(start, riff_guid, 16) == 0 &&
      std::memcmp(start + 24, wave_guid, 16) == 0) {
    return walk_wave64(read, size);
  }
  return std::nullopt;
}

const char* walked_container_name(WalkedContainer::Kind kind) {
  return kind == WalkedContainer::Kind::bw64 ? "BW64 (EBU)" : "W64 (SoundFoundry WAVE 64)";
}

}  // namespace wavtwin
