// The run reads its files a block at a time into windows that move on with
// the walk, on its own thread or read ahead by a crew. Whatever the block
// size, it must log, count and show exactly what a run holding both chunks
// whole does: the same transcript, the same result, and at every difference
// the same bytes around it for the report.
// A block as large as the file holds the whole chunk at once, the reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/compare_streams.h"
#include "engine/comparison_run.h"
#include "engine/held_bytes.h"
#include "engine/load_pair.h"
#include "log/log_printer.h"
#include "tests/support/recording_window.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

using Rng = std::mt19937_64;

// What the report reads at each difference: the frames just before it and
// just after the point of agreement, as far as each chunk has them.
class AroundDifferences : public RunSink {
 public:
  void difference_explained(const DifferenceExplained& e) override {
    const RunState& at = e.at;
    const RunState& after = e.after;
    for (std::size_t f = 0; f < 2; ++f) keep(at.sides[f], after.sides[f], at.frame_bytes);
  }
  std::vector<Bytes> seen;

 private:
  // The bytes a side holds from the chunk's start, so that what lies
  // before the held part shows as missing, not as zeros.
  void keep(const Side& at, const Side& after, std::int64_t fb) {
    const auto context = static_cast<std::uint64_t>(default_context_frames * fb);
    const std::uint64_t back = std::min(context, at.pos);
    ASSERT_GE(at.pos - back, at.held_from) << "the context before a difference is not held";
    const std::uint64_t ahead = std::min(context, at.chunk_end - after.pos);
    ASSERT_LE(after.pos + ahead, held_end(at)) << "the context after an agreement is not held";
    const unsigned char* held = at.held.data();
    seen.emplace_back(held + (at.pos - back - at.held_from), held + (at.pos - at.held_from));
    seen.emplace_back(held + (after.pos - at.held_from), held + (after.pos + ahead - at.held_from));
  }
};

struct Outcome {
  std::vector<std::string> transcript;
  RunResult result;
  std::vector<Bytes> around;
};

// `cores`: 1 reads on the run's thread alone; more read ahead with a crew.
Outcome run_with_blocks(const std::string& one, const std::string& two, std::uint64_t block,
                        unsigned cores = 1) {
  const std::uint64_t saved = set_read_block_bytes(block);
  RecordingWindow window;
  LogPrinter log(window);
  AroundDifferences around;
  TeeSink both(log, around);
  const RunResult result = run_comparison(one, two, both, nullptr, cores);
  set_read_block_bytes(saved);
  return {window.transcript, result, around.seen};
}

Bytes random_bytes(Rng& rng, std::size_t count) {
  Bytes out(count);
  for (auto& b : out) b = static_cast<unsigned char>(rng());
  return out;
}

