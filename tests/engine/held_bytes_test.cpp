// The held bytes of one chunk, filled as the run fills them: after every
// fill the bytes held lie inside the buffer, are the source's bytes at
// their offsets, reach as far as was asked (or the chunk's end), and keep
// the context and the frame at the position behind it wherever the chunk
// has them.

#include "engine/held_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace wavtwin;

namespace {

// A chunk in memory, given in whole units of `unit` bytes, as a decoder
// gives frames (a unit of 1: as a file gives bytes).
struct MemoryBytes : ByteSource {
  std::vector<unsigned char> bytes;
  std::uint64_t whole = 1;
  int bad_requests = 0;

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override {
    if (offset % whole != 0 || count % whole != 0 || count == 0) ++bad_requests;
    const std::uint64_t n = std::min<std::uint64_t>(
        count, bytes.size() - std::min<std::uint64_t>(offset, bytes.size()));
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into);
    return n;
  }
  std::uint64_t unit() const override { return whole; }
};

struct Case {
  std::int64_t frame_bytes;
  std::uint64_t unit;  // of the source
  std::uint64_t block;
  std::uint64_t frames;
};

class HeldAfterEveryFill : public testing::TestWithParam<Case> {};

TEST_P(HeldAfterEveryFill, LieInTheBufferAndKeepTheContextBehindThePosition) {
  const Case c = GetParam();
  const auto fb = static_cast<std::uint64_t>(c.frame_bytes);
  const std::uint64_t saved = set_read_block_bytes(c.block);
  MemoryBytes source;
  source.whole = c.unit;
  source.bytes.resize(c.frames * fb);
  for (std::size_t i = 0; i < source.bytes.size(); ++i) {
    source.bytes[i] = static_cast<unsigned char>(i * 13 + i / 256);
  }
  const RunSettings settings{c.frame_bytes};
  const std::uint64_t behind = static_cast<std::uint64_t>(default_context_frames + 1) * fb;

  HeldBytes held;
  ASSERT_TRUE(hold_first_block(held, source, source.bytes.size(), settings));
  std::mt19937_64 rng(c.frames + c.block);
  std::uint64_t pos = 0;
  int fills = 0;
  bool slid = false;
  while (pos < held.length) {
    // As the walk asks (a frame), or as the search does (its whole reach).
    const std::uint64_t need = rng() % 3 == 0 ? search_ahead_bytes(settings) : fb;
    ASSERT_TRUE(fill_held(held, pos, need));
    ++fills;
    slid = slid || held.first > 0;
    SCOPED_TRACE("fill " + std::to_string(fills) + " at " + std::to_string(pos));
    ASSERT_LE(held.held, held.memory->capacity());
    ASSERT_LE(held.first, pos);
    ASSERT_LE(held_end(held), held.length);
    EXPECT_GE(held_end(held), std::min(held.length, pos + need));
    EXPECT_LE(held.first, pos - std::min(pos, behind));
    ASSERT_TRUE(std::equal(held_span(held).begin(), held_span(held).end(),
                           source.bytes.begin() + static_cast<std::ptrdiff_t>(held.first)));
    const Side side = side_of(held, pos);
    EXPECT_EQ(at_pos(side), held.memory->data() + (pos - held.first));
    EXPECT_EQ(held_end(side), held_end(held));
    // On by a few frames, or to the end of what is held, as the walk goes.
    const std::uint64_t ahead = held_end(held) - pos;
    const std::uint64_t step = rng() % 8 == 0 ? ahead / fb * fb : (1 + rng() % 50) * fb;
    pos += std::max<std::uint64_t>(std::min(step, ahead / fb * fb), fb);
  }
  EXPECT_EQ(source.bad_requests, 0);
  EXPECT_GT(fills, 5);
  // A chunk longer than the buffer has moved on through it.
  EXPECT_TRUE(slid || held.length <= held.memory->capacity());
  set_read_block_bytes(saved);
}

INSTANTIATE_TEST_SUITE_P(Frames, HeldAfterEveryFill,
                         testing::Values(Case{4, 1, 7, 100000}, Case{4, 4, 7, 100000},
                                         Case{12, 1, 7, 60000}, Case{12, 12, 7, 60000},
                                         Case{4, 1, 4096, 300000}, Case{12, 12, 1000, 150000},
                                         Case{12, 1, 5, 300}),
                         [](const testing::TestParamInfo<Case>& param) {
                           const Case& c = param.param;
                           return "Frame" + std::to_string(c.frame_bytes) + "Unit" +
                                  std::to_string(c.unit) + "Block" + std::to_string(c.block) +
                                  "Frames" + std::to_string(c.frames);
                         });

// A source that ends before the length it was counted at, or fails, fails
// the fill with its words; a source held whole is read to its end.
TEST(HeldBytes, ASourceCutShortOrFailingFailsTheFill) {
  const std::uint64_t saved = set_read_block_bytes(64);
  struct Failing : MemoryBytes {
    Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                               std::uint64_t count) override {
      if (offset >= 640) return Failure{"bad sector"};
      return MemoryBytes::read(offset, into, count);
    }
  };
  Failing failing;
  failing.bytes.assign(4000, 1);
  HeldBytes held;
  ASSERT_TRUE(hold_first_block(held, failing, failing.bytes.size(), RunSettings{4}));
  Status filled = Done{};
  for (std::uint64_t pos = 0; filled && pos < 4000; pos += 64) filled = fill_held(held, pos, 4);
  ASSERT_FALSE(filled);
  EXPECT_EQ(filled.why(), "bad sector");

  MemoryBytes short_source;
  short_source.bytes.assign(1000, 2);
  ASSERT_TRUE(hold_first_block(held, short_source, 2000, RunSettings{4}));
  const Status cut = fill_held(held, 960, 100);
  EXPECT_FALSE(cut);

  MemoryBytes whole;
  whole.bytes.assign(5000, 3);
  ASSERT_TRUE(hold_whole(held, whole));
  EXPECT_EQ(held.length, 5000u);
  EXPECT_TRUE(holds_chunk_end(held));
  ASSERT_TRUE(hold_whole(held, whole, 1234));
  EXPECT_EQ(held.length, 1234u);
  set_read_block_bytes(saved);
}

}  // namespace
