// One data chunk as the walk and the search see it: a bounded stretch of it
// held in memory of the run's own, moved forward as the positions move and
// read only through the chunk's ByteSource. The walk only goes forward and
// the search looks a bounded reach ahead, so a file of any size costs a few
// blocks of memory. A pipe is held the same way, counted by what its header
// declares (one whose header does not know it is spooled first,
// engine/pipe_spool.h); a stream whose length shows only at its end (a
// decoder that does not say how many frames it holds) is held whole from
// the start, which is the same buffer with nothing left to read.
//
// Positions are byte offsets from the first byte of the data chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/byte_source.h"
#include "engine/read_crew.h"
#include "engine/run_state.h"
#include "engine/sample_buffer.h"
#include "platform/result.h"

namespace wavtwin {

struct HeldBytes {
  ByteSource* source = nullptr;  // not owned; null when held whole
  std::uint64_t length = 0;      // bytes of the chunk counted at the load
  std::optional<SampleBuffer> memory;
  std::uint64_t first = 0;        // chunk offset of memory's first byte
  std::uint64_t held = 0;         // bytes held from `first`
  std::uint64_t keep_behind = 0;  // bytes kept behind a position when moving on
  std::uint64_t bytes_read = 0;   // from the source, for the progress meter
  std::uint64_t queued = 0;       // bytes past the held end queued with the crew
  // Reads ahead into the memory past the held end, where there is one.
  // Last, so that its reads are over before the memory goes.
  std::unique_ptr<ReadCrew> crew;
};

// The bytes each read asks for. Tests make it tiny so that every block
// edge falls among the frames they care about; the results never depend on
// it. Returns the size it replaces.
std::uint64_t set_read_block_bytes(std::uint64_t bytes);
std::uint64_t read_block_bytes();

// Bytes the search needs ahead of a position: its reach, the 16 frames of
// an agreement at the far end, and the context the report shows after it.
std::uint64_t search_ahead_bytes(const RunSettings& settings);

// Holds the first block of a chunk of `length` bytes read from `source`,
// with room for the context behind a position and the search's reach ahead.
// The source must outlive the held bytes. With `readers`, a chunk larger
// than that room is read ahead by a crew of that many, and the source must
// be one that a ReadCrew may read; the bytes held, the reads' results and
// the failures are the same. A Failure when the memory cannot be had or the
// read fails.
Status hold_first_block(HeldBytes& held, ByteSource& source, std::uint64_t length,
                        const RunSettings& settings, unsigned readers = 0);

// Reads a source whose length shows only at its end to that end (no more
// than `limit` bytes), all of it held. A Failure when the memory cannot be
// had or a read fails.
Status hold_whole(HeldBytes& held, ByteSource& source, std::uint64_t limit = UINT64_MAX);

// A declared size from this on is taken for the mark of a writer that did
// not know the length (sox writes 0x7ffff000 to a pipe, ffmpeg 0xffffffff).
inline constexpr std::uint64_t length_not_known = 0x7ffff000;

// Whether `declared` is that mark: sox rounds it down to whole frames, so
// within a frame of it counts too.
inline bool declares_no_length(std::uint64_t declared, std::uint64_t frame_bytes) {
  return declared + frame_bytes > length_not_known;
}

// A source that can be read only once and on (a pipe) and whose header
// declares `declared` bytes: read ahead as far as the room that
// hold_first_block takes. When it ends there, or holds no more than it
// declares, it is held whole; else it is counted as `declared` bytes and
// held a stretch at a time like a file, and ending before that is a read
// that fails. The declared length must be known (not declares_no_length).
Status hold_stream(HeldBytes& held, ByteSource& source, std::uint64_t declared,
                   const RunSettings& settings);

// Makes the buffer hold the bytes from `pos` on, `need` of them or up to the
// end of the chunk, with the `keep_behind` bytes before `pos` kept where
// the chunk has them. A Failure when a read fails, the source ends before
// the counted length or the file has changed.
Status fill_held(HeldBytes& held, std::uint64_t pos, std::uint64_t need);

inline std::uint64_t held_end(const HeldBytes& held) { return held.first + held.held; }
inline bool holds_chunk_end(const HeldBytes& held) { return held_end(held) == held.length; }
inline std::span<const unsigned char> held_span(const HeldBytes& held) {
  return {held.memory->data(), held.held};
}

// The side of the run over what is held, standing at `pos`.
inline Side side_of(const HeldBytes& held, std::uint64_t pos) {
  return {held_span(held), held.first, pos, held.length};
}

// Offset of the first non-zero byte among `count`, or `count`; four words
// at a time through the silence.
std::uint64_t first_nonzero(const unsigned char* bytes, std::uint64_t count);

// The silence skip over the whole chunk, read ahead in the same blocks: the
// chunk offset of the first frame holding a non-zero byte (or of the last
// partial frame when all are zero). A Failure when a read fails.
Result<std::uint64_t> skip_held_silence(HeldBytes& held, std::int64_t frame_bytes);

}  // namespace wavtwin
