#include "decode/flac_md5.h"

#include <algorithm>

#include "decode/byte_shuffle.h"

namespace wavtwin {

namespace {

// The top two or three bytes of each of four 32-bit words, packed.
constexpr ByteShuffle top16_packed{
    {2, 3, 6, 7, 10, 11, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1}, 4, 8};
constexpr ByteShuffle top24_packed{
    {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, -1, -1, -1, -1}, 4, 12};

// Samples of a 32-bit little-endian word turned into `width` bytes of the
// value in `bits`: for whole bytes, the top `width` bytes of each word; else
// the value shifted down and written out.
std::size_t to_flac_layout(const unsigned char* words, std::size_t samples, int bits,
                           unsigned char* out) {
  const auto width = static_cast<std::size_t>((bits + 7) / 8);
  // The common depths spelled out, so that the compiler sees fixed strides,
  // after one byte shuffle a step where the processor has one.
  if (bits == 16) {
    for (std::size_t i = shuffled(top16_packed, words, samples, 4, out); i < samples; ++i) {
      out[2 * i] = words[4 * i + 2];
      out[2 * i + 1] = words[4 * i + 3];
    }
    return samples * 2;
  }
  if (bits == 24) {
    for (std::size_t i = shuffled(top24_packed, words, samples, 4, out); i < samples; ++i) {
      out[3 * i] = words[4 * i + 1];
      out[3 * i + 1] = words[4 * i + 2];
      out[3 * i + 2] = words[4 * i + 3];
    }
    return samples * 3;
  }
  if (bits % 8 == 0) {
    const std::size_t skip = 4 - width;
    for (std::size_t i = 0; i < samples; ++i) {
      for (std::size_t k = 0; k < width; ++k) out[i * width + k] = words[i * 4 + skip + k];
    }
    return samples * width;
  }
  for (std::size_t i = 0; i < samples; ++i) {
    const std::uint32_t word = std::uint32_t{words[i * 4]} | std::uint32_t{words[i * 4 + 1]} << 8 |
                               std::uint32_t{words[i * 4 + 2]} << 16 |
                               std::uint32_t{words[i * 4 + 3]} << 24;
    const std::int32_t value = static_cast<std::int32_t>(word) >> (32 - bits);
    const auto bytes = static_cast<std::uint32_t>(value);
    for (std::size_t k = 0; k < width; ++k) {
      out[i * width + k] = static_cast<unsigned char>(bytes >> (8 * k));
    }
  }
  return samples * width;
}

}  // namespace

FlacMd5 flac_md5_start(const Md5Digest& stored, int bits) {
  FlacMd5 md5;
  md5.stored = stored;
  md5.bits = std::clamp(bits, 1, 32);
  md5.context = md5_start();
  return md5;
}

void flac_md5_take(FlacMd5& md5, std::uint64_t offset, const unsigned char* bytes,
                   std::uint64_t count) {
  if (offset > md5.hashed || offset + count <= md5.hashed) return;
  const std::uint64_t skip = md5.hashed - offset;
  const unsigned char* words = bytes + skip;
  std::uint64_t samples = (count - skip) / 4;
  md5.hashed += samples * 4;
  // Room past the packed samples for the shuffle's last 16-byte store.
  unsigned char piece[4096 * 4 + 16];
  while (samples > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(samples, 4096));
    const std::size_t out = to_flac_layout(words, n, md5.bits, piece);
    md5_take(md5.context, piece, out);
    words += n * 4;
    samples -= n;
  }
}

std::uint64_t flac_layout_bytes(const FlacMd5& md5, std::uint64_t count) {
  return count / 4 * static_cast<std::uint64_t>((md5.bits + 7) / 8);
}

void to_flac_layout(const FlacMd5& md5, const unsigned char* bytes, std::uint64_t count,
                    unsigned char* out) {
  to_flac_layout(bytes, static_cast<std::size_t>(count / 4), md5.bits, out);
}

void flac_md5_take_laid_out(FlacMd5& md5, std::uint64_t offset, std::uint64_t count,
                            const unsigned char* laid_out) {
  if (offset != md5.hashed) return;
  md5.hashed += count / 4 * 4;
  md5_take(md5.context, laid_out, static_cast<std::size_t>(flac_layout_bytes(md5, count)));
}

Md5Digest flac_md5_digest(FlacMd5& md5) { return md5_digest(md5.context); }

}  // namespace wavtwin
