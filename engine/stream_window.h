// One data chunk as the walk and the search see it: a bounded stretch of the
// file held in memory, moved forward as the positions move. The walk only
// goes forward and the search looks a bounded reach ahead, so a file of any
// size costs a few blocks of memory. A stream whose length shows only at its
// end (a pipe, a device) is held whole from the start, which is the same
// window with nothing left to read.
//
// Positions are byte offsets from the first byte of the data chunk.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

#include "engine/sample_buffer.h"
#include "wav/wave_info.h"

namespace wavtwin {

// Frames kept behind the positions when the window moves on: what the HTML
// report shows before a difference.
inline constexpr std::int64_t history_frames = 200;

// Where a window's bytes come from when they are not the file's own bytes
// (samples decoded in order from a compressed or foreign container). `read`
// delivers up to `count` bytes of the stream from `offset` on, whole frames
// of `frame_bytes` only: the bytes given, 0 at the end of the stream, -1
// when the stream cannot be read. Offsets only grow from call to call.
struct StreamSource {
  void* state = nullptr;
  std::int64_t (*read)(void* state, std::uint64_t offset, unsigned char* into,
                       std::uint64_t count) = nullptr;
  std::uint64_t frame_bytes = 1;
  // Why the last read failed, in the source's own words; may be empty.
  std::string_view (*why_failed)(const void* state) = nullptr;
};

// `bytes` rounded down to whole frames, and one frame at least: what a read
// from a source may ask for.
inline std::uint64_t whole_frames(std::uint64_t bytes, std::uint64_t frame_bytes) {
  return bytes < frame_bytes ? frame_bytes : bytes - bytes % frame_bytes;
}

struct StreamWindow {
  int fd = -1;                    // read with pread; -1 when held whole
  StreamSource source{};          // read through instead of pread when it has a `read`
  std::uint64_t file_offset = 0;  // of the chunk's first byte in the file
  std::uint64_t length = 0;       // bytes of the chunk counted at the load
  std::optional<SampleBuffer> memory;
  std::uint64_t first = 0;  // chunk offset of memory's first byte
  std::uint64_t held = 0;   // bytes held from `first`
  // The file as it was counted: another size or modification time later
  // means another program is writing it, and what is read no longer
  // belongs with what was read before.
  off_t counted_size = 0;
  timespec counted_mtime{};
  std::uint64_t bytes_read = 0;  // by pread, for the progress meter
};

// The bytes each pread asks for. Tests make it tiny so that every block
// edge falls among the frames they care about; the results never depend on
// it. Returns the size it replaces.
std::uint64_t set_read_block_bytes(std::uint64_t bytes);
std::uint64_t read_block_bytes();

// Bytes the search needs ahead of a position: its reach, the 16 frames of
// an agreement at the far end, and what the HTML report shows after it.
std::uint64_t search_ahead_bytes(std::int64_t frame_bytes);

// Counts the chunk (the declared size, but no more than the file still
// holds) and reads its first block; a stream of unknown length is read
// whole. False when the memory cannot be had or a read fails.
bool open_stream_window(WaveInfo& info, std::int64_t frame_bytes, StreamWindow& window);

// The same over a source of `length` bytes decoded from the file open at
// `fd`, which is watched for changes as a plain file is (-1: a source that
// nothing else can change, held in memory of its own). False when the
// memory cannot be had or the first read fails.
bool open_source_window(const StreamSource& source, int fd, std::uint64_t length,
                        std::int64_t frame_bytes, StreamWindow& window);

// A source whose length shows only at its end (a pipe, a file that does not
// say how many frames it holds), read whole as a pipe is. False when the
// memory cannot be had or a read fails.
bool hold_source_whole(const StreamSource& source, StreamWindow& window);

// Makes the window hold the bytes from `pos` on, `need` of them or up to the
// end of the chunk, with at least `history_frames` whole frames (and one
// more) before `pos` kept where the file has them. False when a read fails,
// the file ends before its counted length or the file has changed.
bool fill_window(StreamWindow& window, std::uint64_t pos, std::uint64_t need,
                 std::int64_t frame_bytes);

// Where chunk offset 0 would lie in memory, so that positions in memory
// differ from it by their chunk offsets. Only the held bytes may be read.
inline const unsigned char* chunk_base(const StreamWindow& window) {
  return window.memory->data() - window.first;
}
inline std::uint64_t held_end(const StreamWindow& window) { return window.first + window.held; }
inline bool holds_chunk_end(const StreamWindow& window) {
  return held_end(window) == window.length;
}

// Offset of the first non-zero byte among `count`, or `count`; four words
// at a time through the silence.
std::uint64_t first_nonzero(const unsigned char* bytes, std::uint64_t count);

// The silence skip over the whole chunk, read ahead in the same blocks: the
// chunk offset of the first frame holding a non-zero byte (or of the last
// partial frame when all are zero). Empty when a read fails.
std::optional<std::uint64_t> skip_stream_silence(StreamWindow& window, std::int64_t frame_bytes);

}  // namespace wavtwin
