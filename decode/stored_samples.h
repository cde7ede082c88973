// How a container's plain samples lie in its bytes, and their widening to
// the fixed layout of decoded frames (decode/sound_file.h), exactly as
// libsndfile decodes them: so a file of plain samples can be read as bytes,
// as the WAV reader reads its data chunk, rather than through the decoder.
#pragma once

#include <cstdint>
#include <optional>

#include "decode/container_walk.h"
#include "decode/sample_kind.h"

namespace wavtwin {

struct StoredSamples {
  std::uint64_t data_offset = 0;
  std::uint64_t data_bytes = 0;  // whole frames
  std::uint16_t channels = 0;
  std::uint16_t sample_bytes = 0;  // as stored: 1 to 4 for integers, 4 or 8 for floats
  SampleKind::Type type = SampleKind::Type::integer;
  bool big_endian = false;
  bool unsigned_8 = false;  // RIFF's 8-bit samples; AIFF's and CAF's are signed

  std::uint64_t stored_frame_bytes() const { return std::uint64_t{channels} * sample_bytes; }
  // Every integer widens to 32 bits, floats stay as they are.
  std::uint64_t widened_frame_bytes() const {
    return std::uint64_t{channels} * (type == SampleKind::Type::float64 ? 8 : 4);
  }
};

// The walked container's samples as a layout, when they are samples of the
// kind and width libsndfile's subtype `sf_subtype` names and they fill
// their frames; empty otherwise (the decoder then reads them).
std::optional<StoredSamples> stored_samples(const WalkedContainer& c, int sf_subtype);

// Whether two files' samples can be compared as they stand: stored alike,
// in the same byte order, and wider than a byte (an 8-bit sample's silence
// is not a zero byte in every container).
bool stored_alike(const StoredSamples& a, const StoredSamples& b);

// `frames` stored frames widened into `out`, which holds
// frames * widened_frame_bytes().
void widen_frames(const StoredSamples& layout, const unsigned char* stored, std::uint64_t frames,
                  unsigned char* out);

}  // namespace wavtwin
