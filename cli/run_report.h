// Everything that the JSON and HTML reports say about one comparison run,
// gathered from the run's events and its log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/waveform_excerpt.h"
#include "engine/resync_finding.h"

struct FileFacts {
  std::string name;
  std::uint32_t sample_rate = 0;
  std::int16_t channels = 0;
  std::int16_t bits_per_sample = 0;
  std::uint32_t bytes_per_sec = 0;
  std::int16_t block_align = 0;
  std::optional<std::uint16_t> format_tag;  // when it could be read again
  std::uint64_t data_bytes = 0;             // loaded
  std::int64_t frames = 0;                  // whole frames loaded
  std::int64_t silence_frames = 0;
};

struct DifferenceFacts {
  std::int64_t frame1 = 0;  // where the frames differed
  std::int64_t frame2 = 0;
  ResyncFinding finding{};
  std::int64_t agree1 = 0;  // where the streams agree again; the same as frame1/2
  std::int64_t agree2 = 0;  // when the difference was not resolved
};

// A difference drawn in the HTML report: its log lines and, when the
// samples can be decoded, the values around it.
struct PlottedDifference {
  std::size_t index = 0;  // into RunReport::differences
  std::vector<std::string> log_lines;
  std::optional<WaveformExcerpt> excerpt;
  std::string why_no_plot;  // when there is no excerpt
};

struct RunReport {
  std::string file1_name;
  std::string file2_name;
  bool compared = false;  // both files loaded and walked
  FileFacts files[2];
  std::int64_t frame_bytes = 0;
  std::vector<DifferenceFacts> differences;
  std::vector<PlottedDifference> plotted;  // the first ones only
  std::vector<std::string> opening_lines;  // the log before the first difference
  std::vector<std::string> summary_lines;
  std::int64_t summary_compared = 0;
  std::int64_t summary_differences = 0;
  std::int64_t summary_dropped = 0;
  std::int64_t summary_not_compared[2] = {0, 0};  // whole frames the walk never reached
  std::optional<std::string> error;               // the box's text when the run ended early
};

// The name of an outcome in the reports.
const char* outcome_name(ResyncOutcome outcome);
