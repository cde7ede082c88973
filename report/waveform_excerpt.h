// The sample values around one difference, copied while the run's sides
// still hold them, laid on one axis shared by both files so that the
// frames before the difference and the frames after the point of agreement
// line up.
//
// The axis counts frames from the differing frame (x = 0). Before it, file f
// shows its frame at_f + x. The stretch that the search stepped over is
// `width` frames wide: the wider of the two advances. A file whose advance is
// shorter (the one that dropped frames) has a gap there. From x = width on,
// file f shows its frame agree_f + (x - width). A difference that was not
// resolved has width 0 and its right side is the unresolved rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/resync_finding.h"
#include "engine/run_state.h"
#include "report/pcm_samples.h"

namespace wavtwin {

// The most of a long stretch shown at each of its ends (the middle of a
// longer one is left out at a break). The frames shown either side are the
// run's context (RunState::context_frames).
inline constexpr std::int64_t plot_stretch_end_frames = 200;
// Channels beyond these are left out of the picture.
inline constexpr int plot_max_channels = 8;

struct AxisRange {
  std::int64_t from;  // inclusive
  std::int64_t to;    // exclusive
};

// Consecutive frames of one file on the axis, `channels` values each.
struct TraceRun {
  std::int64_t x = 0;
  std::vector<float> values;  // frame-major: frame k channel c at k * channels + c
};

struct WaveformExcerpt {
  ResyncOutcome outcome = ResyncOutcome::not_found;
  std::int64_t width = 0;      // the stretched-over part: [0, width)
  std::int64_t context = 0;    // frames shown either side
  std::int64_t corrupted = 0;  // its first `corrupted` frames stand in both files
  int channels = 0;            // drawn
  int channels_in_file = 0;
  std::vector<AxisRange> ranges;  // what is shown, in order; a break between two
  std::vector<TraceRun> traces[2];
};

// The ranges of the axis to show for a stretch of `width` frames with
// `context` frames either side.
std::vector<AxisRange> plot_ranges(std::int64_t width, std::int64_t context);

// Copies the values around the difference at `at`, resolved into `after`,
// decoding every frame as `channels` samples of `layout`, big-endian where
// `big_endian`. Only frames that lie whole among the bytes a side holds are
// shown.
WaveformExcerpt excerpt_around(const RunState& at, const ResyncFinding& finding,
                               const RunState& after, PcmLayout layout, int channels,
                               bool big_endian = false);

}  // namespace wavtwin
