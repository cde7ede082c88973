/*
 * Finds the format and the sample data in RIFF, RF64, BW64, Wave64, AIFF, AIFC and CAF files by
 * reading their headers, never the samples. walk_container recognises the kind from the first
 * bytes and passes the file to the walker for that layout. Each walker steps from chunk to chunk,
 * fills a WalkedContainer and ends in finished, where the checks common to the kinds are made and
 * the data is trimmed to whole blocks. An unknown kind gives no outcome at all, while a known one
 * that cannot be used gives an outcome with a reason.
 */
#include "decode/container_walk.h"

#include <cstring>

namespace wavtwin {

namespace {

// Little-endian, from the last byte down: 34 12 gives 0x1234. At most 8 bytes fit.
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

std::uint64_t be(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

bool is_chunk(const unsigned char* guid, const char* id) {
  return std::memcmp(guid, id, 4) == 0 && std::memcmp(guid + 4, chunk_tail, 12) == 0;
}

bool read_exactly(const ReadAt& read, std::uint64_t at, unsigned char* into, std::uint64_t n) {
  // A short read fails just as an error does, so a caller never uses a half-filled buffer.
  return read(at, into, n) == static_cast<std::int64_t>(n);
}

// The fields of a format chunk's first bytes, the extensible form's
// sub-format tag in place of its 0xFFFE.
bool take_format(const unsigned char* fmt, std::uint64_t size, WalkedContainer& c) {
  // `size` is the number of bytes read into `fmt`, not the declared size of the chunk; below 16
  // the last fields would be missing.
  if (size < 16) return false;
  c.format_tag = static_cast<std::uint16_t>(le(fmt, 2));
  c.channels = static_cast<std::uint16_t>(le(fmt + 2, 2));
  c.sample_rate = static_cast<std::uint32_t>(le(fmt + 4, 4));
  c.block_align = static_cast<std::uint16_t>(le(fmt + 12, 2));
  c.bits_per_sample = static_cast<std::uint16_t>(le(fmt + 14, 2));
  if (c.format_tag == 0xFFFE) {
    if (size < 40) return false;
    // The sub-format is a GUID at offset 24 whose first two bytes are the ordinary format tag.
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
  // Kept before trimming, so a caller can tell a cut file. With 1000 bytes declared, 100 present
  // and blocks of 6, this stays 1000 and data_bytes becomes 96.
  c.declared_data_bytes = c.data_bytes;
  c.data_bytes = std::min(c.data_bytes, size - c.data_offset);
  c.data_bytes -= c.data_bytes % c.block_align;
  return {c, ""};
}

WalkOutcome walk_wave64(const ReadAt& read, std::uint64_t size) {
  WalkedContainer c;
  c.kind = WalkedContainer::Kind::wave64;
  bool have_format = false;
  bool have_data = false;
  std::uint64_t at = 40;  // the riff GUID and size, the wave GUID
  unsigned char head[24];
  // Stops as soon as both chunks are known, in whichever order they come.
  while (!(have_format && have_data) && at + 24 <= size && read_exactly(read, at, head, 24)) {
    const std::uint64_t chunk = le(head + 16, 8);
    // Wave64 sizes include the 24 bytes of the header. A smaller one would make the subtractions
    // below wrap, and a size of 0 would leave the walk in place.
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
    // A size past the end of the file ends the walk (and never wraps `at`).
    if (chunk > size - at) break;
    // Chunks start at multiples of 8: a size of 50 moves on by 56.
    at += (chunk + 7) / 8 * 8;
  }
  return finished(c, have_format, have_data, size);
}

// RIFF/WAVE and the two forms with 64-bit sizes in a ds64 chunk.
WalkOutcome walk_riff(const ReadAt& read, std::uint64_t size, WalkedContainer::Kind kind) {
  WalkedContainer c;
  c.kind = kind;
  bool have_format = false;
  bool have_data = false;
  std::uint64_t ds64_data = 0;
  bool have_ds64 = false;
  std::uint64_t at = 12;
  unsigned char head[8];
  while (!(have_format && have_data) && at + 8 <= size && read_exactly(read, at, head, 8)) {
    std::uint64_t chunk = le(head + 4, 4);
    // In a plain RIFF file a chunk of this name has no meaning and is stepped over like any
    // unknown one.
    if (std::memcmp(head, "ds64", 4) == 0 && kind != WalkedContainer::Kind::riff) {
      unsigned char ds64[16];
      if (chunk < 16 || !read_exactly(read, at + 8, ds64, 16))
        return cannot("a ds64 chunk too short");
      // The first 8 bytes hold the size of the whole file's RIFF part, the next 8 that of the data
      // chunk.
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
    // A data chunk that runs past the end has been recorded by now; the walk ends and finished
    // cuts it to what the file holds.
    if (chunk > size - at) break;
    // An odd body is followed by a pad byte that its size does not count.
    at += 8 + chunk + (chunk & 1);
  }
  return finished(c, have_format, have_data, size);
}

// AIFC's encodings that are plain samples, as RIFF's format tags.
struct AifcEncoding {
  char id[5];
  std::uint16_t format_tag;
  bool big_endian;
};
constexpr AifcEncoding aifc_encodings[] = {
    {"NONE", 1, true}, {"twos", 1, true}, {"sowt", 1, false}, {"in24", 1, true}, {"in32", 1, true},
    {"fl32", 3, true}, {"FL32", 3, true}, {"fl64", 3, true},  {"FL64", 3, true},
};

WalkOutcome walk_aiff(const ReadAt& read, std::uint64_t size, WalkedContainer::Kind kind) {
  WalkedContainer c;
  c.kind = kind;
  // Plain AIFF names no encoding, so big-endian integers are set beforehand; for AIFC the COMM
  // chunk replaces them.
  c.format_tag = 1;
  c.big_endian = true;
  bool have_format = false;
  bool have_data = false;
  std::uint64_t at = 12;
  unsigned char head[8];
  while (at + 8 <= size && read_exactly(read, at, head, 8)) {
    const std::uint64_t chunk = be(head + 4, 4);
    if (std::memcmp(head, "COMM", 4) == 0) {
      unsigned char comm[22] = {};
      const std::uint64_t n = std::min<std::uint64_t>(chunk, sizeof comm);
      if (n < 18 || !read_exactly(read, at + 8, comm, n)) return cannot("a COMM chunk too short");
      c.channels = static_cast<std::uint16_t>(be(comm, 2));
      c.bits_per_sample = static_cast<std::uint16_t>(be(comm + 6, 2));
      if (kind == WalkedContainer::Kind::aifc) {
        // The encoding's id stands at offset 18, after the fields that both forms share.
        if (n < 22) return cannot("a COMM chunk too short");
        // Stays 0 for an encoding outside the table, so its data is not taken for plain samples.
        c.format_tag = 0;
        for (const AifcEncoding& e : aifc_encodings) {
          if (std::memcmp(comm + 18, e.id, 4) != 0) continue;
          c.format_tag = e.format_tag;
          c.big_endian = e.big_endian;
        }
      }
      // COMM holds no block size, so it is worked out with samples rounded up to whole bytes: 2
      // channels of 20 bits give 2 * 3 = 6.
      c.block_align = static_cast<std::uint16_t>(c.channels * ((c.bits_per_sample + 7) / 8));
      have_format = true;
    } else if (std::memcmp(head, "SSND", 4) == 0) {
      unsigned char ssnd[4];
      if (chunk < 8 || !read_exactly(read, at + 8, ssnd, 4))
        return cannot("an SSND chunk too short");
      const std::uint64_t offset = be(ssnd, 4);
      // Checked first because the size below subtracts the offset and would wrap.
      if (offset > chunk - 8) return cannot("an SSND offset past its chunk");
      // 8 bytes of chunk header and 8 for the offset and block size fields come before the
      // samples, then the offset itself.
      c.data_offset = at + 16 + offset;
      c.data_bytes = chunk - 8 - offset;
      have_data = true;
    }
    if (have_format && have_data) break;
    if (chunk > size - at) break;
    at += 8 + chunk + (chunk & 1);
  }
  return finished(c, have_format, have_data, size);
}

// CAF of linear PCM.
WalkOutcome walk_caf(const ReadAt& read, std::uint64_t size) {
  WalkedContainer c;
  c.kind = WalkedContainer::Kind::caf;
  bool have_format = false;
  bool have_data = false;
  std::uint64_t at = 8;
  unsigned char head[12];
  // Ends at the data chunk, so the desc chunk must come before it; otherwise finished reports that
  // there is no format chunk.
  while (!have_data && at + 12 <= size && read_exactly(read, at, head, 12)) {
    std::uint64_t chunk = be(head + 4, 8);
    if (std::memcmp(head, "desc", 4) == 0) {
      unsigned char desc[32];
      if (chunk < 32 || !read_exactly(read, at + 12, desc, 32)) {
        return cannot("a desc chunk too short");
      }
      const std::uint64_t flags = be(desc + 12, 4);
      // Linear PCM has one frame in each packet, which is why the bytes per packet can serve as
      // the block size below.
      const bool pcm = std::memcmp(desc + 8, "lpcm", 4) == 0 && be(desc + 20, 4) == 1;
      // Bit 0 of the flags marks floating point and bit 1 little-endian; the results are RIFF's
      // tags, 3 for float, 1 for integer and 0 for anything else.
      c.format_tag = !pcm ? 0 : (flags & 1) != 0 ? 3 : 1;
      c.big_endian = (flags & 2) == 0;
      c.block_align = static_cast<std::uint16_t>(be(desc + 16, 4));
      c.channels = static_cast<std::uint16_t>(be(desc + 24, 4));
      c.bits_per_sample = static_cast<std::uint16_t>(be(desc + 28, 4));
      have_format = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      // A size of -1 runs to the end of the file; the edit count comes first.
      if (chunk == ~std::uint64_t{0}) chunk = size - std::min(size, at + 12);
      if (chunk < 4) return cannot("a data chunk too short");
      // 12 bytes of chunk header and the 4 of the edit count come before the samples.
      c.data_offset = at + 16;
      c.data_bytes = chunk - 4;
      have_data = true;
    }
    if (chunk > size - at) break;
    // CAF chunks are not padded, unlike those of RIFF and AIFF.
    at += 12 + chunk;
  }
  return finished(c, have_format, have_data, size);
}

}  // namespace

std::optional<WalkOutcome> walk_container(const ReadAt& read, std::uint64_t size) {
  unsigned char start[40] = {};
  // A file shorter than 40 bytes leaves the rest of `start` zero; only the Wave64 test looks that
  // far, and it asks for the size first.
  if (size < 12 || !read_exactly(read, 0, start, std::min<std::uint64_t>(size, 40))) {
    return std::nullopt;
  }
  const auto starts = [&](const char* id, const char* form) {
    return std::memcmp(start, id, 4) == 0 && std::memcmp(start + 8, form, 4) == 0;
  };
  using Kind = WalkedContainer::Kind;
  std::optional<Kind> kind;
  if (starts("RIFF", "WAVE")) kind = Kind::riff;
  if (starts("RF64", "WAVE")) kind = Kind::rf64;
  if (starts("BW64", "WAVE")) kind = Kind::bw64;
  if (starts("FORM", "AIFF")) kind = Kind::aiff;
  if (starts("FORM", "AIFC")) kind = Kind::aifc;
  if (std::memcmp(start, "caff", 4) == 0 && be(start + 4, 2) == 1) kind = Kind::caf;
  if (size >= 40 && std::memcmp(start, riff_guid, 16) == 0 &&
      std::memcmp(start + 24, wave_guid, 16) == 0) {
    kind = Kind::wave64;
  }
  if (!kind) return std::nullopt;
  WalkOutcome walked;
  switch (*kind) {
    case Kind::riff:
    case Kind::rf64:
    case Kind::bw64: walked = walk_riff(read, size, *kind); break;
    case Kind::aiff:
    case Kind::aifc: walked = walk_aiff(read, size, *kind); break;
    case Kind::caf: walked = walk_caf(read, size); break;
    case Kind::wave64: walked = walk_wave64(read, size); break;
  }
  // Set here for failed walks too, since misread_by_libsndfile needs the kind even where there is
  // no container.
  walked.kind = *kind;
  return walked;
}

bool misread_by_libsndfile(const WalkOutcome& walked) {
  if (walked.kind == WalkedContainer::Kind::bw64) return true;
  if (walked.kind != WalkedContainer::Kind::wave64) return false;
  // For Wave64 this covers float samples and files that the walk itself could not make sense of.
  return !walked.container || walked.container->format_tag == 3;
}

const char* walked_container_name(WalkedContainer::Kind kind) {
  // Names just the two kinds that misread_by_libsndfile can answer true for; any other kind would
  // get the W64 name.
  return kind == WalkedContainer::Kind::bw64 ? "BW64 (EBU)" : "W64 (SoundFoundry WAVE 64)";
}

}  // namespace wavtwin
