#include "decode/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wavtwin {
namespace {

// A decoded stream held in memory: every read gives up to `count` bytes,
// whole frames only, and an offset at `fail_at` or past it fails with its
// own words (or ends early).
struct DecodedInMemory : ByteSource {
  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override;
  std::uint64_t unit() const override { return frame_bytes; }

  std::vector<unsigned char> bytes;
  std::uint64_t frame_bytes = 4;
  std::optional<std::uint64_t> fail_at;
  std::int64_t result_there = -1;  // -1: a failure; 0: the stream ends there
  // Counted from the reading thread; read by the test once it is joined,
  // or through the atomics.
  std::atomic<int> reads{0};
  std::atomic<std::uint64_t> furthest{0};
  bool in_order = true;
  std::uint64_t expected = 0;
};

Result<std::uint64_t> DecodedInMemory::read(std::uint64_t offset, unsigned char* into,
                                            std::uint64_t count) {
  DecodedInMemory& stream = *this;
  ++stream.reads;
  if (offset != stream.expected) stream.in_order = false;
  std::uint64_t end = stream.bytes.size();
  if (stream.fail_at) {
    if (offset >= *stream.fail_at) {
      const std::string why =
          "frame " + std::to_string(offset / stream.frame_bytes) + " cannot be decoded";
      if (stream.result_there == 0) return std::uint64_t{0};
      return Failure{why};
    }
    end = std::min(end, *stream.fail_at);
  }
  std::uint64_t n = std::min(count, end - std::min(end, offset));
  n -= n % stream.frame_bytes;
  if (n > 0) std::copy_n(stream.bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into);
  stream.expected = offset + n;
  stream.furthest = std::max<std::uint64_t>(stream.furthest, offset + n);
  return n;
}

// A read as a number: the bytes given, 0 at the end, -1 for a failure,
// whose words go to `why`.
std::int64_t read_counted(ByteSource& source, std::uint64_t offset, unsigned char* into,
                          std::uint64_t count, std::string* why = nullptr) {
  const Result<std::uint64_t> n = source.read(offset, into, count);
  if (!n) {
    if (why != nullptr) *why = n.why();
    return -1;
  }
  return static_cast<std::int64_t>(*n);
}

std::vector<unsigned char> counting_bytes(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
  return bytes;
}

// Reads the whole stream through `source` in pieces of `piece` bytes, as a
// window does: the bytes before the first read that gives 0 or -1, and
// that read's result.
std::vector<unsigned char> read_all(ByteSource& source, std::uint64_t piece, std::int64_t& last,
                                    std::string& why) {
  std::vector<unsigned char> got;
  std::vector<unsigned char> into(piece);
  for (;;) {
    last = read_counted(source, got.size(), into.data(), piece, &why);
    if (last <= 0) return got;
    EXPECT_EQ(last % static_cast<std::int64_t>(source.unit()), 0);
    got.insert(got.end(), into.begin(), into.begin() + last);
  }
}

struct Sizes {
  std::uint64_t frame_bytes;
  std::uint64_t stream_bytes;
  std::uint64_t block_bytes;  // the read-ahead's
  std::size_t blocks;
  std::uint64_t piece;  // the reader's
};

class ReadAheadSizes : public testing::TestWithParam<Sizes> {};

TEST_P(ReadAheadSizes, GivesTheSourcesBytesInOrderAndHoldsOnlyItsBlocks) {
  const Sizes sizes = GetParam();
  DecodedInMemory stream;
  stream.frame_bytes = sizes.frame_bytes;
  stream.bytes = counting_bytes(sizes.stream_bytes);
  std::int64_t last = -2;
  std::vector<unsigned char> got;
  {
    ReadAhead ahead(stream, sizes.block_bytes, sizes.blocks);
    ByteSource& source = ahead;
    EXPECT_EQ(source.unit(), sizes.frame_bytes);
    std::vector<unsigned char> into(sizes.piece);
    for (;;) {
      last = read_counted(source, got.size(), into.data(), sizes.piece);
      if (last <= 0) break;
      got.insert(got.end(), into.begin(), into.begin() + last);
      // The thread decodes no further than its blocks (and the one it is
      // filling) past what was handed out.
      const std::uint64_t block =
          std::max(sizes.block_bytes / sizes.frame_bytes, std::uint64_t{1}) * sizes.frame_bytes;
      EXPECT_LE(stream.furthest.load(), got.size() + (sizes.blocks + 1) * block);
    }
  }
  EXPECT_EQ(last, 0);
  EXPECT_EQ(got, stream.bytes);
  EXPECT_TRUE(stream.in_order);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ReadAheadSizes,
    testing::Values(Sizes{4, 4000, 12, 4, 8},      // pieces smaller than a block
                    Sizes{4, 4000, 12, 2, 100},    // pieces spanning several blocks
                    Sizes{8, 8 * 333, 20, 3, 24},  // a block not of whole frames
                    Sizes{6, 6 * 1001, 1, 1, 6},   // a block smaller than a frame, one held
                    Sizes{4, 0, 12, 4, 8},         // nothing at all
                    Sizes{4, 1 << 20, 4096, 4, 1000}),
    [](const testing::TestParamInfo<Sizes>& param) {
      const Sizes& p = param.param;
      return "Frame" + std::to_string(p.frame_bytes) + "Stream" + std::to_string(p.stream_bytes) +
             "Block" + std::to_string(p.block_bytes) + "x" + std::to_string(p.blocks) + "Piece" +
             std::to_string(p.piece);
    });

struct Ending {
  const char* name;
  std::uint64_t at;
  std::int64_t result;
};

class ReadAheadEnding : public testing::TestWithParam<Ending> {};

TEST_P(ReadAheadEnding, PassesOnTheSourcesResultAndItsWords) {
  const Ending ending = GetParam();
  DecodedInMemory stream;
  stream.bytes = counting_bytes(4000);
  stream.fail_at = ending.at;
  stream.result_there = ending.result;
  ReadAhead ahead(stream, 12, 3);
  std::int64_t last = -2;
  std::string why;
  const std::vector<unsigned char> got = read_all(ahead, 20, last, why);
  EXPECT_EQ(last, ending.result);
  EXPECT_EQ(got, std::vector<unsigned char>(
                     stream.bytes.begin(),
                     stream.bytes.begin() + static_cast<std::ptrdiff_t>(ending.at)));
  // An end has no words; a failure carries the source's.
  EXPECT_EQ(why, ending.result < 0 ? "frame " + std::to_string(ending.at / 4) + " cannot be decoded"
                                   : "");
  // Asked again, the same answer.
  unsigned char into[20];
  std::string again;
  EXPECT_EQ(read_counted(ahead, got.size(), into, sizeof into, &again), ending.result);
  EXPECT_EQ(again, why);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReadAheadEnding,
    testing::Values(Ending{"FailsAtOnce", 0, -1}, Ending{"FailsMidBlock", 404, -1},
                    Ending{"FailsAtABlockEdge", 240, -1}, Ending{"EndsEarly", 1000, 0}),
    [](const testing::TestParamInfo<Ending>& param) { return std::string(param.param.name); });

TEST(ReadAhead, ReadsAtAnotherOffsetThenGoesOnFromThere) {
  DecodedInMemory stream;
  stream.bytes = counting_bytes(4000);
  ReadAhead ahead(stream, 16, 4);
  ByteSource& source = ahead;
  const auto expect_at = [&](std::uint64_t offset, std::uint64_t count) {
    std::vector<unsigned char> into(count);
    const std::int64_t n = read_counted(source, offset, into.data(), count);
    ASSERT_GT(n, 0) << "at " << offset;
    into.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(into, std::vector<unsigned char>(
                        stream.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                        stream.bytes.begin() + static_cast<std::ptrdiff_t>(offset) + n))
        << "at " << offset;
  };
  expect_at(0, 40);
  expect_at(40, 40);
  expect_at(8, 24);     // back, into bytes already handed out
  expect_at(32, 12);    // on from there
  expect_at(3000, 64);  // far ahead
  expect_at(3064, 64);
  std::int64_t last = -2;
  std::vector<unsigned char> rest;
  std::vector<unsigned char> into(28);
  for (std::uint64_t at = 3128;;) {
    last = read_counted(source, at, into.data(), into.size());
    if (last <= 0) break;
    rest.insert(rest.end(), into.begin(), into.begin() + last);
    at += static_cast<std::uint64_t>(last);
  }
  EXPECT_EQ(last, 0);
  EXPECT_EQ(rest, std::vector<unsigned char>(stream.bytes.begin() + 3128, stream.bytes.end()));
  // Past the end, and back again after it.
  EXPECT_EQ(read_counted(source, 8000, into.data(), into.size()), 0);
  expect_at(0, 28);
}

TEST(ReadAhead, StopsWhereverItIsWhenDestroyed) {
  DecodedInMemory stream;
  stream.bytes = counting_bytes(1 << 20);
  {
    // Before anything is read.
    ReadAhead ahead(stream, 64, 4);
  }
  for (const int pieces : {1, 5}) {
    stream.reads = 0;
    stream.expected = 0;
    ReadAhead ahead(stream, 64, 4);
    unsigned char into[48];
    std::uint64_t at = 0;
    for (int i = 0; i < pieces; ++i) {
      const std::int64_t n = read_counted(ahead, at, into, sizeof into);
      ASSERT_GT(n, 0);
      at += static_cast<std::uint64_t>(n);
    }
    // Once the thread has filled the ring it waits for half of it to be
    // handed out, so it holds three blocks at least from the one being
    // handed out; it is destroyed waiting for room, or decoding the next.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stream.furthest.load() < at / 64 * 64 + 3 * 64) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the thread did not fill the ring";
      std::this_thread::yield();
    }
  }
  EXPECT_LT(stream.furthest.load(), stream.bytes.size());
}

// With no thread to be had, every read in order fails and says why, and
// the source is never read behind the run's back.
TEST(ReadAhead, AThreadThatCannotStartFailsTheReads) {
  DecodedInMemory stream;
  stream.bytes = counting_bytes(400);
  fail_thread_starts_after(0);
  ReadAhead ahead(stream, 16, 4);
  fail_thread_starts_after(std::nullopt);
  unsigned char into[48];
  for (int i = 0; i < 2; ++i) {
    std::string why;
    EXPECT_EQ(read_counted(ahead, 0, into, sizeof into, &why), -1);
    EXPECT_NE(why.find("a thread could not be started"), std::string::npos) << why;
  }
  EXPECT_EQ(stream.reads.load(), 0);
}

}  // namespace
}  // namespace wavtwin
