// What the header reader learns of one opened WAV file. The caller owns the
// record; the reader only fills it.
#pragma once

#include <cstdint>

namespace wavtwin {

struct WaveInfo {
  const char* file_name;     // the caller's text, neither copied nor freed
  std::uint32_t file_size;   // RIFF size field + 8, as declared
  std::uint32_t data_size;   // data chunk size, as declared
  std::uint16_t format_tag;  // 1 for integer PCM; the run itself ignores it
  std::uint32_t bytes_per_sec;
  std::int16_t channels;
  std::uint32_t sample_rate;
  std::int16_t block_align;
  std::int16_t bits_per_sample;
  int plain_fmt;  // 1 when the format chunk is exactly 16 or 18 bytes long
};

}  // namespace wavtwin
