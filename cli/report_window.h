// The window operations of a run that also feeds a report: a box becomes one
// line on `err` as on the plain terminal, and log lines go to `log` (each
// written out at once) when the log is wanted there. There are no events to
// handle.
//
// Unlike the plain terminal, a log that can no longer be written (a reader
// that has gone away, `| head`) does not end the program: the run goes on
// without it, so that the report is still written.
#pragma once

#include <cstdio>
#include <string>

#include "log/window_ops.h"

namespace wavtwin {

class ReportWindow : public WindowOps {
 public:
  ReportWindow(std::FILE* err, std::FILE* log) : err_(err), log_(log) {}

  void add_line(const std::string& line) override;
  void process_messages() override {}
  void message_box(const std::string& text, const std::string& caption, int flags) override;

  // The errno of the first failed log write, 0 when none failed.
  int log_error() const { return log_error_; }

 private:
  std::FILE* err_;
  std::FILE* log_;
  int log_error_ = 0;
};

}  // namespace wavtwin
