// Sample values of the PCM layouts that the HTML report can draw, as
// fractions of full scale. The comparison itself never looks at values; only
// the pictures do.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace wavtwin {

enum class PcmLayout { unsigned8, signed16, signed24, signed32, float32, float64 };

inline constexpr std::uint16_t wave_format_pcm = 1;
inline constexpr std::uint16_t wave_format_ieee_float = 3;

// The layout of integer PCM or IEEE floats with this format tag and width;
// empty for anything else (other tags, widths that are not whole bytes),
// which is better left undrawn than drawn as noise.
std::optional<PcmLayout> pcm_layout(std::uint16_t format_tag, std::int16_t bits_per_sample);

int pcm_sample_bytes(PcmLayout layout);

// The sample at `bytes` (little-endian, or big-endian where samples are
// held as a big-endian file stores them), from -1 (most negative) to just
// under +1; floats beyond full scale are held at it, and a NaN is 0.
float pcm_value(const unsigned char* bytes, PcmLayout layout, bool big_endian = false);

// The `count` bytes (at most 8) of a sample at `bytes` in little-endian
// order.
std::array<unsigned char, 8> little_endian_sample(const unsigned char* bytes, int count,
                                                  bool big_endian);

}  // namespace wavtwin
