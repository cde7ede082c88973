// Gathers a RunReport from the events of one comparison run and the lines it
// logs. At most `plot_limit` differences get their log lines and samples
// kept for pictures, so that a run with thousands of differences costs only
// a few numbers for each one past the limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "cli/pcm_samples.h"
#include "cli/report_window.h"
#include "cli/run_report.h"
#include "engine/comparison_run.h"
#include "engine/run_observer.h"

class ReportCollector : public RunObserver {
 public:
  ReportCollector(ReportWindow& window, const std::string& file1_name,
                  const std::string& file2_name, std::size_t plot_limit);

  void formats_accepted(const WaveInfo& file1, const WaveInfo& file2) override;
  void silence_skipped(const RunState& state) override;
  void difference(const RunState& at, const ResyncFinding& finding, const RunState& after) override;

  // Once run_comparison has returned: the summary lines and any box text.
  RunReport finish(const RunResult& result);

 private:
  ReportWindow& window_;
  std::size_t plot_limit_;
  RunReport report_;
  std::optional<PcmLayout> layout_;
  std::string why_no_plot_;
};

// The format tag of an opened WAV file, read beside the stream without
// moving it; empty when the file is not a regular file or is too short.
std::optional<std::uint16_t> read_format_tag(std::FILE* stream);
