#include "engine/frame_walk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/load_word.h"

namespace wavtwin {

namespace {

// Large enough that the call costs nothing beside the comparison, small
// enough that finding the byte inside a differing block stays cheap.
constexpr std::uint64_t block_bytes = 4096;

// Offset of the first byte at which `a` and `b` differ, within `count`
// bytes that are known to hold a difference.
std::uint64_t locate_difference(const unsigned char* a, const unsigned char* b,
                                std::uint64_t count) {
  std::uint64_t at = 0;
  while (at + sizeof(std::uint64_t) <= count && load_word(a + at) == load_word(b + at)) {
    at += sizeof(std::uint64_t);
  }
  while (a[at] == b[at]) ++at;
  return at;
}

// Offset of the first differing byte of the first `count` bytes, or `count`
// when they are all equal.
std::uint64_t first_difference(const unsigned char* a, const unsigned char* b,
                               std::uint64_t count) {
  for (std::uint64_t at = 0; at < count; at += block_bytes) {
    const std::uint64_t length = std::min(block_bytes, count - at);
    if (std::memcmp(a + at, b + at, length) != 0) {
      return at + locate_difference(a + at, b + at, length);
    }
  }
  return count;
}

}  // namespace

bool walk_to_difference(RunState& state) {
  const auto fb = static_cast<std::uint64_t>(state.frame_bytes);
  Side& one = state.sides[0];
  Side& two = state.sides[1];
  const std::uint64_t frames = std::min(held_ahead(one) / fb, held_ahead(two) / fb);
  const std::uint64_t equal = first_difference(at_pos(one), at_pos(two), frames * fb) / fb;
  one.pos += equal * fb;
  two.pos += equal * fb;
  state.compared += static_cast<std::int64_t>(equal);
  return equal < frames;
}

}  // namespace wavtwin
