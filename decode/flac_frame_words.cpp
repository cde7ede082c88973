/*
 * Moves each decoded sample to the top of a 32-bit word and writes the words interleaved, low byte
 * first whatever the machine's byte order.
 */
#include "decode/flac_frame_words.h"

#include <algorithm>

namespace wavtwin {

void frame_words(const FLAC__int32* const channel[], std::uint32_t samples, std::uint32_t channels,
                 int bits, std::vector<unsigned char>& words) {
  const int shift = 32 - std::clamp(bits, 1, 32);
  words.resize(std::size_t{samples} * channels * 4);
  unsigned char* out = words.data();
  for (std::uint32_t i = 0; i < samples; ++i) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      // Shifted as unsigned, so only copies of the sign fall off: a 16-bit -2 becomes 0xFFFE0000,
      // written 00 00 FE FF.
      const std::uint32_t word = static_cast<std::uint32_t>(channel[c][i]) << shift;
      out[0] = static_cast<unsigned char>(word);
      out[1] = static_cast<unsigned char>(word >> 8);
      out[2] = static_cast<unsigned char>(word >> 16);
      out[3] = static_cast<unsigned char>(word >> 24);
      out += 4;
    }
  }
}

}  // namespace wavtwin
