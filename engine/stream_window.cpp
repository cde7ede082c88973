#include "engine/stream_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/load_samples.h"
#include "engine/load_word.h"
#include "engine/resync_search.h"

namespace wavtwin {

namespace {

// Large enough that a read costs little beside its copy, small enough that
// a block is still in the cache when the walk compares it.
constexpr std::uint64_t default_block_bytes = std::uint64_t{256} << 10;
std::uint64_t block_bytes = default_block_bytes;
constexpr std::uint64_t spare_blocks = 16;

std::uint64_t history_bytes(std::int64_t frame_bytes) {
  return static_cast<std::uint64_t>(history_frames + 1) * static_cast<std::uint64_t>(frame_bytes);
}

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A write to the file since it was counted, or another length: the bytes
// read from now on may not belong with those read before.
bool unchanged(const StreamWindow& window) {
  if (window.fd < 0 && window.source.read != nullptr) return true;
  struct stat st {};
  return fstat(window.fd, &st) == 0 && st.st_size == window.counted_size &&
         same_time(st.st_mtim, window.counted_mtime);
}

// Moves the held bytes from `keep_from` on to the start of memory.
void slide(StreamWindow& window, std::uint64_t keep_from) {
  const std::uint64_t end = held_end(window);
  unsigned char* bytes = window.memory->bytes();
  if (keep_from < end) {
    std::memmove(bytes, bytes + (keep_from - window.first), end - keep_from);
    window.held = end - keep_from;
  } else {
    window.held = 0;
  }
  window.first = keep_from;
}

// Reads on from the held end up to `until`, a block at a time. Each block
// must arrive whole, since the chunk was counted, and the file must still
// be the one that was counted.
bool read_until(StreamWindow& window, std::uint64_t until) {
  unsigned char* bytes = window.memory->bytes();
  const StreamSource& source = window.source;
  // A source gives whole frames only: what is asked for is read up to the
  // end of its last frame. The room and the length are whole frames, so
  // that end is never beyond either.
  if (source.read != nullptr && until % source.frame_bytes != 0) {
    until += source.frame_bytes - until % source.frame_bytes;
  }
  while (held_end(window) < until) {
    std::uint64_t count = std::min(block_bytes, until - held_end(window));
    if (source.read != nullptr) count = whole_frames(count, source.frame_bytes);
    const std::int64_t n =
        source.read != nullptr
            ? source.read(source.state, held_end(window), bytes + window.held, count)
            : pread(window.fd, bytes + window.held, count,
                    static_cast<off_t>(window.file_offset + held_end(window)));
    if (n < 0 && source.read == nullptr && errno == EINTR) continue;
    if (n <= 0) return false;
    window.held += static_cast<std::uint64_t>(n);
    window.bytes_read += static_cast<std::uint64_t>(n);
    if (!unchanged(window)) return false;
  }
  return true;
}

}  // namespace

std::uint64_t first_nonzero(const unsigned char* bytes, std::uint64_t count) {
  std::uint64_t i = 0;
  while (i + 32 <= count && (load_word(bytes + i) | load_word(bytes + i + 8) |
                             load_word(bytes + i + 16) | load_word(bytes + i + 24)) == 0) {
    i += 32;
  }
  while (i < count && bytes[i] == 0) ++i;
  return i;
}

std::uint64_t set_read_block_bytes(std::uint64_t bytes) {
  return std::exchange(block_bytes, bytes == 0 ? default_block_bytes : bytes);
}

std::uint64_t read_block_bytes() { return block_bytes; }

std::uint64_t search_ahead_bytes(std::int64_t frame_bytes) {
  return static_cast<std::uint64_t>(reach_frames + match_frames + history_frames) *
         static_cast<std::uint64_t>(frame_bytes);
}

namespace {

// Room for the history, the search's reach and some blocks more, so that
// the held bytes are moved back to the start only once every few blocks,
// not at every difference that asks for the search's reach ahead.
bool reserve_room(StreamWindow& window, std::int64_t frame_bytes) {
  std::uint64_t room =
      history_bytes(frame_bytes) + search_ahead_bytes(frame_bytes) + spare_blocks * block_bytes;
  room -= room % window.source.frame_bytes;
  window.memory = SampleBuffer::reserve(std::min(window.length, room));
  return window.memory.has_value();
}

bool count_file(StreamWindow& window, int fd) {
  if (fd < 0 && window.source.read != nullptr) return true;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  window.fd = fd;
  window.counted_size = st.st_size;
  window.counted_mtime = st.st_mtim;
  return true;
}

}  // namespace

bool open_stream_window(WaveInfo& info, std::int64_t frame_bytes, StreamWindow& window) {
  window = StreamWindow{};
  const std::optional<std::uint64_t> length = bytes_to_load(info);
  if (!length) {
    window.memory = load_samples(info);
    if (!window.memory) return false;
    window.length = window.memory->size();
    window.held = window.length;
    return true;
  }
  const long at = std::ftell(info.fp);
  if (at < 0 || !count_file(window, fileno(info.fp))) return false;
  window.file_offset = static_cast<std::uint64_t>(at);
  window.length = *length;
  if (!reserve_room(window, frame_bytes)) return false;
  info.data_size = static_cast<std::uint32_t>(window.length);
  return fill_window(window, 0, block_bytes, frame_bytes);
}

bool open_source_window(const StreamSource& source, int fd, std::uint64_t length,
                        std::int64_t frame_bytes, StreamWindow& window) {
  window = StreamWindow{};
  window.source = source;
  window.length = length - length % source.frame_bytes;
  if (!count_file(window, fd) || !reserve_room(window, frame_bytes)) return false;
  return fill_window(window, 0, block_bytes, frame_bytes);
}

bool hold_source_whole(const StreamSource& source, StreamWindow& window) {
  window = StreamWindow{};
  std::optional<SampleBuffer> memory = SampleBuffer::reserve(block_bytes);
  if (!memory) return false;
  const std::uint64_t piece = whole_frames(block_bytes, source.frame_bytes);
  std::uint64_t size = 0;
  for (;;) {
    if (memory->capacity() - size < piece && !memory->grow(std::max(size * 2, size + piece))) {
      return false;
    }
    const std::int64_t n = source.read(source.state, size, memory->bytes() + size, piece);
    if (n < 0) return false;
    if (n == 0) break;
    size += static_cast<std::uint64_t>(n);
  }
  memory->set_size(size);
  window.memory = std::move(memory);
  window.length = size;
  window.held = size;
  return true;
}

bool fill_window(StreamWindow& window, std::uint64_t pos, std::uint64_t need,
                 std::int64_t frame_bytes) {
  const std::uint64_t target = std::min(window.length, pos + std::min(need, window.length));
  if (held_end(window) >= target) return true;
  // Read at least a whole block, so that walking on costs one read per
  // block; when that does not fit behind what is held, drop what lies more
  // than the history before `pos`.
  const std::uint64_t wanted =
      std::min(window.length, std::max(target, held_end(window) + block_bytes));
  if (wanted > window.first + window.memory->capacity()) {
    const std::uint64_t history = history_bytes(frame_bytes);
    slide(window, std::max(window.first, pos > history ? pos - history : 0));
  }
  return read_until(window, std::min(wanted, window.first + window.memory->capacity()));
}

std::optional<std::uint64_t> skip_stream_silence(StreamWindow& window, std::int64_t frame_bytes) {
  const auto fb = static_cast<std::uint64_t>(frame_bytes);
  std::uint64_t pos = 0;
  for (;;) {
    if (!fill_window(window, pos, block_bytes, frame_bytes)) return std::nullopt;
    const std::uint64_t end = held_end(window);
    const std::uint64_t at = pos + first_nonzero(chunk_base(window) + pos, end - pos);
    if (at < end) return at / fb * fb;
    if (holds_chunk_end(window)) return window.length / fb * fb;
    pos = end;
  }
}

}  // namespace wavtwin
