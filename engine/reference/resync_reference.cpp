#include "engine/reference/resync_reference.h"

#include <cstring>

#include "engine/resync_search.h"

namespace wavtwin {

namespace {

struct Search {
  const unsigned char* pos1;
  const unsigned char* pos2;
  std::int64_t frame_bytes;
  std::int64_t match_bytes;
  std::int64_t search_bytes;

  // Whether file 1 from pos1 + offset1 and file 2 from pos2 + offset2 agree
  // on a whole match. Both offsets are below search_bytes, which keeps every
  // byte compared inside both buffers.
  bool agree(std::int64_t offset1, std::int64_t offset2) const {
    return std::memcmp(pos1 + offset1, pos2 + offset2, static_cast<std::size_t>(match_bytes)) == 0;
  }
};

}  // namespace

ResyncFinding find_resync_reference(const RunState& state) {
  const Search s{at_pos(state.sides[0]), at_pos(state.sides[1]), state.frame_bytes,
                 match_frames * state.frame_bytes, search_bytes_for(state)};
  const std::int64_t fb = s.frame_bytes;

  // Nearest first: at each offset a drop in file 1, then a drop in file 2,
  // then a corrupted stretch of that length.
  for (std::int64_t k = 1; k * fb < s.search_bytes; ++k) {
    const std::int64_t e = k * fb;
    if (s.agree(0, e)) return {ResyncOutcome::file1_dropped, 0, e, 0, k};
    if (s.agree(e, 0)) return {ResyncOutcome::file2_dropped, e, 0, 0, k};
    if (s.agree(e, e)) return {ResyncOutcome::corrupted, e, e, k, 0};
  }

  // A corrupted stretch of i frames followed by a drop of j - i frames; every
  // shorter corruption is tried before any longer one, however long its drop.
  for (std::int64_t i = 1; i * fb < s.search_bytes; ++i) {
    const std::int64_t e = i * fb;
    for (std::int64_t j = i + 1; j * fb < s.search_bytes; ++j) {
      const std::int64_t d = j * fb;
      if (s.agree(e, d)) return {ResyncOutcome::corrupted_file1_dropped, e, d, i, j - i};
      if (s.agree(d, e)) return {ResyncOutcome::corrupted_file2_dropped, d, e, i, j - i};
    }
  }

  return {ResyncOutcome::not_found, 0, 0, 0, 0};
}

}  // namespace wavtwin
