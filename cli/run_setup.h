// The one set-up of a comparison run in wavtwin-cli, for the plain run, the
// run with --json / --html and each pair of folder mode: the window over the
// mode's Outputs, the progress line, the log printer, the report collector,
// the refusal kept for the --any-format hint and the relation kept for its
// line, stacked as one sink in
// that order, and the run chosen by --any-format.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "cli/any_format_hint.h"
#include "cli/output.h"
#include "cli/progress_line.h"
#include "cli/relation_hint.h"
#include "cli/terminal_window.h"
#include "engine/machine_cores.h"
#include "engine/run_events.h"
#include "log/log_printer.h"
#include "report/report_collector.h"

namespace wavtwin {

struct RunSetup {
  bool any_format = false;
  unsigned cores = machine_cores();  // the run reads and decodes on at most these
  Output* log = nullptr;             // the log's lines; none when null
  Output* boxes = nullptr;
  ProgressLine* progress = nullptr;  // drawn as the run goes; none when null
  // A report of the run is kept, with at most this many pictures.
  std::optional<std::size_t> report_plots;
  // Asked as the walk goes on; once false, the run stops (empty: never).
  std::function<bool()> keep_going;
};

class CliRun {
 public:
  CliRun(RunSetup setup, const std::string& file1, const std::string& file2);
  CliRun(const CliRun&) = delete;
  CliRun& operator=(const CliRun&) = delete;

  // The whole run; the progress line is erased and the log flushed after it.
  RunResult run();
  // The report, once run() has returned (an empty one when none was kept).
  RunReport report();
  const RefusalKept& refusal() const { return refusal_; }
  const RelationKept& relation() const { return relation_; }

 private:
  // Answers keep_going() for the run, and hears no event.
  struct Stopper : RunSink {
    std::function<bool()> go_on;
    bool keep_going() override { return !go_on || go_on(); }
  };

  // Says on the boxes' output where a file's audio ended before its last
  // bytes, or went on past its header's length, or failed its own checksum.
  struct TrailingNote : RunSink {
    Output* out = nullptr;
    const std::string* names[2] = {nullptr, nullptr};
    void trailing_bytes(const TrailingBytes& e) override;
    void frames_past_length(const FramesPastLength& e) override;
    void checksum_checked(const ChecksumChecked& e) override;
  };

  RunSetup setup_;
  const std::string& file1_;
  const std::string& file2_;
  TerminalWindow window_;
  ProgressAwareWindow shown_;
  LogPrinter log_;
  std::optional<ReportCollector> collector_;
  RunSink no_report_;
  RefusalKept refusal_;
  RelationKept relation_;
  Stopper stopper_;
  TrailingNote trailing_note_;
  TeeSink log_and_report_;
  TeeSink with_refusal_;
  TeeSink with_relation_;
  TeeSink with_note_;
  TeeSink sink_;
};

}  // namespace wavtwin
