// The one updating line that tells, on a terminal, how far a long run has
// got: frames compared of the total, the read speed and the time left. It is
// drawn on standard error only when that is a terminal and the run has
// lasted a second, and erased before anything else is written where it
// stands, so that it never mixes with the log or a message.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/run_progress.h"
#include "log/window_ops.h"

namespace wavtwin {

// The text of the line after `seconds` of the run.
std::string progress_text(const RunProgressFacts& facts, double seconds);

class ProgressLine : public RunProgress {
 public:
  using Clock = std::chrono::steady_clock;

  // `out` is where the log goes; when it is the same terminal, the log's
  // pending lines are written before the line is drawn.
  ProgressLine(std::FILE* out, std::FILE* err);

  void advanced(const RunProgressFacts& facts) override;
  // Takes the line away, if it is shown.
  void erase();
  bool shares_terminal() const { return shares_terminal_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
  bool drawn_on_terminal_;
  bool shares_terminal_;
  bool shown_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point next_draw_ = start_ + std::chrono::seconds(1);
};

// The run's window with the line erased before every message box, and
// before every log line when the log goes to the same terminal.
class ProgressAwareWindow : public WindowOps {
 public:
  ProgressAwareWindow(WindowOps& inner, ProgressLine& line) : inner_(inner), line_(line) {}
  void add_line(const std::string& line) override;
  void process_messages() override { inner_.process_messages(); }
  void message_box(const std::string& text, const std::string& caption, int flags) override;

 private:
  WindowOps& inner_;
  ProgressLine& line_;
};

}  // namespace wavtwin
