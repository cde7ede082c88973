// The progress line: drawn on a terminal once a run has lasted a second,
// never on anything else, and taken away again before other output.
#include "cli/progress_line.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/recording_window.h"

using namespace wavtwin;

namespace {

TEST(ProgressLine, TellsFramesSpeedAndTimeLeft) {
  EXPECT_EQ(run_progress_text({250, 1000, 50'000'000}, 10.0),
            "250 / 1000 frames (25%), 5 MB/s, 0:30 left");
  EXPECT_EQ(run_progress_text({1000, 1000, 8'000'000}, 2.0), "1000 / 1000 frames (100%), 4 MB/s");
  EXPECT_EQ(run_progress_text({0, 0, 0}, 0.0), "0 / 0 frames (100%), 0 MB/s");
}

// A clock that moves only when the test moves it.
struct SetClock {
  std::chrono::steady_clock::time_point now{};
  ProgressClock clock() {
    return [this] { return now; };
  }
};

std::string drain(int fd) {
  std::string got;
  char buf[512];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  return got;
}

// One second of run, then a block: on a terminal the line appears, a box
// takes it away first; on a file nothing is ever written.
TEST(ProgressLine, OnATerminalOnlyAndErasedBeforeABox) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::FILE* terminal = fdopen(slave, "w");
  std::FILE* file = std::tmpfile();
  ASSERT_TRUE(terminal != nullptr && file != nullptr);

  SetClock time;
  ProgressLine on_terminal(file, terminal, time.clock());
  ProgressLine on_file(file, file, time.clock());
  EXPECT_FALSE(on_terminal.shares_terminal());
  time.now += std::chrono::milliseconds(999);
  on_terminal.advanced({1, 4, 0});  // before a second has passed: nothing
  time.now += std::chrono::milliseconds(101);
  on_terminal.advanced({2, 4, 1000});
  on_file.advanced({2, 4, 1000});

  RecordingWindow recorder;
  ProgressAwareWindow window(recorder, &on_terminal);
  window.add_line("a line for another stream");  // the log is not on this terminal
  window.message_box("box", "失敗", BoxIcon::error);
  std::fclose(terminal);
  const std::string shown = drain(master);
  close(master);
  EXPECT_EQ(shown.rfind("\r\x1b[K2 / 4 frames (50%), ", 0), 0u) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown;
  EXPECT_EQ(recorder.lines, std::vector<std::string>{"a line for another stream"});
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(std::ftell(file), 0L);
  std::fclose(file);
}

// The log on the same terminal: its pending lines are written before the
// line is drawn, and the line is taken away before each new log line.
TEST(ProgressLine, SharingTheTerminalWithTheLogItNeverStandsInALine) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::FILE* err = fdopen(slave, "w");
  std::FILE* out = fdopen(dup(slave), "w");
  ASSERT_TRUE(err != nullptr && out != nullptr);
  SetClock time;
  ProgressLine line(out, err, time.clock());
  ASSERT_TRUE(line.shares_terminal());

  struct ToOut : WindowOps {
    std::FILE* out;
    void add_line(const std::string& text) override { std::fprintf(out, "%s\n", text.c_str()); }
    void process_messages() override {}
    void message_box(const std::string&, const std::string&, BoxIcon) override {}
  } log;
  log.out = out;
  ProgressAwareWindow window(log, &line);
  window.add_line("pending");  // still in the stream's buffer
  time.now += std::chrono::milliseconds(1100);
  line.advanced({1, 2, 0});
  window.add_line("after");
  std::fclose(out);
  std::fclose(err);
  std::string shown = drain(master);
  close(master);
  // The terminal turns "\n" into "\r\n".
  const std::string clear = "\r\x1b[K";
  const std::size_t drawn = shown.find(clear + "1 / 2 frames");
  ASSERT_NE(drawn, std::string::npos) << shown;
  EXPECT_EQ(shown.substr(0, drawn), "pending\r\n");
  const std::size_t erased = shown.find(clear, drawn + 1);
  ASSERT_NE(erased, std::string::npos) << shown;
  EXPECT_EQ(shown.substr(erased), clear + "after\r\n");
}

}  // namespace