// A copy with drops, corrupted stretches and inserted frames at random
// places, one of them (sometimes) a drop near the full reach.
Bytes edited(Rng& rng, Bytes data, std::size_t fb) {
  const int edits = 1 + static_cast<int>(rng() % 12);
  for (int e = 0; e < edits; ++e) {
    const std::size_t frames = data.size() / fb;
    const std::size_t at = rng() % frames * fb;
    const std::size_t length =
        (e == 0 && rng() % 3 == 0 ? 32700 + rng() % 100 : 1 + rng() % 300) * fb;
    if (at + length >= data.size()) continue;
    switch (rng() % 3) {
      case 0: data = corrupt(data, at, at + length); break;
      case 1:
        data.erase(data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        break;
      case 2: {
        const Bytes extra = random_bytes(rng, length);
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
        break;
      }
    }
  }
  return data;
}

WavFixture with_frame_bytes(Bytes samples, std::size_t fb) {
  WavFixture wav;
  wav.channels = static_cast<std::uint16_t>(fb);
  wav.bits_per_sample = 8;
  wav.samples = std::move(samples);
  return wav;
}

TEST(Streaming, EveryBlockSizeGivesTheWholeChunksRun) {
  Rng rng(20261216);
  std::int64_t differences = 0;
  std::int64_t dropped = 0;
  const std::size_t frame_sizes[] = {1, 2, 3, 4, 6, 8};
  for (int round = 0; round < 12; ++round) {
    TempDir dir;
    const std::size_t fb = frame_sizes[static_cast<std::size_t>(round) % std::size(frame_sizes)];
    const std::size_t frames = 20000 + rng() % 50000;
    // Silence of its own length before each copy, ending anywhere in a frame.
    const Bytes base = random_bytes(rng, frames * fb);
    const Bytes one = cat({Bytes(rng() % 5000, 0), base});
    const Bytes two = cat({Bytes(rng() % 5000, 0), edited(rng, base, fb)});
    const std::string name1 = dir.write("one.wav", with_frame_bytes(one, fb));
    const std::string name2 = dir.write("two.wav", with_frame_bytes(two, fb));
    SCOPED_TRACE("round " + std::to_string(round) + ", frame_bytes " + std::to_string(fb));

    const Outcome whole = run_with_blocks(name1, name2, std::uint64_t{1} << 30);
    ASSERT_TRUE(whole.result.summarised);
    differences += whole.result.differences;
    dropped += whole.result.dropped;
    for (const auto& [block, cores] :
         {std::pair<std::uint64_t, unsigned>{7, 1}, {7, 2}, {7, 8}, {4099, 1}}) {
      SCOPED_TRACE("blocks of " + std::to_string(block) + " on " + std::to_string(cores) +
                   " cores");
      const Outcome streamed = run_with_blocks(name1, name2, block, cores);
      EXPECT_EQ(streamed.transcript, whole.transcript);
      EXPECT_EQ(streamed.result.compared, whole.result.compared);
      EXPECT_EQ(streamed.result.differences, whole.result.differences);
      EXPECT_EQ(streamed.result.dropped, whole.result.dropped);
      EXPECT_EQ(streamed.result.not_compared1, whole.result.not_compared1);
      EXPECT_EQ(streamed.result.not_compared2, whole.result.not_compared2);
      EXPECT_EQ(streamed.around, whole.around);
    }
  }
  // The rounds met many differences, drops among them.
  EXPECT_GT(differences, 12);
  EXPECT_GT(dropped, 0);
}

// Decoded samples as a source gives them: whole frames only, in order. Any
// request that breaks that is counted, so that the window's rounding shows.
struct FakeDecoder : ByteSource {
  FakeDecoder(Bytes b, std::uint64_t fb) : bytes(std::move(b)), frame_bytes(fb) {}
  Bytes bytes;
  std::uint64_t frame_bytes;
  std::uint64_t next = 0;
  int bad_requests = 0;

  Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) override {
    auto& d = *this;
    if (offset != d.next || offset % d.frame_bytes != 0 || count % d.frame_bytes != 0 ||
        count == 0) {
      ++d.bad_requests;
    }
    const std::uint64_t n = std::min<std::uint64_t>(
        count, d.bytes.size() - std::min<std::uint64_t>(offset, d.bytes.size()));
    std::copy_n(d.bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into);
    d.next = offset + n;
    return n;
  }
  std::uint64_t unit() const override { return frame_bytes; }
};

Outcome run_over_sources(FakeDecoder& one, FakeDecoder& two, bool known_length,
                         std::uint64_t block) {
  const std::uint64_t saved = set_read_block_bytes(block);
  RecordingWindow window;
  LogPrinter log(window);
  AroundDifferences around;
  TeeSink both(log, around);
  const RunSettings settings{static_cast<std::int64_t>(one.frame_bytes)};
  const std::array<FakeDecoder*, 2> decoders{&one, &two};
  LoadedPair loaded;
  const OpenHeld open = [&](int which, HeldBytes& held) {
    FakeDecoder& d = *decoders[static_cast<std::size_t>(which - 1)];
    return known_length ? hold_first_block(held, d, d.bytes.size(), settings) : hold_whole(held, d);
  };
  RunResult result{};
  if (load_pair(open, {"one", "two"}, settings.frame_bytes, both, loaded)) {
    result = compare_streams(loaded, settings, {"one", "two"}, both, nullptr);
  }
  set_read_block_bytes(saved);
  return {window.transcript, result, around.seen};
}

