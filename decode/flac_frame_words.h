// A frame that libFLAC decoded, in the comparison's layout: interleaved
// 32-bit little-endian words, each sample in the top bits, as libsndfile
// gives a FLAC's samples; from there decode/flac_md5 puts them into FLAC's
// own layout for its MD5.
#pragma once

#include <FLAC/format.h>

#include <cstdint>
#include <vector>

namespace wavtwin {

// `samples` samples of each of `channels` channels of `bits` bits (1 to 32)
// into `words`, which is resized to hold them and nothing more.
void frame_words(const FLAC__int32* const channel[], std::uint32_t samples, std::uint32_t channels,
                 int bits, std::vector<unsigned char>& words);

}  // namespace wavtwin
