// The state of one comparison run that the frame walk and the
// resynchronisation search share. Positions are pointers into the two loaded
// buffers; they only ever move forward and never pass their end.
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
};

// Frame number of a position, counted from the first byte of the data chunk
// so that skipped silence is included.
inline std::int64_t frame_number(const unsigned char* buf, const unsigned char* pos,
                                 std::int64_t frame_bytes) {
  return (pos - buf) / frame_bytes;
}

}  // namespace wavtwin
