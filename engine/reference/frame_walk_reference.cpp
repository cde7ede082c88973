#include "engine/reference/frame_walk_reference.h"

#include <cstddef>
#include <cstring>

namespace wavtwin {

bool walk_frame_by_frame(RunState& s) {
  while (s.end1 - s.pos1 >= s.frame_bytes && s.end2 - s.pos2 >= s.frame_bytes) {
    if (std::memcmp(s.pos1, s.pos2, static_cast<std::size_t>(s.frame_bytes)) != 0) return true;
    s.pos1 += s.frame_bytes;
    s.pos2 += s.frame_bytes;
    s.compared += 1;
  }
  return false;
}

}  // namespace wavtwin
