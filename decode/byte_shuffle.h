// One SSSE3 byte shuffle a step over a run of samples: samples widened, or
// turned round and widened (decode/stored_samples), and the comparison's
// words packed into FLAC's layout for its MD5 (decode/flac_md5). SSSE3 is
// in every x86-64 processor since 2006 and is asked of the processor at run
// time; elsewhere nothing is done here and the callers' plain loops do it
// all.
#pragma once

#include <cstdint>

namespace wavtwin {

struct ByteShuffle {
  signed char order[16];    // for each byte written, the loaded byte it takes (-1: a zero)
  std::uint64_t samples;    // taken each step
  std::uint64_t out_bytes;  // that they make; each step stores 16
};

// `s` over `samples` samples of `width` bytes from `in`: each step loads 16
// bytes (never past the samples) and stores 16 at `out`, which then moves
// on by `out_bytes`. Returns the samples done; the rest are the caller's.
// `out` must have room for 16 - out_bytes bytes past what those make.
std::uint64_t shuffled(const ByteShuffle& s, const unsigned char* in, std::uint64_t samples,
                       std::uint64_t width, unsigned char* out);

}  // namespace wavtwin
