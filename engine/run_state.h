// The state of one comparison run that the frame walk and the
// resynchronisation search share. Positions are pointers into the part of
// each data chunk held in memory; they only ever move forward and never pass
// its end. buf1 and buf2 stand where the chunk's first byte would lie, so
// that a position's distance from them is its offset in the chunk; only the
// bytes from the held part's start up to end1 and end2 may be read. The
// search always finds its whole reach held, or the chunk's end.
#pragma once

#include <cstdint>

namespace wavtwin {

struct RunState {
  const unsigned char* buf1;
  const unsigned char* end1;  // exclusive
  const unsigned char* buf2;
  const unsigned char* end2;  // exclusive
  const unsigned char* pos1;
  const unsigned char* pos2;
  std::int64_t frame_bytes;  // at least 1
  std::int64_t compared;
  std::int64_t differences;
  std::int64_t dropped;
  // The chunks' exclusive ends, of which the held parts may stop short;
  // never read through. Set by the run; the walk and the search do not
  // look at them.
  const unsigned char* chunk_end1 = nullptr;
  const unsigned char* chunk_end2 = nullptr;
};

// Frame number of a position, counted from the first byte of the data chunk
// so that skipped silence is included.
inline std::int64_t frame_number(const unsigned char* buf, const unsigned char* pos,
                                 std::int64_t frame_bytes) {
  return (pos - buf) / frame_bytes;
}

}  // namespace wavtwin
