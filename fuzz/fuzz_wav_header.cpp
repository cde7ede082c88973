// The header reader over arbitrary bytes, and the loader behind it on a
// stream whose length it cannot learn (as with a pipe). Besides what the
// sanitizers catch, an accepted header must leave the stream right behind a
// "data" chunk header whose size is the one reported, and the loader must
// deliver exactly the bytes that follow, up to that size.
//
// The same bytes then go to --any-format's reader as a file: whatever
// libsndfile makes of them, opening either succeeds with a format that has
// frames or fails with a reason, and the decoded stream delivers whole
// frames only, never more than the file said it holds.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "decode/sound_file.h"
#include "engine/comparison_run.h"
#include "engine/stream_window.h"
#include "wav/byte_order.h"
#include "wav/wav_header.h"

using namespace wavtwin;

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

void decode_as_any_format(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
  if (fd < 0) return;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return;
  }
  SoundFile file;
  std::string why;
  const SoundOpen opened = sound_open("/proc/self/fd/" + std::to_string(fd), file, why);
  close(fd);
  if (opened != SoundOpen::opened) {
    require(!why.empty());
    return;
  }
  const StreamSource source = decoded_source(file);
  require(file.channels >= 1 && source.frame_bytes >= 4);
  // A few kilobytes can decode to gigabytes; a bounded stretch of each
  // stream is enough to exercise the decoder.
  constexpr std::uint64_t most_bytes = std::uint64_t{16} << 20;
  StreamWindow window;
  if (!file.frames) {
    static unsigned char piece[1 << 16];
    std::uint64_t at = 0;
    std::int64_t n = 1;
    while (n > 0 && at < most_bytes) {
      n = source.read(source.state, at, piece, sizeof piece - sizeof piece % source.frame_bytes);
      require(n <= 0 || static_cast<std::uint64_t>(n) % source.frame_bytes == 0);
      if (n > 0) at += static_cast<std::uint64_t>(n);
    }
  } else if (*file.frames <= most_bytes / source.frame_bytes &&
             open_source_window(source, file.watched_fd, *file.frames * source.frame_bytes,
                                static_cast<std::int64_t>(source.frame_bytes), window)) {
    require(window.held % source.frame_bytes == 0 && window.held <= window.length);
    // The rest of the stream, a block at a time, as the walk would ask for it.
    bool readable = true;
    while (readable && !holds_chunk_end(window)) {
      readable = fill_window(window, held_end(window), source.frame_bytes,
                             static_cast<std::int64_t>(source.frame_bytes));
    }
  }
  window = StreamWindow{};
  sound_close(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decode_as_any_format(data, size);

  // fmemopen refuses an empty buffer; one byte of room with a length of zero
  // still reads as an empty stream.
  static unsigned char empty[1];
  void* bytes = size > 0 ? const_cast<std::uint8_t*>(data) : empty;
  std::FILE* stream = fmemopen(bytes, size, "rb");
  if (stream == nullptr) return 0;

  WaveInfo info{};
  const int result = wav_read_header(stream, &info);
  require(result == 0 || result == 1);
  require(info.fp == stream);
  if (result == 1) {
    const long at = std::ftell(stream);
    require(at >= 44 && static_cast<std::size_t>(at) <= size);
    require(std::memcmp(data + at - 8, "data", 4) == 0);
    require(static_cast<std::uint32_t>(get_le32(data + at - 4)) == info.data_size);
    require(info.plain_fmt == 0 || info.plain_fmt == 1);

    const std::uint64_t declared = info.data_size;
    const std::uint64_t there = size - static_cast<std::size_t>(at);
    const std::optional<SampleBuffer> samples = load_samples(info);
    require(samples.has_value());
    const std::uint64_t expected = std::min(declared, there);
    require(samples->size() == expected && info.data_size == expected);
    require(expected == 0 || std::memcmp(samples->data(), data + at, expected) == 0);
  }
  std::fclose(stream);
  return 0;
}
