/*
 * Builds the 44-byte header of a plain WAV file in memory and leaves writing it to the caller. The
 * derived PCM fields come from pcm_format, and canonical_header places the format fields between
 * the RIFF and data chunk headers.
 */
#include "wav/wav_writer.h"

#include <cstring>

#include "wav/byte_order.h"

namespace wavtwin {

namespace {

// The size fields are unsigned 32-bit; the helpers take their bits as
// signed.
void put_u32(std::uint32_t value, unsigned char* bytes) {
  put_le32(static_cast<std::int32_t>(value), bytes);
}

}  // namespace

WavFormat pcm_format(std::uint16_t channels, std::uint32_t sample_rate,
                     std::uint16_t bits_per_sample) {
  // Multiplied before dividing: 6 channels of 24 bits give 144 / 8 = 18.
  const auto frame_bytes = static_cast<std::uint16_t>(channels * bits_per_sample / 8);
  return {1, channels, sample_rate, bits_per_sample, sample_rate * frame_bytes, frame_bytes};
}

// Fills 16 bytes, which the caller must provide.
void put_format_fields(const WavFormat& format, unsigned char* bytes) {
  put_le16(format.format_tag, bytes);
  put_le16(format.channels, bytes + 2);
  put_u32(format.sample_rate, bytes + 4);
  put_u32(format.bytes_per_sec, bytes + 8);
  put_le16(format.block_align, bytes + 12);
  put_le16(format.bits_per_sample, bytes + 14);
}

std::array<unsigned char, canonical_header_bytes> canonical_header(const WavFormat& format,
                                                                   std::uint32_t data_bytes) {
  std::array<unsigned char, canonical_header_bytes> header{};
  std::memcpy(header.data(), "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, so 40 data bytes give 76.
  put_u32(static_cast<std::uint32_t>(canonical_header_bytes - 8) + data_bytes, header.data() + 4);
  // One copy fills both identifiers, the blank after fmt included.
  std::memcpy(header.data() + 8, "WAVEfmt ", 8);
  put_u32(format_fields_bytes, header.data() + 16);
  put_format_fields(format, header.data() + 20);
  std::memcpy(header.data() + 36, "data", 4);
  put_u32(data_bytes, header.data() + 40);
  return header;
}

}  // namespace wavtwin
