/*
 * Turns a container's stored sample bytes into little-endian 32-bit or 64-bit words.
 * stored_samples comes first: it derives the sample width from the block size and gives a layout
 * only where libsndfile's subtype agrees. widen_frames then follows that layout, sending integers
 * under four bytes to widen_integers and the rest to copy_words. Where a byte shuffle is used, it
 * takes the leading samples and a plain loop finishes the others, so both must give the same
 * bytes.
 */
#include "decode/stored_samples.h"

#include <sndfile.h>

#include <bit>
#include <cstring>

#include "decode/byte_shuffle.h"

namespace wavtwin {

namespace {

void store_le32(unsigned char* out, std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &v, 4);
  } else {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
  }
}

// Samples widened by one byte shuffle: each output word's bytes, low to
// high, are zeros below the sample, then its bytes from the lowest to the
// highest (big-endian ones, of AIFF and CAF, turned round).
constexpr ByteShuffle le16_to_le32{{-1, -1, 0, 1, -1, -1, 2, 3, -1, -1, 4, 5, -1, -1, 6, 7}, 4, 16};
// Input bytes 11 22 33 come out as 00 11 22 33: -1 gives a zero byte, any other entry is an index
// into the input.
constexpr ByteShuffle le24_to_le32{{-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11}, 4, 16};
constexpr ByteShuffle be16_to_le32{{-1, -1, 1, 0, -1, -1, 3, 2, -1, -1, 5, 4, -1, -1, 7, 6}, 4, 16};
constexpr ByteShuffle be24_to_le32{{-1, 2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9}, 4, 16};
constexpr ByteShuffle be32_reversed{{3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12}, 4, 16};
constexpr ByteShuffle be64_reversed{{7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8}, 2, 16};

// One loop for each stored width and byte order, after one byte shuffle a
// step where the processor has one; the sample goes to the top bits, as
// sf_readf_int puts it.
void widen_integers(const StoredSamples& l, const unsigned char* in, std::uint64_t samples,
                    unsigned char* out) {
  switch (l.sample_bytes) {
    case 1: {
      // Unsigned samples are centred on 0x80, so flipping the top bit makes them signed: 0x80
      // gives 0, and 0x00 gives 0x80000000, the lowest value.
      const unsigned char flip = l.unsigned_8 ? 0x80 : 0;
      for (std::uint64_t i = 0; i < samples; ++i) {
        store_le32(out + 4 * i, std::uint32_t{static_cast<unsigned char>(in[i] ^ flip)} << 24);
      }
      return;
    }
    case 2:
      if (l.big_endian) {
        // The count of samples already shuffled is where the loop takes over. Stored bytes 12 34
        // give the word 0x12340000.
        for (std::uint64_t i = shuffled(be16_to_le32, in, samples, 2, out); i < samples; ++i) {
          store_le32(out + 4 * i,
                     std::uint32_t{in[2 * i]} << 24 | std::uint32_t{in[2 * i + 1]} << 16);
        }
      } else {
        for (std::uint64_t i = shuffled(le16_to_le32, in, samples, 2, out); i < samples; ++i) {
          store_le32(out + 4 * i,
                     std::uint32_t{in[2 * i + 1]} << 24 | std::uint32_t{in[2 * i]} << 16);
        }
      }
      return;
    case 3:
      if (l.big_endian) {
        for (std::uint64_t i = shuffled(be24_to_le32, in, samples, 3, out); i < samples; ++i) {
          const unsigned char* s = in + 3 * i;
          store_le32(out + 4 * i, std::uint32_t{s[0]} << 24 | std::uint32_t{s[1]} << 16 |
                                      std::uint32_t{s[2]} << 8);
        }
      } else if (std::endian::native == std::endian::little && samples > 0) {
        // The commonest width: each sample is the top three bytes of the
        // little-endian word that starts a byte before it.
        std::uint64_t i = shuffled(le24_to_le32, in, samples, 3, out);
        // With nothing shuffled, the first sample is built by hand: the loop below loads from one
        // byte before each sample, which for sample 0 would lie before the buffer. The samples > 0
        // test above is what lets in[0] to in[2] be read.
        if (i == 0) {
          store_le32(out, std::uint32_t{in[2]} << 24 | std::uint32_t{in[1]} << 16 |
                              std::uint32_t{in[0]} << 8);
          i = 1;
        }
        for (; i < samples; ++i) {
          std::uint32_t word;
          // The load covers bytes 3i - 1 to 3i + 2, so it ends on the sample's own last byte and
          // stays inside the input. The mask then clears the byte that belongs to the sample
          // before.
          std::memcpy(&word, in + 3 * i - 1, 4);
          word &= 0xFFFFFF00u;
          std::memcpy(out + 4 * i, &word, 4);
        }
      } else {
        for (std::uint64_t i = 0; i < samples; ++i) {
          const unsigned char* s = in + 3 * i;
          store_le32(out + 4 * i, std::uint32_t{s[2]} << 24 | std::uint32_t{s[1]} << 16 |
                                      std::uint32_t{s[0]} << 8);
        }
      }
      return;
    default: break;
  }
}

