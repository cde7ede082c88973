#include "report/held_frames.h"

#include <algorithm>

#include "report/waveform_excerpt.h"

namespace wavtwin {

// The run keeps the frames that the pictures show before a difference
// (where the file has them) and the search's whole reach after it.
DifferenceFrames frames_held_at(const RunState& at) {
  const std::int64_t fb = at.frame_bytes;
  DifferenceFrames frames;
  const unsigned char* const bufs[2] = {at.buf1, at.buf2};
  const unsigned char* const ends[2] = {at.end1, at.end2};
  const unsigned char* const positions[2] = {at.pos1, at.pos2};
  for (int f = 0; f < 2; ++f) {
    frames.at[f] = frame_number(bufs[f], positions[f], fb);
    const std::int64_t first = std::max<std::int64_t>(0, frames.at[f] - plot_context_frames);
    const std::int64_t end = std::max(first, (ends[f] - bufs[f]) / fb);
    frames.files[f].first_frame = first;
    frames.files[f].bytes = {bufs[f] + first * fb, static_cast<std::size_t>((end - first) * fb)};
  }
  return frames;
}

}  // namespace wavtwin
