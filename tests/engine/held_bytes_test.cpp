// The held bytes of one chunk, filled as the run fills them: after every
// fill the bytes held lie inside the buffer, are the source's bytes at
// their offsets, reach as far as was asked (or the chunk's end), and keep
// the context and the frame at the position behind it wherever the chunk
// has them; the same when a crew reads the chunk ahead.

#include "engine/held_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace wavtwin;

namespace {

// A chunk in memory, given in whole units of `unit` bytes, as a decoder
// gives frames (a unit of 1: as a file gives bytes). A crew's readers read
// it at once.
struct MemoryBytes : ByteSource {
  std::vector<unsigned char> bytes;
  std::uint64_t whole = 1;
  std::atomic<int> bad_requests = 0;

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
  unsigned readers = 0;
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
  ASSERT_TRUE(hold_first_block(held, source, source.bytes.size(), settings, c.readers));
  EXPECT_EQ(held.crew != nullptr, c.readers > 0);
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
                                         Case{12, 1, 5, 300}, Case{4, 1, 7, 100000, 1},
                                         Case{12, 12, 7, 60000, 3}, Case{4, 1, 4096, 300000, 2},
                                         Case{12, 12, 1000, 150000, 3}),
                         [](const testing::TestParamInfo<Case>& param) {
                           const Case& c = param.param;
                           return "Frame" + std::to_string(c.frame_bytes) + "Unit" +
                                  std::to_string(c.unit) + "Block" + std::to_string(c.block) +
                                  "Frames" + std::to_string(c.frames) + "Readers" +
                                  std::to_string(c.readers);
                         });

// A source that ends before the length it was counted at, or fails, fails
// the fill with its words, read ahead by a crew or not; a source held whole
// is read to its end.
class HeldFromAFaultySource : public testing::TestWithParam<unsigned> {};

struct Failing : MemoryBytes {
  std::uint64_t bad_from = 0;
  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override {
    if (offset + count > bad_from) return Failure{"bad sector"};
    return MemoryBytes::read(offset, into, count);
  }
};

TEST_P(HeldFromAFaultySource, FailsTheFillThatReachesTheFault) {
  const unsigned readers = GetParam();
  const std::uint64_t saved = set_read_block_bytes(64);
  Failing failing;
  // Larger than the held bytes' room, which a crew reads ahead into.
  failing.bytes.assign(1000000, 1);
  failing.bad_from = 640000;
  HeldBytes held;
  ASSERT_TRUE(hold_first_block(held, failing, failing.bytes.size(), RunSettings{4}, readers));
  EXPECT_EQ(held.crew != nullptr, readers > 0);
  Status filled = Done{};
  std::uint64_t pos = 0;
  for (; filled && pos < failing.bytes.size(); pos += 64) filled = fill_held(held, pos, 4);
  ASSERT_FALSE(filled);
  EXPECT_EQ(filled.why(), "bad sector");
  EXPECT_EQ(pos, 640000u + 64u);  // the first fill that needed the bad bytes

  // Bytes past the fault that a crew may already have read are never
  // needed, so a run that stops before them reads to the end of what it
  // needs as if they were sound.
  ASSERT_TRUE(hold_first_block(held, failing, failing.bytes.size(), RunSettings{4}, readers));
  for (pos = 0; pos + 4 <= 640000; pos += 4) ASSERT_TRUE(fill_held(held, pos, 4)) << pos;

  MemoryBytes short_source;
  short_source.bytes.assign(300000, 2);
  ASSERT_TRUE(hold_first_block(held, short_source, 600000, RunSettings{4}, readers));
  Status cut = Done{};
  for (pos = 0; cut && pos < 600000; pos += 100) cut = fill_held(held, pos, 100);
  EXPECT_FALSE(cut);
  // Within a block of the source's end.
  EXPECT_GE(pos, 300000u - 64u);
  EXPECT_LE(pos, 300000u + 100u);

  MemoryBytes whole;
  whole.bytes.assign(5000, 3);
  ASSERT_TRUE(hold_whole(held, whole));
  EXPECT_EQ(held.length, 5000u);
  EXPECT_TRUE(holds_chunk_end(held));
  ASSERT_TRUE(hold_whole(held, whole, 1234));
  EXPECT_EQ(held.length, 1234u);
  set_read_block_bytes(saved);
}

INSTANTIATE_TEST_SUITE_P(Readers, HeldFromAFaultySource, testing::Values(0u, 1u, 3u));

}  // namespace
