#include "engine/resync_search.h"

#include <algorithm>
#include <cstring>

#include "engine/load_word.h"
#include "engine/offset_screen.h"
#include "engine/pair_search.h"

namespace wavtwin {

std::int64_t search_bytes_for(const RunState& state) {
  const std::int64_t match_bytes = match_frames * state.frame_bytes;
  const auto ahead1 = static_cast<std::int64_t>(held_ahead(state.sides[0]));
  const auto ahead2 = static_cast<std::int64_t>(held_ahead(state.sides[1]));
  return std::min({ahead1 - match_bytes, ahead2 - match_bytes, reach_frames * state.frame_bytes});
}

ResyncFinding find_resync(const RunState& state, SearchMemory& memory) {
  const std::int64_t fb = state.frame_bytes;
  const std::int64_t search_bytes = search_bytes_for(state);
  // Offsets k * fb below search_bytes, k from 1.
  const std::int64_t offsets = search_bytes > 0 ? (search_bytes - 1) / fb : 0;
  const auto match_bytes = static_cast<std::size_t>(match_frames * fb);
  const unsigned char* pos1 = at_pos(state.sides[0]);
  const unsigned char* pos2 = at_pos(state.sides[1]);
  auto agree = [match_bytes](const unsigned char* a, const unsigned char* b) {
    return std::memcmp(a, b, match_bytes) == 0;
  };

  // With no offset to try, fewer than eight bytes may be left.
  if (offsets < 1) return {ResyncOutcome::not_found, 0, 0, 0, 0};

  // Nearest first: at each offset a drop in file 1, then a drop in file 2,
  // then a corrupted stretch of that length. A match is at least 16 bytes
  // long, so its first eight bytes tell most candidates apart without a
  // call.
  const std::uint64_t first1 = load_word(pos1);
  const std::uint64_t first2 = load_word(pos2);
  auto try_offset = [&](std::int64_t k, ResyncFinding& found) {
    const std::int64_t e = k * fb;
    const std::uint64_t ahead1 = load_word(pos1 + e);
    const std::uint64_t ahead2 = load_word(pos2 + e);
    if (ahead2 == first1 && agree(pos1, pos2 + e)) {
      found = {ResyncOutcome::file1_dropped, 0, e, 0, k};
    } else if (ahead1 == first2 && agree(pos1 + e, pos2)) {
      found = {ResyncOutcome::file2_dropped, e, 0, 0, k};
    } else if (ahead1 == ahead2 && agree(pos1 + e, pos2 + e)) {
      found = {ResyncOutcome::corrupted, e, e, k, 0};
    } else {
      return false;
    }
    return true;
  };
  // Almost every offset fails all three first-word tests; where frames are
  // four or eight bytes long the screen rules out several at once, and only
  // the offsets it leaves are tried one by one.
  const std::int64_t step = offset_screen::offsets_per_step(fb);
  ResyncFinding found{};
  for (std::int64_t k = 1; k <= offsets;) {
    const std::int64_t from = offset_screen::next_candidate(pos1, pos2, fb, k, offsets);
    const std::int64_t to = std::min(offsets, from + step - 1);
    for (std::int64_t candidate = from; candidate <= to; ++candidate) {
      if (try_offset(candidate, found)) return found;
    }
    k = to + 1;
  }

  return find_corruption_and_drop({pos1, pos2, fb, offsets}, default_quick_key_misses(offsets),
                                  memory);
}

bool resync_after_mismatch(RunState& state, RunSink& sink, SearchMemory& memory) {
  const std::int64_t fb = state.frame_bytes;
  const RunState at = state;
  const std::int64_t frame1 = frame_number(state.sides[0], fb);
  const std::int64_t frame2 = frame_number(state.sides[1], fb);
  sink.difference_found({frame1, frame2});
  state.differences += 1;

  const ResyncFinding found = find_resync(state, memory);
  if (found.outcome == ResyncOutcome::not_found) {
    sink.difference_explained({{frame1, frame2, found, frame1, frame2}, at, state});
    return false;
  }

  state.sides[0].pos += static_cast<std::uint64_t>(found.advance1);
  state.sides[1].pos += static_cast<std::uint64_t>(found.advance2);
  const bool two_dimensional = found.outcome == ResyncOutcome::corrupted_file1_dropped ||
                               found.outcome == ResyncOutcome::corrupted_file2_dropped;
  // A corrupted stretch counts once per frame; a drop and the mismatch itself
  // once. Only the one-dimensional outcomes count their frames as compared.
  if (found.corrupted > 0) state.differences += found.corrupted - 1;
  if (!two_dimensional) state.compared += found.corrupted + found.dropped;
  state.dropped += found.dropped;

  const Difference difference{frame1, frame2, found, frame_number(state.sides[0], fb),
                              frame_number(state.sides[1], fb)};
  sink.difference_explained({difference, at, state});
  return true;
}

}  // namespace wavtwin
