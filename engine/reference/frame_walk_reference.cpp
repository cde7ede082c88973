/*
 * Compares one frame per step and stops at the first difference, or once either side holds less
 * than a whole frame ahead.
 */
#include "engine/reference/frame_walk_reference.h"

#include <cstddef>
#include <cstring>

namespace wavtwin {

bool walk_frame_by_frame(RunState& s) {
  const auto fb = static_cast<std::uint64_t>(s.frame_bytes);
  Side& one = s.sides[0];
  Side& two = s.sides[1];
  while (held_ahead(one) >= fb && held_ahead(two) >= fb) {
    if (std::memcmp(at_pos(one), at_pos(two), fb) != 0) return true;
    one.pos += fb;
    two.pos += fb;
    s.compared += 1;
  }
  return false;
}

}  // namespace wavtwin
