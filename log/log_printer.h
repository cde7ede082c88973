// The log: the printer that turns a run's events into the lines of the log
// view and its error boxes. It writes each line as the run used to, and
// gives the window its event points where the run reaches them: before each
// load, before the silence skip, before the walk and after each difference
// line. A handler run at one of those points may start a nested run.
#pragma once

#include <string>
#include <vector>

#include "engine/comparison_run.h"
#include "engine/run_events.h"
#include "log/window_ops.h"

namespace wavtwin {

class LogPrinter : public RunSink {
 public:
  explicit LogPrinter(WindowOps& window) : window_(window) {}

  void load_started(const LoadStarted& e) override;
  void file_loaded(const FileLoaded& e) override;
  void silence_skip_started(const SilenceSkipStarted& e) override;
  void silence_skipped(const SilenceSkipped& e) override;
  void difference_found(const DifferenceFound& e) override;
  void difference_explained(const DifferenceExplained& e) override;
  void frames_not_compared(const FramesNotCompared& e) override;
  void summary(const RunSummary& e) override;
  void refused(const RunRefused& e) override;

 private:
  WindowOps& window_;
};

// The lines of each event, as the log writes them; for reports that show
// the log beside their own view of a run.
std::vector<std::string> load_lines(const FileLoaded& e);
std::vector<std::string> silence_lines(const SilenceSkipped& e);
std::vector<std::string> finding_lines(const Difference& d);
std::vector<std::string> not_compared_lines(const FramesNotCompared& e);
std::vector<std::string> summary_lines(const RunResult& result);
// A difference's whole block: its mismatch line and its finding lines.
std::vector<std::string> difference_lines(const Difference& d);
// The text of the refusal's box.
std::string refusal_text(const RunRefused& e);

// The boxes of a run that cannot start, for the window's own members.
void report_open_error(const std::string& name, WindowOps& window);
void report_bad_format(WindowOps& window);

// A run whose only printer is the log.
RunResult run_logged(const std::string& file1_name, const std::string& file2_name,
                     WindowOps& window);

}  // namespace wavtwin
