// Rules out offsets of the one-dimensional search a vector at a time: for
// frames of four or eight bytes, one 16-byte load of each stream holds the
// first bytes of several consecutive candidates, and one comparison of each
// kind tests them all. An offset whose first bytes fail all three tests (file
// 1's first frame ahead in file 2, file 2's first frame ahead in file 1, the
// two streams equal there) cannot start an agreement.
#pragma once

#include <cstdint>
#include <cstring>

namespace wavtwin {

namespace offset_screen {

template <typename Lane>
using Vector [[gnu::vector_size(16)]] = Lane;

// The first offset at or after `k` of a vector whose offsets are not all
// ruled out, stepping whole vectors of `lanes` offsets while the last offset
// of one stays at or below `last`. Frames are sizeof(Lane) bytes long.
template <typename Lane>
std::int64_t next_candidate_vector(const unsigned char* pos1, const unsigned char* pos2,
                                   std::int64_t k, std::int64_t last) {
  constexpr std::int64_t lanes = 16 / sizeof(Lane);
  constexpr std::int64_t fb = sizeof(Lane);
  Lane first1;
  Lane first2;
  std::memcpy(&first1, pos1, sizeof first1);
  std::memcpy(&first2, pos2, sizeof first2);
  for (; k + lanes - 1 <= last; k += lanes) {
    Vector<Lane> ahead1;
    Vector<Lane> ahead2;
    std::memcpy(&ahead1, pos1 + k * fb, sizeof ahead1);
    std::memcpy(&ahead2, pos2 + k * fb, sizeof ahead2);
    const auto hits = (ahead2 == first1) | (ahead1 == first2) | (ahead1 == ahead2);
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    if ((halves[0] | halves[1]) != 0) return k;
  }
  return k;
}

// Offsets that one step of next_candidate() covers for a frame size.
inline std::int64_t offsets_per_step(std::int64_t frame_bytes) {
  return frame_bytes == 4 || frame_bytes == 8 ? 16 / frame_bytes : 1;
}

// The first offset at or after `k` that a screen cannot rule out, or the
// first one past the last whole vector within `last`; `k` itself for other
// frame sizes, which are tried one offset at a time.
inline std::int64_t next_candidate(const unsigned char* pos1, const unsigned char* pos2,
                                   std::int64_t frame_bytes, std::int64_t k, std::int64_t last) {
  if (frame_bytes == 4) return next_candidate_vector<std::uint32_t>(pos1, pos2, k, last);
  if (frame_bytes == 8) return next_candidate_vector<std::uint64_t>(pos1, pos2, k, last);
  return k;
}

}  // namespace offset_screen

}  // namespace wavtwin
