// The events of a run, in order and with their facts, as any printer sees
// them: no text, and nothing for the frames that agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/comparison_run.h"
#include "engine/held_bytes.h"
#include "engine/ordered_work.h"
#include "tests/support/refusal_sink.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

using std::to_string;

// Each event as one line of its fields.
class RecordingSink : public RunSink {
 public:
  void formats_accepted(const FormatsAccepted& e) override {
    add("formats " + format(e.file1) + " / " + format(e.file2));
  }
  void load_started(const LoadStarted& e) override { add("load " + to_string(e.which)); }
  void file_loaded(const FileLoaded& e) override {
    add("loaded " + to_string(e.which) + " " + to_string(e.bytes) + " " + to_string(e.frames));
  }
  void silence_skip_started(const SilenceSkipStarted& /*e*/) override { add("skip"); }
  void silence_skipped(const SilenceSkipped& e) override {
    add("silence " + to_string(e.frames1) + " " + to_string(e.frames2));
  }
  void difference_found(const DifferenceFound& e) override {
    add("differ " + to_string(e.frame1) + " " + to_string(e.frame2));
  }
  void difference_explained(const DifferenceExplained& e) override {
    const Difference& d = e.difference;
    add("found " + to_string(static_cast<int>(d.finding.outcome)) + " c" +
        to_string(d.finding.corrupted) + " d" + to_string(d.finding.dropped) + " agree " +
        to_string(d.agree1) + " " + to_string(d.agree2) + " state " +
        to_string(frame_number(e.at.sides[0], e.at.frame_bytes)) + "->" +
        to_string(frame_number(e.after.sides[0], e.after.frame_bytes)));
  }
  void frames_not_compared(const FramesNotCompared& e) override {
    add("not compared " + to_string(e.which) + " " + to_string(e.frames));
  }
  void summary(const RunSummary& e) override {
    add("summary " + to_string(e.result.compared) + " " + to_string(e.result.differences) + " " +
        to_string(e.result.dropped));
  }
  void refused(const RunRefused& e) override {
    add("refused " + to_string(static_cast<int>(e.kind)) + " " + to_string(e.which) + " " +
        std::string(e.name));
  }

  std::vector<std::string> events;

 private:
  static std::string format(const WaveInfo& w) {
    return to_string(w.format_tag) + " " + to_string(w.channels) + "x" +
           to_string(w.bits_per_sample) + "@" + to_string(w.sample_rate);
  }
  void add(std::string line) { events.push_back(std::move(line)); }
};

TEST(RunEvents, ARunTellsEveryFactOnceInOrder) {
  TempDir dir;
  // 10 silent frames in file 1, then 300 frames; file 2 drops frames 100 to
  // 102 of them and ends 50 frames early.
  const Bytes s = noise(300, 4);
  const Bytes one = cat({Bytes(40, 0), s});
  const Bytes two = cat({slice(s, 0, 400), slice(s, 412, 1000)});
  const std::string a = dir.write("a.wav", WavFixture{.samples = one});
  const std::string b =
      dir.write("b.wav", WavFixture{.format_tag = 0xFFFE, .channels = 2, .samples = two});
  RecordingSink sink;
  const RunResult result = run_comparison(a, b, sink);

  const std::vector<std::string> expected = {
      "formats 1 2x16@44100 / 65534 2x16@44100",
      "load 1",
      "loaded 1 1240 310",
      "load 2",
      "loaded 2 988 247",
      "skip",
      "silence 10 0",
      "differ 110 100",
      "found 2 c0 d3 agree 113 100 state 110->113",
      "not compared 1 50",
      "summary 250 1 3",
  };
  EXPECT_EQ(sink.events, expected);
  EXPECT_TRUE(result.summarised);
  EXPECT_EQ(result.not_compared1, 50);
}

TEST(RunEvents, ARefusedRunTellsOnlyWhyAndForWhichFile) {
  TempDir dir;
  const std::string good = dir.write("a.wav", stereo16(noise(100, 4)));
  const std::string mono = dir.write("m.wav", WavFixture{.channels = 1, .samples = noise(100, 2)});
  const std::string missing = (dir.path() / "missing.wav").string();
  const struct {
    std::string file1, file2, event;
  } cases[] = {
      {missing, good, "refused 0 1 " + missing},
      {good, missing, "refused 0 2 " + missing},
      {good, "", "refused 0 2 "},
      {good, mono, "refused 2 0 "},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    EXPECT_FALSE(run_comparison(c.file1, c.file2, sink).summarised);
    EXPECT_EQ(sink.events, std::vector<std::string>{c.event}) << c.file1 << " " << c.file2;
  }
}

// Equal frames cost no event: a long identical pair tells as much as a
// short one.
TEST(RunEvents, EqualFramesTellNothing) {
  TempDir dir;
  for (const std::size_t frames : {20u, 200000u}) {
    const std::string a = dir.write("a.wav", stereo16(noise(frames, 4)));
    RecordingSink sink;
    run_comparison(a, a, sink);
    EXPECT_EQ(sink.events.size(), 8u) << frames;
  }
}

// A file large enough to be read ahead by a crew of threads, on a machine
// that gives none: the run ends with the load-error box for that file and
// the reason, with no hang.
TEST(RunEvents, ThreadsThatCannotStartEndTheRunWithTheReason) {
  TempDir dir;
  const std::string a = dir.write("a.wav", stereo16(noise(200000, 4)));
  const std::uint64_t saved = set_read_block_bytes(4096);
  RefusalSink sink;
  fail_thread_starts_after(0);
  const RunResult result = run_comparison(a, a, sink, nullptr, 8);
  fail_thread_starts_after(std::nullopt);
  set_read_block_bytes(saved);
  EXPECT_FALSE(result.summarised);
  EXPECT_EQ(sink.which, 1);
  EXPECT_NE(sink.detail.find("a thread could not be started"), std::string::npos) << sink.detail;
}

}  // namespace
