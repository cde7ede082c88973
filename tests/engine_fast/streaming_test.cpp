// The run reads its files a block at a time into windows that move on with
// the walk. Whatever the block size, it must log, count and show exactly what
// a run holding both chunks whole does: the same transcript, the same
// result, and at every difference the same bytes around it for the report.
// A block as large as the file holds the whole chunk at once, the reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/comparison_run.h"
#include "engine/stream_window.h"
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
    keep(at.buf1, at.pos1, after.pos1, at.end1, at.frame_bytes);
    keep(at.buf2, at.pos2, after.pos2, at.end2, at.frame_bytes);
  }
  std::vector<Bytes> seen;

 private:
  void keep(const unsigned char* buf, const unsigned char* at, const unsigned char* after,
            const unsigned char* end, std::int64_t fb) {
    const std::int64_t back = std::min<std::int64_t>(history_frames * fb, at - buf);
    const std::int64_t ahead = std::min<std::int64_t>(history_frames * fb, end - after);
    seen.emplace_back(at - back, at);
    seen.emplace_back(after, after + ahead);
  }
};

struct Outcome {
  std::vector<std::string> transcript;
  RunResult result;
  std::vector<Bytes> around;
};

Outcome run_with_blocks(const std::string& one, const std::string& two, std::uint64_t block) {
  const std::uint64_t saved = set_read_block_bytes(block);
  RecordingWindow window;
  LogPrinter log(window);
  AroundDifferences around;
  TeeSink both(log, around);
  const RunResult result = run_comparison(one, two, both);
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
    for (const std::uint64_t block : {std::uint64_t{7}, std::uint64_t{4099}}) {
      SCOPED_TRACE("blocks of " + std::to_string(block));
      const Outcome streamed = run_with_blocks(name1, name2, block);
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

}  // namespace
