// The block-wise frame walk against a walk that compares one frame at a
// time: the same stop, the same positions, the same count, wherever the
// first difference lies and however the buffers end.

#include "engine/frame_walk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/reference/frame_walk_reference.h"

using namespace wavtwin;

namespace {

using Bytes = std::vector<unsigned char>;

struct Walk {
  bool differs;
  std::ptrdiff_t at1;
  std::ptrdiff_t at2;
  std::int64_t compared;
  bool operator==(const Walk&) const = default;
};

void PrintTo(const Walk& w, std::ostream* out) {
  *out << (w.differs ? "differs" : "ends") << " at " << w.at1 << "/" << w.at2 << " after "
       << w.compared;
}

template <bool (*walk)(RunState&)>
Walk run(const Bytes& one, std::size_t start1, const Bytes& two, std::size_t start2,
         std::int64_t fb) {
  RunState s{};
  s.sides = {side_over(one, start1), side_over(two, start2)};
  s.frame_bytes = fb;
  s.compared = 7;  // the walk adds to what is there
  const bool differs = walk(s);
  return {differs, static_cast<std::ptrdiff_t>(s.sides[0].pos),
          static_cast<std::ptrdiff_t>(s.sides[1].pos), s.compared};
}

TEST(FrameWalk, StopsWhereTheFrameByFrameWalkStops) {
  std::mt19937_64 rng(42);
  for (std::int64_t fb = 1; fb <= 8; ++fb) {
    for (int round = 0; round < 60; ++round) {
      // Lengths around the block size too, with partial frames at the end.
      const std::size_t length =
          round % 3 == 0 ? 4096 * (1 + rng() % 3) + rng() % 24 : 1 + rng() % 20000;
      Bytes common(length + 32);
      for (auto& b : common) b = static_cast<unsigned char>(rng());
      const std::size_t start1 = static_cast<std::size_t>(fb) * (rng() % 4);
      const std::size_t start2 = static_cast<std::size_t>(fb) * (rng() % 4);
      Bytes one(common.begin() + static_cast<std::ptrdiff_t>(32 - start1), common.end());
      Bytes two(common.begin() + static_cast<std::ptrdiff_t>(32 - start2), common.end());
      two.resize(two.size() - rng() % 40);
      // Up to two differing bytes anywhere, also inside the trailing
      // partial frame or past the end of the shorter buffer.
      for (int d = static_cast<int>(rng() % 3); d > 0; --d) {
        const std::size_t at = rng() % two.size();
        two[at] ^= static_cast<unsigned char>(1 + rng() % 255);
      }
      if (round % 7 == 0) two[two.size() - 1] ^= 1;
      SCOPED_TRACE("frame_bytes " + std::to_string(fb) + ", round " + std::to_string(round));
      EXPECT_EQ((run<walk_to_difference>(one, start1, two, start2, fb)),
                (run<walk_frame_by_frame>(one, start1, two, start2, fb)));
    }
  }
}

// Every place of a single difference within and around one block, for
// frames that do and do not divide the block size.
TEST(FrameWalk, FindsADifferenceAtEveryPlaceNearABlockEdge) {
  for (const std::int64_t fb : {1, 3, 4, 6}) {
    Bytes one(2 * 4096 + 64);
    for (std::size_t k = 0; k < one.size(); ++k) one[k] = static_cast<unsigned char>(k * 7 + 1);
    for (std::size_t at = 4096 - 2 * 8; at < 4096 + 2 * 8; ++at) {
      Bytes two = one;
      two[at] ^= 0x80;
      SCOPED_TRACE("frame_bytes " + std::to_string(fb) + ", byte " + std::to_string(at));
      EXPECT_EQ((run<walk_to_difference>(one, 0, two, 0, fb)),
                (run<walk_frame_by_frame>(one, 0, two, 0, fb)));
    }
  }
}

TEST(FrameWalk, NothingToCompareWhenNoWholeFrameIsLeft) {
  const Bytes one = {1, 2, 3, 4, 5};
  const Bytes two = {1, 2, 3, 4, 9};
  EXPECT_EQ((run<walk_to_difference>(one, 0, two, 0, 6)), (Walk{false, 0, 0, 7}));
  EXPECT_EQ((run<walk_to_difference>(one, 0, two, 0, 4)), (Walk{false, 4, 4, 8}));
  EXPECT_EQ((run<walk_to_difference>(one, 0, two, 0, 5)), (Walk{true, 0, 0, 7}));
}

}  // namespace
