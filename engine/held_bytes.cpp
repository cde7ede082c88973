#include "engine/held_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/load_word.h"
#include "engine/resync_finding.h"

namespace wavtwin {

namespace {

// Large enough that a read costs little beside its copy, small enough that
// a block is still in the cache when the walk compares it.
constexpr std::uint64_t default_block_bytes = std::uint64_t{256} << 10;
std::uint64_t block_bytes = default_block_bytes;
constexpr std::uint64_t spare_blocks = 16;
// Read ahead by a crew, more of them, so that the crew is seldom waited for
// after the held bytes are moved back: on 8 cores two identical 600 MB
// files took 0.19 s with 16, 0.13 s with 32, 0.11 s with 48 (and 30 MiB).
constexpr std::uint64_t spare_blocks_read_ahead = 32;

// The context and the frame at the position itself.
std::uint64_t context_bytes(const RunSettings& settings) {
  return static_cast<std::uint64_t>(settings.context_frames + 1) *
         static_cast<std::uint64_t>(settings.frame_bytes);
}

Failure no_memory() { return Failure{}; }

// Moves the held bytes from `keep_from` on to the start of memory.
void slide(HeldBytes& held, std::uint64_t keep_from) {
  const std::uint64_t end = held_end(held);
  unsigned char* bytes = held.memory->bytes();
  if (keep_from < end) {
    std::memmove(bytes, bytes + (keep_from - held.first), end - keep_from);
    held.held = end - keep_from;
  } else {
    held.held = 0;
  }
  held.first = keep_from;
}

// Queues the blocks from the end of what is held or queued to the end of the
// memory (or of the chunk) with the crew.
void queue_ahead(HeldBytes& held) {
  const std::uint64_t unit = held.source->unit();
  const std::uint64_t end = std::min(held.length, held.first + held.memory->capacity());
  std::uint64_t at = held_end(held) + held.queued;
  while (at < end) {
    const std::uint64_t count = whole_frames(std::min(block_bytes, end - at), unit);
    if (!held.crew->queue(at, held.memory->bytes() + (at - held.first), count)) break;
    at += count;
    held.queued += count;
  }
}

// Takes the crew's oldest read into what is held.
Status take_queued(HeldBytes& held) {
  const Result<std::uint64_t> n = held.crew->take();
  if (!n) return n.failure();
  held.held += *n;
  held.bytes_read += *n;
  held.queued -= *n;
  return Done{};
}

// Reads on from the held end up to `until`, a block at a time. Each block
// must arrive whole, since the chunk was counted.
Status read_until(HeldBytes& held, std::uint64_t until) {
  ByteSource& source = *held.source;
  if (held.crew) {
    queue_ahead(held);
    while (held_end(held) < until && held.queued > 0) {
      if (Status taken = take_queued(held); !taken) return taken;
    }
    return Done{};
  }
  const std::uint64_t unit = source.unit();
  // A source of whole frames: what is asked for is read up to the end of
  // its last frame. The room and the length are whole frames, so that end
  // is never beyond either.
  if (until % unit != 0) until += unit - until % unit;
  unsigned char* bytes = held.memory->bytes();
  while (held_end(held) < until) {
    const std::uint64_t count = whole_frames(std::min(block_bytes, until - held_end(held)), unit);
    const Result<std::uint64_t> n = source.read(held_end(held), bytes + held.held, count);
    if (!n) return n.failure();
    if (*n == 0) return Failure{};  // cut short since it was counted
    held.held += *n;
    held.bytes_read += *n;
  }
  return Done{};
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

std::uint64_t search_ahead_bytes(const RunSettings& settings) {
  return static_cast<std::uint64_t>(reach_frames + match_frames + settings.context_frames) *
         static_cast<std::uint64_t>(settings.frame_bytes);
}

Status hold_first_block(HeldBytes& held, ByteSource& source, std::uint64_t length,
                        const RunSettings& settings, unsigned readers) {
  // The old crew's reads end before the memory they fill is let go.
  held.crew.reset();
  held = HeldBytes{};
  held.source = &source;
  held.length = length - length % source.unit();
  held.keep_behind = context_bytes(settings);
  // Room for the context, the search's reach and some blocks more, so that
  // the held bytes are moved back to the start only once every few blocks,
  // not at every difference that asks for the search's reach ahead. Where
  // the room for reading ahead cannot be had, the chunk is read without.
  const auto reserve_room = [&](std::uint64_t spare) {
    std::uint64_t room = held.keep_behind + search_ahead_bytes(settings) + spare * block_bytes;
    room -= room % source.unit();
    held.memory = SampleBuffer::reserve(std::min(held.length, room));
  };
  if (readers > 0) reserve_room(spare_blocks_read_ahead);
  if (!held.memory) {
    readers = 0;
    reserve_room(spare_blocks);
  }
  if (!held.memory) return no_memory();
  if (readers > 0 && held.length > held.memory->capacity()) {
    // Each read a block, and one shorter at most where the memory ends.
    held.crew =
        std::make_unique<ReadCrew>(source, readers, held.memory->capacity() / block_bytes + 2);
    if (!held.crew->started()) return held.crew->started().failure();
  }
  return fill_held(held, 0, block_bytes);
}

Status hold_stream(HeldBytes& held, ByteSource& source, std::uint64_t declared,
                   const RunSettings& settings) {
  held.crew.reset();
  held = HeldBytes{};
  const std::uint64_t unit = source.unit();
  held.keep_behind = context_bytes(settings);
  std::uint64_t room = held.keep_behind + search_ahead_bytes(settings) + spare_blocks * block_bytes;
  room -= room % unit;
  held.memory = SampleBuffer::reserve(std::min(declared, room));
  if (!held.memory) return no_memory();
  // What arrives until the room is full: all there is, or the first of it.
  const std::uint64_t ahead = held.memory->capacity();
  bool ended = false;
  while (!ended && held.held < ahead) {
    const Result<std::uint64_t> n =
        source.read(held.held, held.memory->bytes() + held.held,
                    whole_frames(std::min(block_bytes, ahead - held.held), unit));
    if (!n) return n.failure();
    ended = *n == 0;
    held.held += *n;
  }
  held.bytes_read = held.held;
  if (ended || held.held >= declared) {
    held.memory->set_size(held.held);
    held.length = held.held;
    return Done{};
  }
  held.source = &source;
  held.length = declared - declared % unit;
  return Done{};
}

Status hold_whole(HeldBytes& held, ByteSource& source, std::uint64_t limit) {
  held.crew.reset();
  held = HeldBytes{};
  std::optional<SampleBuffer> memory = SampleBuffer::reserve(std::min(limit, block_bytes));
  if (!memory) return no_memory();
  const std::uint64_t piece = whole_frames(block_bytes, source.unit());
  std::uint64_t size = 0;
  while (size < limit) {
    if (memory->capacity() - size < piece &&
        !memory->grow(std::min(limit, std::max(size * 2, size + piece)))) {
      return no_memory();
    }
    const std::uint64_t want =
        whole_frames(std::min(piece, memory->capacity() - size), source.unit());
    const Result<std::uint64_t> n = source.read(size, memory->bytes() + size, want);
    if (!n) return n.failure();
    if (*n == 0) break;
    size += *n;
  }
  memory->set_size(size);
  held.memory = std::move(memory);
  held.length = size;
  held.held = size;
  return Done{};
}

Status fill_held(HeldBytes& held, std::uint64_t pos, std::uint64_t need) {
  const std::uint64_t target = std::min(held.length, pos + std::min(need, held.length));
  if (held_end(held) >= target) return Done{};
  // Read at least a whole block, so that walking on costs one read per
  // block; when that does not fit behind what is held, drop what lies more
  // than the context before `pos`.
  const std::uint64_t wanted =
      std::min(held.length, std::max(target, held_end(held) + block_bytes));
  if (wanted > held.first + held.memory->capacity()) {
    // What the crew reads lies before the memory's end, so all of it is
    // wanted; it must be in before the bytes are moved under it.
    while (held.queued > 0) {
      if (Status taken = take_queued(held); !taken) return taken;
    }
    slide(held, std::max(held.first, pos > held.keep_behind ? pos - held.keep_behind : 0));
  }
  return read_until(held, std::min(wanted, held.first + held.memory->capacity()));
}

Result<std::uint64_t> skip_held_silence(HeldBytes& held, std::int64_t frame_bytes) {
  const auto fb = static_cast<std::uint64_t>(frame_bytes);
  std::uint64_t pos = 0;
  for (;;) {
    if (Status filled = fill_held(held, pos, block_bytes); !filled) return filled.failure();
    const std::uint64_t end = held_end(held);
    const std::uint64_t at =
        pos + first_nonzero(held_span(held).data() + (pos - held.first), end - pos);
    if (at < end) return at / fb * fb;
    if (holds_chunk_end(held)) return held.length / fb * fb;
    pos = end;
  }
}

}  // namespace wavtwin
