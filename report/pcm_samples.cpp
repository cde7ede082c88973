/*
 * Turns the stored bytes of one sample into a float for drawing. pcm_layout picks the layout from
 * the tag and width, and pcm_value reads by it: big-endian bytes are first reversed, then integers
 * and floats take separate ways. The bytes are put together by shifts, so the host's own byte
 * order does not matter.
 */
#include "report/pcm_samples.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace wavtwin {

std::optional<PcmLayout> pcm_layout(std::uint16_t format_tag, std::int16_t bits_per_sample) {
  if (format_tag == wave_format_ieee_float) {
    if (bits_per_sample == 32) return PcmLayout::float32;
    if (bits_per_sample == 64) return PcmLayout::float64;
    return std::nullopt;
  }
  if (format_tag != wave_format_pcm) return std::nullopt;
  switch (bits_per_sample) {
    case 8: return PcmLayout::unsigned8;
    case 16: return PcmLayout::signed16;
    case 24: return PcmLayout::signed24;
    case 32: return PcmLayout::signed32;
    default: return std::nullopt;
  }
}

int pcm_sample_bytes(PcmLayout layout) {
  switch (layout) {
    case PcmLayout::unsigned8: return 1;
    case PcmLayout::signed16: return 2;
    case PcmLayout::signed24: return 3;
    case PcmLayout::signed32:
    case PcmLayout::float32: return 4;
    case PcmLayout::float64: return 8;
  }
  return 1;
}

namespace {

// Float and Word must be of one size for the bit cast. NaN is sorted out before the clamp, which
// would let it through.
template <typename Float, typename Word>
float float_value(const unsigned char* bytes) {
  Word word = 0;
  for (std::size_t i = 0; i < sizeof(Word); ++i) word |= Word{bytes[i]} << (8 * i);
  const auto value = std::bit_cast<Float>(word);
  if (std::isnan(value)) return 0.0f;
  return static_cast<float>(std::clamp<Float>(value, -1, 1));
}

}  // namespace

std::array<unsigned char, 8> little_endian_sample(const unsigned char* bytes, int count,
                                                  bool big_endian) {
  std::array<unsigned char, 8> out{};
  // Three big-endian bytes 12 34 56 come out as 56 34 12, with zeros after them.
  for (int i = 0; i < count && i < 8; ++i) out[i] = bytes[big_endian ? count - 1 - i : i];
  return out;
}

float pcm_value(const unsigned char* bytes, PcmLayout layout, bool big_endian) {
  // The inner call leaves big_endian at false, so this goes one level deep.
  if (big_endian) {
    const std::array<unsigned char, 8> little =
        little_endian_sample(bytes, pcm_sample_bytes(layout), true);
    return pcm_value(little.data(), layout);
  }
  if (layout == PcmLayout::float32) return float_value<float, std::uint32_t>(bytes);
  if (layout == PcmLayout::float64) return float_value<double, std::uint64_t>(bytes);
  // Assembled in an unsigned 32-bit word, the top byte in the top bits, so
  // that one conversion to signed gives the sign of every width.
  std::uint32_t word = 0;
  const int n = pcm_sample_bytes(layout);
  // A 16-bit sample has n = 2, so its bytes shift by 16 and 24: 00 40 becomes 0x40000000, which is
  // 0.5 after the division.
  for (int i = 0; i < n; ++i) word |= std::uint32_t{bytes[i]} << (8 * (4 - n + i));
  if (layout == PcmLayout::unsigned8) word ^= 0x80000000u;  // 128 is the zero line
  return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(word)) / 2147483648.0);
}

}  // namespace wavtwin
