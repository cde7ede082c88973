/*
 * Serves reads at offsets in widened bytes by mapping them to stored frames, fetching those into
 * scratch_ and widening them into the caller's buffer.
 */
#include "decode/widened_bytes.h"

#include <algorithm>

namespace wavtwin {

Result<std::uint64_t> WidenedBytes::read(std::uint64_t offset, unsigned char* into,
                                         std::uint64_t count) {
  const std::uint64_t stored_frame = layout_.stored_frame_bytes();
  // Offset and count both round down to whole frames. For 24-bit stereo, offset 800 is frame 100,
  // which starts 600 bytes into the data.
  const std::uint64_t first = offset / unit();
  const std::uint64_t in_data = layout_.data_bytes / stored_frame;
  if (first >= in_data) return std::uint64_t{0};
  const std::uint64_t frames = std::min(count / unit(), in_data - first);
  const std::uint64_t want = frames * stored_frame;
  if (scratch_.size() < want) scratch_.resize(want);
  // A short read is followed up, so that only the end of the file ends the
  // frames given.
  std::uint64_t got = 0;
  while (got < want) {
    const Result<std::uint64_t> n = stored_.read(layout_.data_offset + first * stored_frame + got,
                                                 scratch_.data() + got, want - got);
    if (!n) return n.failure();
    if (*n == 0) break;
    got += *n;
  }
  // A frame cut short by the file's end is dropped: 13 bytes of 6-byte frames give 2.
  const std::uint64_t whole = got / stored_frame;
  widen_frames(layout_, scratch_.data(), whole, into);
  return whole * unit();
}

}  // namespace wavtwin
