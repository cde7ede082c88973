// A crew's reads are taken in the order they were queued, each with its
// source's result; no more are queued than it has room for; a crew let go
// with reads still queued is done with the memory they were to fill once it
// is gone; and a crew whose readers cannot start says so at every take.

#include "engine/read_crew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace wavtwin;

namespace {

// Bytes whose value is their offset, failing from `bad_from` on.
struct CountingBytes : ByteSource {
  std::uint64_t length = 1 << 20;
  std::uint64_t bad_from = UINT64_MAX;

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override {
    if (offset + count > bad_from) return Failure{"bad sector"};
    const std::uint64_t n = offset < length ? std::min(count, length - offset) : 0;
    for (std::uint64_t i = 0; i < n; ++i) into[i] = static_cast<unsigned char>(offset + i);
    return n;
  }
};

class CrewOf : public testing::TestWithParam<unsigned> {};

TEST_P(CrewOf, GivesEachReadInTheOrderQueuedWithItsResult) {
  CountingBytes source;
  source.length = 5000;
  source.bad_from = 3000;
  ReadCrew crew(source, GetParam(), 4);
  std::vector<unsigned char> memory(6000, 0xEE);
  // Two reads in order, one that fails, and one at an earlier offset.
  EXPECT_TRUE(crew.queue(0, memory.data(), 1000));
  EXPECT_TRUE(crew.queue(1000, memory.data() + 1000, 1000));
  EXPECT_TRUE(crew.queue(2500, memory.data() + 2500, 1000));
  EXPECT_TRUE(crew.queue(200, memory.data() + 4000, 2000));
  EXPECT_EQ(crew.queued(), 4u);
  EXPECT_FALSE(crew.queue(0, memory.data(), 1));  // no room for a fifth

  const Result<std::uint64_t> first = crew.take();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, 1000u);
  EXPECT_TRUE(crew.queue(2990, memory.data() + 2000, 10));  // room again, taken last
  EXPECT_EQ(crew.queued(), 4u);
  const Result<std::uint64_t> second = crew.take();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, 1000u);
  for (std::uint64_t i = 0; i < 2000; ++i) {
    ASSERT_EQ(memory[i], static_cast<unsigned char>(i)) << i;
  }
  const Result<std::uint64_t> failed = crew.take();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.why(), "bad sector");
  const Result<std::uint64_t> read_back = crew.take();
  ASSERT_TRUE(read_back);  // an earlier offset is read as asked
  EXPECT_EQ(memory[4000], static_cast<unsigned char>(200));
  EXPECT_EQ(memory[5999], static_cast<unsigned char>(2199));
  ASSERT_TRUE(crew.take());
  EXPECT_EQ(memory[2000], static_cast<unsigned char>(2990));
  EXPECT_EQ(crew.queued(), 0u);

  // A read that reaches past the end of the source is cut short: a failure
  // without words, since the chunk was counted.
  CountingBytes short_source;
  short_source.length = 1500;
  ReadCrew short_crew(short_source, GetParam(), 1);
  short_crew.queue(1000, memory.data(), 1000);
  const Result<std::uint64_t> cut = short_crew.take();
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.why(), "");
}

TEST_P(CrewOf, LetGoWithReadsQueuedLeavesTheirMemoryAlone) {
  CountingBytes source;
  auto memory = std::make_unique<unsigned char[]>(source.length);
  {
    ReadCrew crew(source, GetParam(), source.length / 4096);
    for (std::uint64_t at = 0; at < source.length; at += 4096) {
      crew.queue(at, memory.get() + at, 4096);
    }
    ASSERT_TRUE(crew.take());
  }
  // A reader still writing into it shows under AddressSanitizer as a use
  // after free.
  memory.reset();
}

INSTANTIATE_TEST_SUITE_P(Readers, CrewOf, testing::Values(1u, 3u));

TEST(ReadCrew, ReadersThatCannotStartFailEveryTake) {
  for (const unsigned started : {0u, 2u}) {
    fail_thread_starts_after(started);
    CountingBytes source;
    std::vector<unsigned char> memory(100);
    ReadCrew crew(source, 3, 4);
    fail_thread_starts_after(std::nullopt);
    ASSERT_FALSE(crew.started());
    EXPECT_FALSE(crew.queue(0, memory.data(), 100));
    const Result<std::uint64_t> taken = crew.take();
    ASSERT_FALSE(taken);
    EXPECT_NE(taken.why().find("a thread could not be started"), std::string::npos);
  }
}

}  // namespace
