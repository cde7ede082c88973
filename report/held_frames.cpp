#include "report/held_frames.h"

#include <algorithm>

namespace wavtwin {

// The run keeps the frames that the pictures show before a difference
// (where the file has them) and the search's whole reach after it.
DifferenceFrames frames_held_at(const RunState& at) {
  const std::int64_t fb = at.frame_bytes;
  DifferenceFrames frames;
  for (int f = 0; f < 2; ++f) {
    const Side& side = at.sides[f];
    frames.at[f] = frame_number(side, fb);
    // Whole frames held, from the context before the position (or the first
    // held frame, if later) to the held end.
    const auto held_first = static_cast<std::int64_t>((side.held_from + fb - 1) / fb);
    const auto held_last = static_cast<std::int64_t>(held_end(side) / fb);
    const std::int64_t first =
        std::max({std::int64_t{0}, held_first, frames.at[f] - at.context_frames});
    const std::int64_t end = std::max(first, held_last);
    frames.files[f].first_frame = first;
    frames.files[f].bytes = side.held.subspan(
        static_cast<std::size_t>(static_cast<std::uint64_t>(first * fb) - side.held_from),
        static_cast<std::size_t>((end - first) * fb));
  }
  return frames;
}

}  // namespace wavtwin
