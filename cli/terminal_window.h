// The run's window operations in wavtwin-cli: log lines go to the log's
// Output, an error box becomes one line on the boxes' Output, and there are
// no events to handle. The lines reach the reader at the run's event points,
// where the window would repaint, and before a box, so that a run with
// thousands of differences does not pay a write for every line. What a
// failed write does is the Outputs' business.
#pragma once

#include "cli/output.h"
#include "log/window_ops.h"

namespace wavtwin {

class TerminalWindow : public WindowOps {
 public:
  // No log is written when `log` is null (--json has the document there).
  TerminalWindow(Output* log, Output& boxes) : log_(log), boxes_(boxes) {}

  void add_line(const std::string& line) override;
  void process_messages() override;
  void message_box(const std::string& text, const std::string& caption, BoxIcon icon) override;

  // The lines not yet flushed, at the end of a run.
  void flush();

 private:
  Output* log_;
  Output& boxes_;
};

}  // namespace wavtwin