// A stream of decoded frames runs as the same bytes in a file do, whatever
// the block size and whether its length is known at the start; the source
// is only ever asked for whole frames, in order.
TEST(Streaming, ASourceOfDecodedFramesRunsAsTheSameBytesInAFile) {
  Rng rng(20261217);
  for (const std::size_t fb : {std::size_t{4}, std::size_t{8}, std::size_t{24}}) {
    TempDir dir;
    const Bytes base = random_bytes(rng, (30000 + rng() % 20000) * fb);
    // Silence that ends inside a frame; whole frames in all, as a decoder
    // gives them.
    Bytes one = cat({Bytes(fb * 3 + 1, 0), base});
    one.resize(one.size() / fb * fb);
    const Bytes two = cat({Bytes(fb * 40, 0), edited(rng, base, fb)});
    const Outcome files =
        run_with_blocks(dir.write("one.wav", with_frame_bytes(one, fb)),
                        dir.write("two.wav", with_frame_bytes(two, fb)), std::uint64_t{1} << 30);
    ASSERT_TRUE(files.result.summarised);
    for (const bool known_length : {true, false}) {
      for (const std::uint64_t block : {std::uint64_t{7}, std::uint64_t{4099}}) {
        SCOPED_TRACE("frame_bytes " + std::to_string(fb) + ", blocks of " + std::to_string(block) +
                     (known_length ? ", length known" : ", held whole"));
        FakeDecoder d1{one, fb};
        FakeDecoder d2{two, fb};
        const Outcome decoded = run_over_sources(d1, d2, known_length, block);
        EXPECT_EQ(decoded.transcript, files.transcript);
        EXPECT_EQ(decoded.result.compared, files.result.compared);
        EXPECT_EQ(decoded.result.differences, files.result.differences);
        EXPECT_EQ(decoded.result.dropped, files.result.dropped);
        EXPECT_EQ(decoded.result.not_compared2, files.result.not_compared2);
        EXPECT_EQ(decoded.around, files.around);
        EXPECT_EQ(d1.bad_requests + d2.bad_requests, 0);
      }
    }
  }
}

// A source that fails part-way ends the run with the load box for its file,
// with the source's own words in it.
TEST(Streaming, ASourceThatFailsEndsTheRunWithItsReason) {
  struct Failing : ByteSource {
    explicit Failing(const Bytes& b) : bytes(b) {}
    Result<std::uint64_t> read(std::uint64_t offset, unsigned char* into,
                               std::uint64_t count) override {
      if (offset >= 4096) return Failure{"the decoder lost its way"};
      const std::uint64_t n = std::min<std::uint64_t>(count, 4096 - offset);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, into);
      return n;
    }
    std::uint64_t unit() const override { return 4; }
    const Bytes& bytes;
  };
  Bytes data = noise(100000, 4);
  FakeDecoder good{data, 4};
  const std::uint64_t saved = set_read_block_bytes(1024);
  RecordingWindow window;
  LogPrinter log(window);
  Failing failing(data);
  const std::array<ByteSource*, 2> sources{&good, &failing};
  const RunSettings settings{4};
  LoadedPair loaded;
  const OpenHeld open = [&](int which, HeldBytes& held) {
    return hold_first_block(held, *sources[static_cast<std::size_t>(which - 1)], data.size(),
                            settings);
  };
  ASSERT_TRUE(load_pair(open, {"one.flac", "two.flac"}, 4, log, loaded));
  const RunResult result =
      compare_streams(loaded, settings, {"one.flac", "two.flac"}, log, nullptr);
  set_read_block_bytes(saved);
  EXPECT_FALSE(result.summarised);
  ASSERT_FALSE(window.boxes.empty());
  EXPECT_EQ(window.boxes.back().text,
            "two.flac を読みこめませんでした（the decoder lost its way）");
}

}  // namespace
