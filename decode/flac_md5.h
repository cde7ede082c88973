// The MD5 of a file's samples, taken as the run reads them: a FLAC's
// STREAMINFO stores one over its samples in FLAC's own layout
// (interleaved, signed, little-endian, each sample in the whole bytes its
// bit depth needs), and the decoded frames come in the comparison's layout
// (32-bit, the sample in the top bits), so each block is turned into
// FLAC's layout before it is hashed. Only bytes that continue the hashed
// stretch are taken: a block read again, or one after a gap, adds nothing,
// and the rest is read for the hash after the run.
#pragma once

#include <cstdint>

#include "platform/md5.h"

namespace wavtwin {

struct FlacMd5 {
  Md5Digest stored{};
  int bits = 16;             // the samples' bit depth, 1 to 32
  std::uint64_t hashed = 0;  // decoded bytes hashed, from the first on
  Md5Context context;
};

FlacMd5 flac_md5_start(const Md5Digest& stored, int bits);

// Decoded bytes read at `offset` (32-bit samples, whole ones).
void flac_md5_take(FlacMd5& md5, std::uint64_t offset, const unsigned char* bytes,
                   std::uint64_t count);

// The same in two steps, so that the samples can be put into FLAC's layout
// on another thread than the one that hashes them: `count` decoded bytes
// (whole samples) written to `out` in that layout, which needs room for
// `flac_layout_bytes(md5, count)` and 16 bytes more; then what was written,
// the decoded bytes at `offset` and `count` of them, taken where they
// continue the hashed stretch exactly.
std::uint64_t flac_layout_bytes(const FlacMd5& md5, std::uint64_t count);
void to_flac_layout(const FlacMd5& md5, const unsigned char* bytes, std::uint64_t count,
                    unsigned char* out);
void flac_md5_take_laid_out(FlacMd5& md5, std::uint64_t offset, std::uint64_t count,
                            const unsigned char* laid_out);

Md5Digest flac_md5_digest(FlacMd5& md5);

}  // namespace wavtwin
