/*
 * Fills a RunReport from the events of one run, each handler storing its part. formats_accepted
 * has to come before the loading and difference events, because it settles the layout, the frame
 * size to show and the reason for a missing picture that they read. Each difference adds one entry
 * to the list and one to the analyses, and up to the limit one to the plotted.
 */
#include "report/report_collector.h"

#include <utility>

#include "log/log_printer.h"
#include "report/held_frames.h"

namespace wavtwin {

namespace {

void set_format(FileFacts& facts, const WaveInfo& info, const DecodedFormat* decoded) {
  if (decoded != nullptr) facts.decoded = *decoded;
  facts.sample_rate = info.sample_rate;
  facts.channels = info.channels;
  facts.bits_per_sample = info.bits_per_sample;
  facts.bytes_per_sec = info.bytes_per_sec;
  facts.block_align = info.block_align;
  facts.format_tag = info.format_tag;
}

}  // namespace

ReportCollector::ReportCollector(const std::string& file1_name, const std::string& file2_name,
                                 std::size_t plot_limit)
    : plot_limit_(plot_limit) {
  report_.files[0].name = file1_name;
  report_.files[1].name = file2_name;
}

// Settles two separate things: analysed_ for the analysis in words and layout_ for the pictures.
// One may be set while the other is empty.
void ReportCollector::formats_accepted(const FormatsAccepted& e) {
  set_format(report_.files[0], e.file1, e.decoded1);
  set_format(report_.files[1], e.file2, e.decoded2);

  const FileFacts& f1 = report_.files[0];
  const FileFacts& f2 = report_.files[1];
  const WaveInfo& held = e.held_info();
  if (e.held != nullptr) shown_frame_bytes_ = e.file1.block_align;
  held_big_endian_ = e.held_big_endian;
  analysed_ = analysis_format(e);
  if (f1.format_tag != f2.format_tag) {
    // Returning here leaves layout_ empty, which is what later makes each plotted difference carry
    // this reason.
    why_no_plot_ = "no plot: the two files have different format tags";
    return;
  }
  layout_ = pcm_layout(held.format_tag, held.bits_per_sample);
  // Floats are drawn where they were decoded for the comparison; a WAV
  // file's own are left undrawn as they always were.
  const bool is_float = layout_ == PcmLayout::float32 || layout_ == PcmLayout::float64;
  if (is_float && e.decoded1 == nullptr) layout_.reset();
  if (!layout_) {
    why_no_plot_ = "no plot: only integer PCM of 8, 16, 24 or 32 bits is drawn (format tag " +
                   std::to_string(f1.format_tag) + ", " + std::to_string(f1.bits_per_sample) +
                   " bits)";
  }
}

// The event numbers the files from 1, the array from 0. With 100 frames and a shown frame of 6
// bytes, data_bytes is 600 whatever the held size.
void ReportCollector::file_loaded(const FileLoaded& e) {
  FileFacts& facts = report_.files[e.which - 1];
  // Samples held as they are stored are told as the records show them.
  facts.data_bytes =
      shown_frame_bytes_ ? static_cast<std::uint64_t>(e.frames * *shown_frame_bytes_) : e.bytes;
  facts.frames = e.frames;
}

void ReportCollector::silence_skipped(const SilenceSkipped& e) {
  report_.frame_bytes = shown_frame_bytes_.value_or(e.state.frame_bytes);
  report_.files[0].silence_frames = e.frames1;
  report_.files[1].silence_frames = e.frames2;
}

// Counted with the frames the walk did not reach, as the run's result counts
// them.
void ReportCollector::frames_past_length(const FramesPastLength& e) {
  report_.files[e.which - 1].frames_past_length = e.frames;
  (e.which == 1 ? report_.summary.not_compared1 : report_.summary.not_compared2) +=
      static_cast<std::int64_t>(e.frames);
}

void ReportCollector::checksum_checked(const ChecksumChecked& e) {
  report_.files[e.which - 1].checksum = e.checksum;
}

void ReportCollector::trailing_bytes(const TrailingBytes& e) {
  report_.files[e.which - 1].trailing_bytes = e.bytes;
}

// Differences and analyses grow together, so one index serves both; an analysis that could not be
// made still leaves its empty entry.
void ReportCollector::difference_explained(const DifferenceExplained& e) {
  report_.differences.push_back(e.difference);
  std::optional<DifferenceAnalysis>& analysis = report_.analyses.emplace_back();
  // The held bytes are cut by the analysed format, so a frame of any other size is not analysed: 2
  // channels of 3-byte samples need frames of exactly 6 bytes.
  if (analysed_ && e.at.frame_bytes == analysed_->channels * pcm_sample_bytes(analysed_->layout)) {
    analysis = analyse_difference(frames_held_at(e.at), e.difference.finding, *analysed_);
  }
  // Past the limit the difference and its analysis are kept already; only the excerpt with its
  // samples is saved.
  if (report_.plotted.size() >= plot_limit_) return;
  PlottedDifference plotted;
  plotted.index = report_.differences.size() - 1;
  if (layout_) {
    plotted.excerpt = excerpt_around(e.at, e.difference.finding, e.after, *layout_,
                                     report_.files[0].channels, held_big_endian_);
  } else {
    plotted.why_no_plot = why_no_plot_;
  }
  report_.plotted.push_back(std::move(plotted));
}

// Replaces the whole result, so counts from frames_past_length add to it only when they arrive
// afterwards.
void ReportCollector::summary(const RunSummary& e) { report_.summary = e.result; }

// A set error makes both reports leave out everything but the error and, in HTML, the names.
void ReportCollector::refused(const RunRefused& e) { report_.error = refusal_text(e); }

}  // namespace wavtwin
