/*
 * Cuts the frames around a difference out of the held bytes and decodes them onto one shared axis.
 * excerpt_around makes a view of each file from the positions before and after the search and
 * takes the wider advance as the width; trace then walks the chosen ranges and asks frame_at which
 * frame stands at each position. The bytes come from `at` alone, `after` gives only positions.
 */
#include "report/waveform_excerpt.h"

#include <algorithm>

namespace wavtwin {

namespace {

struct FileView {
  const Side& side;  // what is held
  std::int64_t at;   // frame number where the frames differed
  std::int64_t advance;
  std::int64_t agree;  // frame number where the streams agree again
};

// The frame of this file at axis position x, or -1 where the side holds
// none (before what it holds, after it, or in its gap).
std::int64_t frame_at(const FileView& file, std::int64_t x, std::int64_t width,
                      std::int64_t frame_bytes) {
  std::int64_t frame = -1;
  // With advances 3 and 5 the width is 5: the first file has no frame at x = 3 and 4, and both go
  // on from `agree` at x = 5.
  if (x < file.advance) {
    frame = file.at + x;
  } else if (x >= width) {
    frame = file.agree + (x - width);
  }
  const auto first = static_cast<std::int64_t>(file.side.held_from);
  const auto end = static_cast<std::int64_t>(held_end(file.side));
  const bool held = frame >= 0 && frame * frame_bytes >= first && (frame + 1) * frame_bytes <= end;
  return held ? frame : -1;
}

std::vector<TraceRun> trace(const FileView& file, const WaveformExcerpt& excerpt,
                            std::int64_t frame_bytes, PcmLayout layout, bool big_endian) {
  const int sample_bytes = pcm_sample_bytes(layout);
  std::vector<TraceRun> runs;
  for (const AxisRange& range : excerpt.ranges) {
    bool in_run = false;
    for (std::int64_t x = range.from; x < range.to; ++x) {
      const std::int64_t frame = frame_at(file, x, excerpt.width, frame_bytes);
      if (frame < 0) {
        in_run = false;
        continue;
      }
      // A gap or a new range starts a new run, so the frames of a run are consecutive and its x
      // places them all.
      if (!in_run) runs.push_back(TraceRun{x, {}});
      in_run = true;
      // frame_at has already made sure that the whole frame lies among the held bytes, which start
      // at held_from.
      const unsigned char* bytes =
          file.side.held.data() +
          (frame * frame_bytes - static_cast<std::int64_t>(file.side.held_from));
      for (int c = 0; c < excerpt.channels; ++c) {
        runs.back().values.push_back(pcm_value(bytes + c * sample_bytes, layout, big_endian));
      }
    }
  }
  return runs;
}

}  // namespace

std::vector<AxisRange> plot_ranges(std::int64_t width, std::int64_t context) {
  // Width 1000 with context 50 gives [-50, 200) and [800, 1050), leaving 600 frames out; up to 400
  // nothing is cut.
  if (width <= 2 * plot_stretch_end_frames) return {{-context, width + context}};
  return {{-context, plot_stretch_end_frames}, {width - plot_stretch_end_frames, width + context}};
}

WaveformExcerpt excerpt_around(const RunState& at, const ResyncFinding& finding,
                               const RunState& after, PcmLayout layout, int channels,
                               bool big_endian) {
  const std::int64_t fb = at.frame_bytes;
  WaveformExcerpt excerpt;
  excerpt.outcome = finding.outcome;
  excerpt.corrupted = finding.outcome == ResyncOutcome::not_found ? 0 : finding.corrupted;
  excerpt.channels_in_file = channels;
  // Never more channels than a frame holds, whatever the caller was told.
  const auto whole =
      static_cast<int>(std::min<std::int64_t>(fb / pcm_sample_bytes(layout), 1 << 16));
  excerpt.channels = std::clamp(std::min(channels, whole), 0, plot_max_channels);

  const auto view = [&](std::size_t f) {
    const Side& side = at.sides[f];
    const auto advance = static_cast<std::int64_t>(after.sides[f].pos - side.pos) / fb;
    return FileView{side, frame_number(side, fb), advance, frame_number(after.sides[f], fb)};
  };
  const FileView files[2] = {view(0), view(1)};
  excerpt.width = std::max(files[0].advance, files[1].advance);
  excerpt.context = at.context_frames;
  excerpt.ranges = plot_ranges(excerpt.width, excerpt.context);
  // trace reads width, ranges and channels from the excerpt, so they must be set before this.
  for (int f = 0; f < 2; ++f) excerpt.traces[f] = trace(files[f], excerpt, fb, layout, big_endian);
  return excerpt;
}

}  // namespace wavtwin
