// The window operations of a run that also feeds a report: everything goes
// on to the terminal as usual (log lines only when the log is wanted there),
// and the lines and the box text are kept for the report to pick up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/window_ops.h"

class ReportWindow : public WindowOps {
 public:
  ReportWindow(WindowOps& terminal, bool show_log) : terminal_(terminal), show_log_(show_log) {}

  void add_line(const std::string& line) override;
  void process_messages() override { terminal_.process_messages(); }
  void message_box(const std::string& text, const std::string& caption, int flags) override;

  // The lines added since the last call.
  std::vector<std::string> take_lines();
  const std::optional<std::string>& box_text() const { return box_text_; }

 private:
  WindowOps& terminal_;
  bool show_log_;
  std::vector<std::string> lines_;
  std::optional<std::string> box_text_;
};
