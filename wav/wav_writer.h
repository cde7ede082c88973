// The canonical WAV header: RIFF, a 16-byte format chunk and the data
// chunk's header, 44 bytes in all, as every generator of test and example
// files writes it.
#pragma once

#include <array>
#include <cstdint>

namespace wavtwin {

struct WavFormat {
  std::uint16_t format_tag = 1;  // integer PCM
  std::uint16_t channels = 2;
  std::uint32_t sample_rate = 44100;
  std::uint16_t bits_per_sample = 16;
  std::uint32_t bytes_per_sec = 0;
  std::uint16_t block_align = 0;
};

// Integer PCM with the two derived fields as a real writer sets them.
WavFormat pcm_format(std::uint16_t channels, std::uint32_t sample_rate,
                     std::uint16_t bits_per_sample);

inline constexpr std::size_t format_fields_bytes = 16;
inline constexpr std::size_t canonical_header_bytes = 44;

// The 16 bytes of a format chunk's body.
void put_format_fields(const WavFormat& format, unsigned char* bytes);

// The header of a file whose data chunk holds `data_bytes` bytes and is
// the last thing in it.
std::array<unsigned char, canonical_header_bytes> canonical_header(const WavFormat& format,
                                                                   std::uint32_t data_bytes);

}  // namespace wavtwin
