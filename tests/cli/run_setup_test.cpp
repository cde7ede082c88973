// One run as wavtwin-cli sets it up: its log through the mode's Output, its
// report, and a run that its set-up tells to stop part-way.
#include "cli/run_setup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "tests/support/host.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

struct Told {
  RunResult result{};
  std::string log;
  std::string boxes;
  std::size_t differences = 0;  // in the report
};

Told run_with(const std::string& a, const std::string& b, std::function<bool()> keep_going) {
  Told told;
  Output log(told.log);
  Output boxes(told.boxes);
  RunSetup setup;
  setup.log = &log;
  setup.boxes = &boxes;
  setup.report_plots = 0;
  setup.keep_going = std::move(keep_going);
  CliRun run(std::move(setup), a, b);
  told.result = run.run();
  told.differences = run.report().differences.size();
  return told;
}

// The set-up's keep_going reaches the walk: once it says no, the run tells
// nothing more (no further difference, no summary, no box) and its result
// says it stopped; until then it told what the whole run tells.
TEST(RunSetup, AStoppedRunEndsWithoutAnotherEventAndSaysSo) {
  TempDir dir;
  const Bytes s = noise(20000, 4);
  Bytes damaged = s;
  for (std::size_t at = 1000; at < 19000; at += 1000) damaged[at * 4] ^= 0x5A;
  const std::string a = dir.write("a.wav", WavFixture{.samples = s});
  const std::string b = dir.write("b.wav", WavFixture{.samples = damaged});

  const Told whole = run_with(a, b, {});
  ASSERT_TRUE(whole.result.summarised);
  EXPECT_FALSE(whole.result.stopped);
  ASSERT_EQ(whole.result.differences, 18);
  EXPECT_EQ(whole.differences, 18u);

  int asked = 0;
  const Told stopped = run_with(a, b, [&] { return ++asked < 4; });
  EXPECT_EQ(asked, 4) << "not asked again once it said no";
  EXPECT_FALSE(stopped.result.summarised);
  EXPECT_TRUE(stopped.result.stopped);
  EXPECT_EQ(stopped.boxes, "");
  EXPECT_GT(stopped.differences, 0u);
  EXPECT_LT(stopped.differences, whole.differences);
  ASSERT_LT(stopped.log.size(), whole.log.size());
  EXPECT_EQ(whole.log.substr(0, stopped.log.size()), stopped.log);
  EXPECT_EQ(stopped.log.find(summary_lines(whole.result)[1]), std::string::npos);
  EXPECT_NE(whole.log.find(summary_lines(whole.result)[1]), std::string::npos);
}

// A failure kept for the owner leaves the program running with its errno;
// the other policy ends the program with status 2 and the message.
TEST(Output, AFailedWriteIsKeptOrEndsTheProgram) {
  if (host_is_windows()) GTEST_SKIP() << "needs /dev/full";
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  Output kept(full, OnWriteFailure::keep_error);
  kept.write_line("a line");
  EXPECT_EQ(kept.error(), ENOSPC);
  kept.write_line("and another");
  EXPECT_EQ(kept.error(), ENOSPC);
  std::fclose(full);

  EXPECT_EXIT(
      {
        std::FILE* f = std::fopen("/dev/full", "w");
        Output ends(f, OnWriteFailure::end_program);
        ends.write_line("a line");
      },
      ::testing::ExitedWithCode(2), "^wavtwin-cli: write error: No space left on device\n$");
}

TEST(Output, IntoMemoryNothingFails) {
  std::string text;
  Output memory(text);
  memory.put("a");
  memory.write_line("b");
  EXPECT_EQ(text, "ab\n");
  EXPECT_FALSE(memory.failed());
}

}  // namespace
