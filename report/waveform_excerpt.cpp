#include "report/waveform_excerpt.h"

#include <algorithm>

namespace wavtwin {

namespace {

struct FileView {
  const unsigned char* buf;
  std::int64_t frames;  // whole frames loaded
  std::int64_t at;      // frame number where the frames differed
  std::int64_t advance;
  std::int64_t agree;  // frame number where the streams agree again
};

// The frame of this file at axis position x, or -1 where the file has none
// (before its start, after its end, or in its gap).
std::int64_t frame_at(const FileView& file, std::int64_t x, std::int64_t width) {
  std::int64_t frame = -1;
  if (x < file.advance) {
    frame = file.at + x;
  } else if (x >= width) {
    frame = file.agree + (x - width);
  }
  return frame >= 0 && frame < file.frames ? frame : -1;
}

std::vector<TraceRun> trace(const FileView& file, const WaveformExcerpt& excerpt,
                            std::int64_t frame_bytes, PcmLayout layout) {
  const int sample_bytes = pcm_sample_bytes(layout);
  std::vector<TraceRun> runs;
  for (const AxisRange& range : excerpt.ranges) {
    bool in_run = false;
    for (std::int64_t x = range.from; x < range.to; ++x) {
      const std::int64_t frame = frame_at(file, x, excerpt.width);
      if (frame < 0) {
        in_run = false;
        continue;
      }
      if (!in_run) runs.push_back(TraceRun{x, {}});
      in_run = true;
      const unsigned char* bytes = file.buf + frame * frame_bytes;
      for (int c = 0; c < excerpt.channels; ++c) {
        runs.back().values.push_back(pcm_value(bytes + c * sample_bytes, layout));
      }
    }
  }
  return runs;
}

}  // namespace

std::vector<AxisRange> plot_ranges(std::int64_t width) {
  if (width <= 2 * plot_stretch_end_frames) {
    return {{-plot_context_frames, width + plot_context_frames}};
  }
  return {{-plot_context_frames, plot_stretch_end_frames},
          {width - plot_stretch_end_frames, width + plot_context_frames}};
}

WaveformExcerpt excerpt_around(const RunState& at, const ResyncFinding& finding,
                               const RunState& after, PcmLayout layout, int channels) {
  const std::int64_t fb = at.frame_bytes;
  WaveformExcerpt excerpt;
  excerpt.outcome = finding.outcome;
  excerpt.corrupted = finding.outcome == ResyncOutcome::not_found ? 0 : finding.corrupted;
  excerpt.channels_in_file = channels;
  // Never more channels than a frame holds, whatever the caller was told.
  const auto whole =
      static_cast<int>(std::min<std::int64_t>(fb / pcm_sample_bytes(layout), 1 << 16));
  excerpt.channels = std::clamp(std::min(channels, whole), 0, plot_max_channels);

  const FileView files[2] = {
      {at.buf1, (at.end1 - at.buf1) / fb, frame_number(at.buf1, at.pos1, fb),
       (after.pos1 - at.pos1) / fb, frame_number(after.buf1, after.pos1, fb)},
      {at.buf2, (at.end2 - at.buf2) / fb, frame_number(at.buf2, at.pos2, fb),
       (after.pos2 - at.pos2) / fb, frame_number(after.buf2, after.pos2, fb)},
  };
  excerpt.width = std::max(files[0].advance, files[1].advance);
  excerpt.ranges = plot_ranges(excerpt.width);
  for (int f = 0; f < 2; ++f) excerpt.traces[f] = trace(files[f], excerpt, fb, layout);
  return excerpt;
}

}  // namespace wavtwin
