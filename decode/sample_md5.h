// The MD5 of a file's samples, taken as the run reads them: a FLAC's
// STREAMINFO stores one over its samples in FLAC's own layout
// (interleaved, signed, little-endian, each sample in the whole bytes its
// bit depth needs), and the decoded frames come in the comparison's layout
// (32-bit, the sample in the top bits), so each block is turned into
// FLAC's layout before it is hashed. Only bytes that continue the hashed
// stretch are taken: a block read again, or one after a gap, adds nothing,
// and the rest is read for the hash after the run.
#pragma once

#include <nettle/md5.h>

#include <array>
#include <cstdint>

namespace wavtwin {

using Md5Digest = std::array<std::uint8_t, 16>;

struct SampleMd5 {
  Md5Digest stored{};
  int bits = 16;             // the samples' bit depth, 1 to 32
  std::uint64_t hashed = 0;  // decoded bytes hashed, from the first on
  md5_ctx context{};
};

SampleMd5 sample_md5_start(const Md5Digest& stored, int bits);

// Decoded bytes read at `offset` (32-bit samples, whole ones).
void sample_md5_take(SampleMd5& md5, std::uint64_t offset, const unsigned char* bytes,
                     std::uint64_t count);

Md5Digest sample_md5_digest(SampleMd5& md5);

// The MD5 of plain bytes, for a WAV's data chunk.
struct ByteMd5 {
  md5_ctx context{};
};
ByteMd5 byte_md5_start();
void byte_md5_take(ByteMd5& md5, const unsigned char* bytes, std::uint64_t count);
Md5Digest byte_md5_digest(ByteMd5& md5);

}  // namespace wavtwin
