// The state of one comparison run that the frame walk and the
// resynchronisation search share: one Side for each file, and the counts.
// A side holds a stretch of its data chunk in memory as a span, with the
// chunk offset of its first byte; its position is a chunk offset too, only
// ever moves forward and never passes the held end. Only the held bytes may
// be read, and every pointer the walk and the search make lies among them.
// The search always finds its whole reach held, or the chunk's end.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace wavtwin {

// Frames shown either side of a difference in the HTML report, and so kept
// held behind the positions and read ahead beyond the search's reach.
inline constexpr std::int64_t default_context_frames = 200;

// What a run is set to: the bytes of one frame (at least 1) and the
// context the report shows around a difference, which the held bytes are
// sized from.
struct RunSettings {
  std::int64_t frame_bytes = 1;
  std::int64_t context_frames = default_context_frames;
};

struct Side {
  std::span<const unsigned char> held;  // the bytes held
  std::uint64_t held_from = 0;          // chunk offset of held[0]
  std::uint64_t pos = 0;                // chunk offset of the next frame to compare
  std::uint64_t chunk_end = 0;          // bytes in the chunk; the held part may stop short
};

// The held end, a chunk offset.
inline std::uint64_t held_end(const Side& side) { return side.held_from + side.held.size(); }

// The byte at the side's position; only the bytes up to the held end may be
// read from it.
inline const unsigned char* at_pos(const Side& side) {
  return side.held.data() + (side.pos - side.held_from);
}

// Bytes held from the position on.
inline std::uint64_t held_ahead(const Side& side) { return held_end(side) - side.pos; }

// A side over bytes held whole from the chunk's start, standing at `pos`.
inline Side side_over(std::span<const unsigned char> bytes, std::uint64_t pos = 0) {
  return {bytes, 0, pos, bytes.size()};
}

struct RunState {
  std::array<Side, 2> sides;  // file 1, file 2
  std::int64_t frame_bytes;   // at least 1
  std::int64_t compared;
  std::int64_t differences;
  std::int64_t dropped;
  std::int64_t context_frames = default_context_frames;
};

// Frame number of a side's position, counted from the first byte of the
// data chunk so that skipped silence is included.
inline std::int64_t frame_number(const Side& side, std::int64_t frame_bytes) {
  return static_cast<std::int64_t>(side.pos) / frame_bytes;
}

}  // namespace wavtwin
