// The one updating line that tells, on a terminal, how far a long run has
// got: frames compared of the total, the read speed and the time left. It is
// drawn on standard error only when that is a terminal and the run has
// lasted a second, and erased before anything else is written where it
// stands, so that it never mixes with the log or a message.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "cli/progress_writer.h"
#include "engine/run_progress.h"
#include "log/window_ops.h"

namespace wavtwin {

// The text of the line after `seconds` of the run.
std::string run_progress_text(const RunProgressFacts& facts, double seconds);

class ProgressLine : public RunProgress {
 public:
  // `out` is where the log goes; when it is the same terminal, the log's
  // pending lines are written before the line is drawn.
  ProgressLine(std::FILE* out, std::FILE* err,
               ProgressClock clock = std::chrono::steady_clock::now);

  void advanced(const RunProgressFacts& facts) override;
  // Takes the line away, if it is shown.
  void erase() { writer_.erase(); }
  bool shares_terminal() const { return shares_terminal_; }

 private:
  using TimePoint = std::chrono::steady_clock::time_point;

  std::FILE* out_;
  ProgressWriter writer_;
  bool shares_terminal_;
  ProgressClock clock_;
  TimePoint start_;
  TimePoint next_draw_;
};

// The run's window with the line (when there is one) erased before every
// message box, and before every log line when the log goes to the same
// terminal.
class ProgressAwareWindow : public WindowOps {
 public:
  ProgressAwareWindow(WindowOps& inner, ProgressLine* line) : inner_(inner), line_(line) {}
  void add_line(const std::string& line) override;
  void process_messages() override { inner_.process_messages(); }
  void message_box(const std::string& text, const std::string& caption, BoxIcon icon) override;

 private:
  WindowOps& inner_;
  ProgressLine* line_;
};

}  // namespace wavtwin
