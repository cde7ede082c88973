// Everything that the JSON and HTML reports say about one comparison run,
// gathered from the run's events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/run_events.h"
#include "report/difference_analysis.h"
#include "report/waveform_excerpt.h"

namespace wavtwin {

struct FileFacts {
  std::string name;  // as given, also when the run did not start
  std::uint32_t sample_rate = 0;
  std::int16_t channels = 0;
  std::int16_t bits_per_sample = 0;
  std::uint32_t bytes_per_sec = 0;
  std::int16_t block_align = 0;
  std::uint16_t format_tag = 0;
  std::uint64_t data_bytes = 0;  // loaded
  std::int64_t frames = 0;       // whole frames loaded
  std::int64_t silence_frames = 0;
  // With --any-format: how the file stores the samples that were compared.
  std::optional<DecodedFormat> decoded;
  std::uint64_t trailing_bytes = 0;      // after the last audio frame, not read as audio
  std::uint64_t frames_past_length = 0;  // audio after the header's length, not compared
  // With --any-format: the MD5 the file stores of its own samples, checked;
  // empty when it stores none.
  std::optional<FileChecksum> checksum{};
};

// A digest in lower-case hex.
std::string digest_hex(const std::array<std::uint8_t, 16>& digest);
// "flac_md5" or "bwf_md5".
const char* checksum_kind_name(ChecksumKind kind);

// A difference drawn in the HTML report: when the samples can be decoded,
// the values around it.
struct PlottedDifference {
  std::size_t index = 0;  // into RunReport::differences
  std::optional<WaveformExcerpt> excerpt;
  std::string why_no_plot;  // when there is no excerpt
};

struct RunReport {
  FileFacts files[2];
  std::optional<std::string> error;  // the box's text when the run did not start
  std::int64_t frame_bytes = 0;
  std::vector<Difference> differences;
  // Beside each difference, what its samples say; empty where the report
  // cannot decode them.
  std::vector<std::optional<DifferenceAnalysis>> analyses;
  std::vector<PlottedDifference> plotted;  // the first ones only
  RunResult summary{};                     // when there is no error
};

// The name of an outcome in the reports.
const char* outcome_name(ResyncOutcome outcome);

}  // namespace wavtwin