// Four- and eight-byte words: as they stand, or turned round from
// big-endian (the widened layout is little-endian on every machine).
void copy_words(const unsigned char* in, std::uint64_t samples, std::size_t width, bool reversed,
                unsigned char* out) {
  if (!reversed) {
    std::memcpy(out, in, samples * width);
    return;
  }
  std::uint64_t i = 0;
  if (width == 4) i = shuffled(be32_reversed, in, samples, 4, out);
  if (width == 8) i = shuffled(be64_reversed, in, samples, 8, out);
  for (; i < samples; ++i) {
    for (std::size_t k = 0; k < width; ++k) out[width * i + k] = in[width * i + width - 1 - k];
  }
}

int integer_subtype(std::uint16_t bytes, bool unsigned_8) {
  switch (bytes) {
    case 1: return unsigned_8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8;
    case 2: return SF_FORMAT_PCM_16;
    case 3: return SF_FORMAT_PCM_24;
    case 4: return SF_FORMAT_PCM_32;
    default: return 0;
  }
}

}  // namespace

std::optional<StoredSamples> stored_samples(const WalkedContainer& c, int sf_subtype) {
  // The zero test must come first, as the remainder and the division below need a divisor. A
  // 6-byte block of two channels gives 3-byte samples; a 7-byte one is refused.
  if (c.channels == 0 || c.block_align % c.channels != 0) return std::nullopt;
  StoredSamples l;
  l.data_offset = c.data_offset;
  l.data_bytes = c.data_bytes;
  l.channels = c.channels;
  l.sample_bytes = static_cast<std::uint16_t>(c.block_align / c.channels);
  l.big_endian = c.big_endian;
  using Kind = WalkedContainer::Kind;
  l.unsigned_8 = c.kind == Kind::riff || c.kind == Kind::rf64 || c.kind == Kind::bw64 ||
                 c.kind == Kind::wave64;
  int expected = 0;
  if (c.format_tag == 1) {
    expected = integer_subtype(l.sample_bytes, l.unsigned_8);
  } else if (c.format_tag == 3 && l.sample_bytes == 4) {
    l.type = SampleKind::Type::float32;
    expected = SF_FORMAT_FLOAT;
  } else if (c.format_tag == 3 && l.sample_bytes == 8) {
    l.type = SampleKind::Type::float64;
    expected = SF_FORMAT_DOUBLE;
  }
  // Zero means no match: other format tags and widths such as 0 or 5 bytes end here. So do 24-bit
  // samples in four-byte slots, where SF_FORMAT_PCM_32 is expected but libsndfile names
  // SF_FORMAT_PCM_24.
  if (expected == 0 || expected != sf_subtype) return std::nullopt;
  return l;
}

// unsigned_8 needs no test, since one-byte samples are refused anyway; data offsets and lengths
// may differ.
bool stored_alike(const StoredSamples& a, const StoredSamples& b) {
  return a.channels == b.channels && a.sample_bytes == b.sample_bytes && a.type == b.type &&
         a.big_endian == b.big_endian && a.sample_bytes > 1;
}

void widen_frames(const StoredSamples& layout, const unsigned char* stored, std::uint64_t frames,
                  unsigned char* out) {
  const std::uint64_t samples = frames * layout.channels;
  // Four-byte integers already have their full width, so they share the word copy with floats.
  if (layout.type == SampleKind::Type::integer && layout.sample_bytes < 4) {
    widen_integers(layout, stored, samples, out);
  } else {
    copy_words(stored, samples, layout.sample_bytes, layout.big_endian, out);
  }
}

}  // namespace wavtwin
