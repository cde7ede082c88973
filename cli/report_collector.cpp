/*
 * Builds the report in the order of the run's events: the format facts first, then the sizes and
 * opening lines once leading silence is skipped, then one record per difference, and the summary
 * or error at the end. Each later stage takes the log lines from the window, so the order of the
 * calls decides which part of the report they land in. The layout or the reason for having none is
 * settled once, at the start, and used for every plotted difference.
 */
#include "cli/report_collector.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The format chunk follows the RIFF header directly; its tag is its first
// field.
constexpr off_t format_tag_offset = 20;

// The sizes and frame counts are left unset here, as they come from the loaded buffers in
// set_loaded.
FileFacts facts_of(const WaveInfo& info, const std::string& name) {
  FileFacts facts;
  facts.name = name;
  facts.sample_rate = info.sample_rate;
  facts.channels = info.channels;
  facts.bits_per_sample = info.bits_per_sample;
  facts.bytes_per_sec = info.bytes_per_sec;
  facts.block_align = info.block_align;
  facts.format_tag = read_format_tag(info.fp);
  return facts;
}

void set_loaded(FileFacts& facts, const unsigned char* buf, const unsigned char* chunk_end,
                const unsigned char* pos, std::int64_t frame_bytes) {
  facts.data_bytes = static_cast<std::uint64_t>(chunk_end - buf);
  // Whole frames only: 1003 bytes in frames of 4 count as 250, the last 3 bytes being left out.
  // frame_bytes must not be zero.
  facts.frames = (chunk_end - buf) / frame_bytes;
  facts.silence_frames = frame_number(buf, pos, frame_bytes);
}

}  // namespace

std::optional<std::uint16_t> read_format_tag(std::FILE* stream) {
  const int fd = fileno(stream);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  unsigned char bytes[2];
  // pread takes its own offset, so the position that the stream's buffering relies on stays put.
  if (pread(fd, bytes, sizeof bytes, format_tag_offset) != sizeof bytes) return std::nullopt;
  // Low byte first: the bytes FE FF give 0xFFFE.
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

ReportCollector::ReportCollector(ReportWindow& window, const std::string& file1_name,
                                 const std::string& file2_name, std::size_t plot_limit)
    : window_(window), plot_limit_(plot_limit) {
  report_.file1_name = file1_name;
  report_.file2_name = file2_name;
}

void ReportCollector::formats_accepted(const WaveInfo& file1, const WaveInfo& file2) {
  report_.files[0] = facts_of(file1, report_.file1_name);
  report_.files[1] = facts_of(file2, report_.file2_name);

  const FileFacts& f1 = report_.files[0];
  const FileFacts& f2 = report_.files[1];
  // Each branch leaves either a layout or a reason, so a plotted difference has an excerpt or a
  // text saying why not.
  if (!f1.format_tag || !f2.format_tag) {
    why_no_plot_ = "no plot: the format tag could not be read (not a regular file)";
  } else if (*f1.format_tag != *f2.format_tag) {
    why_no_plot_ = "no plot: the two files have different format tags";
  } else {
    layout_ = pcm_layout(*f1.format_tag, f1.bits_per_sample);
    if (!layout_) {
      why_no_plot_ = "no plot: only integer PCM of 8, 16, 24 or 32 bits is drawn (format tag " +
                     std::to_string(*f1.format_tag) + ", " + std::to_string(f1.bits_per_sample) +
                     " bits)";
    }
  }
}

void ReportCollector::silence_skipped(const RunState& state) {
  // Provisional: finish sets it back to false when the run ends without a summary.
  report_.compared = true;
  report_.frame_bytes = state.frame_bytes;
  set_loaded(report_.files[0], state.buf1, state.chunk_end1, state.pos1, state.frame_bytes);
  set_loaded(report_.files[1], state.buf2, state.chunk_end2, state.pos2, state.frame_bytes);
  report_.opening_lines = window_.take_lines();
}

void ReportCollector::difference(const RunState& at, const ResyncFinding& finding,
                                 const RunState& after) {
  const std::int64_t fb = at.frame_bytes;
  DifferenceFacts facts;
  facts.frame1 = frame_number(at.buf1, at.pos1, fb);
  facts.frame2 = frame_number(at.buf2, at.pos2, fb);
  facts.finding = finding;
  facts.agree1 = frame_number(after.buf1, after.pos1, fb);
  facts.agree2 = frame_number(after.buf2, after.pos2, fb);
  // Recorded before the limit is looked at, so every difference has its numbers even when it gets
  // no picture.
  report_.differences.push_back(facts);

  // Taken even past the limit, where they are dropped with this vector. A limit of 0 keeps no
  // plotted entries at all.
  std::vector<std::string> lines = window_.take_lines();
  if (report_.plotted.size() >= plot_limit_) return;
  PlottedDifference plotted;
  // Ties the picture to the record just added: the fifth difference gets index 4.
  plotted.index = report_.differences.size() - 1;
  plotted.log_lines = std::move(lines);
  if (layout_) {
    plotted.excerpt = excerpt_around(at, finding, after, *layout_, report_.files[0].channels);
  } else {
    plotted.why_no_plot = why_no_plot_;
  }
  report_.plotted.push_back(std::move(plotted));
}

RunReport ReportCollector::finish(const RunResult& result) {
  if (result.summarised) {
    report_.summary_lines = window_.take_lines();
    report_.summary_compared = result.compared;
    report_.summary_differences = result.differences;
    report_.summary_dropped = result.dropped;
    report_.summary_not_compared[0] = result.not_compared1;
    report_.summary_not_compared[1] = result.not_compared2;
  } else {
    report_.compared = false;
    report_.error = window_.box_text().value_or("");
  }
  // A member is not moved on return by itself, so the move avoids copying the report. It leaves
  // the collector's own report emptied out, so finish is to be called once, as the last step.
  return std::move(report_);
}
