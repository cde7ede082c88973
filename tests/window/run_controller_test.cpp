#include "window/run_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "log/log_printer.h"
#include "tests/support/recording_window.h"
#include "tests/support/wav_fixture.h"

using namespace wavtwin;

namespace {

TEST(RunController, ClosesAtOnceWhenNoRunIsUnderWay) {
  RunController runs;
  EXPECT_FALSE(runs.run_under_way());
  EXPECT_TRUE(runs.close_asked());
  // A run that ends with no close asked for leaves the form open.
  EXPECT_FALSE(runs.compare([] {}));
  EXPECT_TRUE(runs.close_asked());
}

// Exit pressed at an event point: the run goes on to its end, and the form
// closes only once it has returned.
TEST(RunController, ExitDuringARunClosesOnceTheRunHasReturned) {
  RunController runs;
  std::vector<std::string> steps;
  const bool close_now = runs.compare([&] {
    EXPECT_TRUE(runs.run_under_way());
    steps.push_back("event point");
    EXPECT_FALSE(runs.close_asked()) << "the window stays while the run is under way";
    EXPECT_FALSE(runs.close_asked()) << "asked twice, still one close";
    steps.push_back("summary");
  });
  EXPECT_TRUE(close_now);
  EXPECT_EQ(steps, (std::vector<std::string>{"event point", "summary"}));
  EXPECT_FALSE(runs.run_under_way());
  // The close was answered; a later run does not close the form by itself.
  EXPECT_FALSE(runs.compare([] {}));
}

// Compare and exit pressed inside a nested run: the nested run returns
// without closing, the outer one goes on where it stopped, and the close
// waits for the outermost.
TEST(RunController, ACloseAskedInANestedRunWaitsForTheOutermost) {
  const struct {
    const char* name;
    bool close_in_inner;
    bool close_in_outer_after_inner;
    bool outer_closes;
  } cases[] = {
      {"compare pressed during a run, no exit", false, false, false},
      {"exit pressed in the nested run", true, false, true},
      {"exit pressed in the outer run after the nested one", false, true, true},
  };
  for (const auto& c : cases) {
    RunController runs;
    std::vector<std::string> steps;
    const bool outer_closes = runs.compare([&] {
      steps.push_back("outer starts");
      const bool inner_closes = runs.compare([&] {
        steps.push_back("inner");
        if (c.close_in_inner) {
          EXPECT_FALSE(runs.close_asked()) << c.name;
        }
      });
      EXPECT_FALSE(inner_closes) << c.name;
      EXPECT_TRUE(runs.run_under_way()) << c.name;
      if (c.close_in_outer_after_inner) {
        EXPECT_FALSE(runs.close_asked()) << c.name;
      }
      steps.push_back("outer ends");
    });
    EXPECT_EQ(outer_closes, c.outer_closes) << c.name;
    EXPECT_EQ(steps, (std::vector<std::string>{"outer starts", "inner", "outer ends"})) << c.name;
    EXPECT_FALSE(runs.run_under_way()) << c.name;
    EXPECT_TRUE(runs.close_asked()) << c.name;
  }
}

// A run that throws is no longer under way, and the close asked for during
// it does not come back to close the form after some later run.
TEST(RunController, ARunThatThrowsIsOverAndDropsItsClose) {
  RunController runs;
  const auto throwing_run = [&] {
    EXPECT_FALSE(runs.close_asked());
    throw std::runtime_error("out of memory");
  };
  EXPECT_THROW(static_cast<void>(runs.compare(throwing_run)), std::runtime_error);
  EXPECT_FALSE(runs.run_under_way());
  EXPECT_FALSE(runs.compare([] {}));
  EXPECT_TRUE(runs.close_asked());
}

// Real runs of the log printer, compare and exit pressed at the first event
// point of the outer run, as a window's handlers would be called from it.
TEST(RunController, NestedRealRunIsWholeAndTheCloseFollowsTheOuterSummary) {
  TempDir dir;
  const Bytes samples = noise(400, 4);
  const std::string original = dir.write("original.wav", stereo16(samples));
  const std::string damaged =
      dir.write("damaged.wav", stereo16(corrupt(samples, 100 * 4, 103 * 4)));

  RecordingWindow alone;
  run_logged(original, damaged, alone);
  ASSERT_TRUE(alone.boxes.empty());
  // The lines written before the first event point.
  const auto first_point = std::find(alone.transcript.begin(), alone.transcript.end(),
                                     std::string(RecordingWindow::event_marker));
  ASSERT_NE(first_point, alone.transcript.end());
  const auto before = static_cast<std::ptrdiff_t>(first_point - alone.transcript.begin());

  RunController runs;
  RecordingWindow window;
  bool pressed = false;
  window.on_events = [&] {
    if (pressed) return;
    pressed = true;
    EXPECT_FALSE(runs.compare([&] { run_logged(original, damaged, window); }));
    EXPECT_FALSE(runs.close_asked());
  };
  EXPECT_TRUE(runs.compare([&] { run_logged(original, damaged, window); }));

  std::vector<std::string> expected(alone.lines.begin(), alone.lines.begin() + before);
  expected.insert(expected.end(), alone.lines.begin(), alone.lines.end());
  expected.insert(expected.end(), alone.lines.begin() + before, alone.lines.end());
  EXPECT_EQ(window.lines, expected);
}

}  // namespace
