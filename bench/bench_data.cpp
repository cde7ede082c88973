/*
 * Builds repeatable byte streams from a seeded generator and pairs them up with a known
 * difference. The pair builders take their length from the search's own reach, and state() turns a
 * pair into the starting point of a search or walk.
 */
#include "bench/bench_data.h"

#include "engine/resync_search.h"

using namespace wavtwin;

Bytes noise(std::int64_t frames, std::int64_t frame_bytes, std::uint64_t seed) {
  Bytes out(static_cast<std::size_t>(frames * frame_bytes));
  std::uint64_t state = 0x9E3779B97F4A7C15ull * (seed + 1);
  for (auto& byte : out) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The top byte is taken because the low bits of such a generator repeat after very short
    // periods.
    byte = static_cast<unsigned char>(state >> 56);
  }
  return out;
}

RunState StreamPair::state() const {
  RunState s{};
  s.sides = {side_over(one), side_over(two)};
  s.frame_bytes = frame_bytes;
  return s;
}

namespace {

// Enough that the search has its full reach.
constexpr std::int64_t plenty = reach_frames + 2 * match_frames + 1024;

}  // namespace

StreamPair corrupted_then_dropped(std::int64_t corrupted, std::int64_t dropped,
                                  std::int64_t frame_bytes) {
  StreamPair pair{noise(plenty + corrupted + dropped, frame_bytes, 1), {}, frame_bytes};
  pair.two = pair.one;
  for (std::int64_t b = 0; b < corrupted * frame_bytes; ++b)
    pair.two[static_cast<std::size_t>(b)] ^= 0xA5;
  // With 8 corrupted, 100 dropped and 4-byte frames, bytes 32 to 431 go, so frame 8 of file 2 is
  // frame 108 of file 1.
  pair.two.erase(pair.two.begin() + corrupted * frame_bytes,
                 pair.two.begin() + (corrupted + dropped) * frame_bytes);
  return pair;
}

StreamPair never_agreeing(std::int64_t frame_bytes) {
  return {noise(plenty, frame_bytes, 1), noise(plenty, frame_bytes, 2), frame_bytes};
}
