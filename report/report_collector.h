// The printer of a run's events into a RunReport, for the JSON and HTML
// reports. At most `plot_limit` differences get their samples kept for
// pictures, so that a run with thousands of differences costs only a few
// numbers for each one past the limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/run_events.h"
#include "report/pcm_samples.h"
#include "report/run_report.h"

namespace wavtwin {

class ReportCollector : public RunSink {
 public:
  ReportCollector(const std::string& file1_name, const std::string& file2_name,
                  std::size_t plot_limit);

  void formats_accepted(const FormatsAccepted& e) override;
  void file_loaded(const FileLoaded& e) override;
  void silence_skipped(const SilenceSkipped& e) override;
  void difference_explained(const DifferenceExplained& e) override;
  void summary(const RunSummary& e) override;
  void refused(const RunRefused& e) override;
  void trailing_bytes(const TrailingBytes& e) override;
  void frames_past_length(const FramesPastLength& e) override;
  void checksum_checked(const ChecksumChecked& e) override;

  // Once run_comparison has returned.
  RunReport finish() { return std::move(report_); }

 private:
  std::size_t plot_limit_;
  RunReport report_;
  std::optional<PcmLayout> layout_;  // of the held bytes
  bool held_big_endian_ = false;
  // The frame's bytes as the records show them, where the held ones differ.
  std::optional<std::int64_t> shown_frame_bytes_;
  std::optional<SampleFormat> analysed_;
  std::string why_no_plot_;
};

}  // namespace wavtwin
