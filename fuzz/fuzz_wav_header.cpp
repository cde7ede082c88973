// The header reader over arbitrary bytes in a file, and the loader behind
// it. Besides what the sanitizers catch, an accepted header must put the
// data right behind a "data" chunk header whose size is the one reported,
// and the loader must deliver exactly the bytes that follow, up to that
// size (or the end of the file).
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

#include "decode/decoded_bytes.h"
#include "decode/sound_file.h"
#include "engine/held_bytes.h"
#include "engine/load_samples.h"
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
  Result<SoundFile> opened = sound_open("/proc/self/fd/" + std::to_string(fd));
  close(fd);
  if (!opened || !opened->kind) {
    require(!opened ? !opened.why().empty() : !encoding_name(*opened).empty());
    return;
  }
  SoundFile& file = *opened;
  DecodedBytes source(file);
  require(file.channels >= 1 && source.unit() >= 4);
  // A few kilobytes can decode to gigabytes; a bounded stretch of each
  // stream is enough to exercise the decoder.
  constexpr std::uint64_t most_bytes = std::uint64_t{16} << 20;
  const RunSettings settings{static_cast<std::int64_t>(source.unit())};
  HeldBytes held;
  if (!file.frames) {
    static unsigned char piece[1 << 16];
    std::uint64_t at = 0;
    for (bool more = true; more && at < most_bytes;) {
      const Result<std::uint64_t> n =
          source.read(at, piece, sizeof piece - sizeof piece % source.unit());
      require(!n || *n % source.unit() == 0);
      more = n && *n > 0;
      if (more) at += *n;
    }
  } else if (*file.frames <= most_bytes / source.unit() &&
             hold_first_block(held, source, *file.frames * source.unit(), settings)) {
    require(held.held % source.unit() == 0 && held.held <= held.length);
    // The rest of the stream, a block at a time, as the walk would ask for it.
    bool readable = true;
    while (readable && !holds_chunk_end(held)) {
      readable = static_cast<bool>(fill_held(held, held_end(held), source.unit()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decode_as_any_format(data, size);

  const int fd = memfd_create("fuzz-header", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  WavFile wav{PlatformFile(fd), FileKind::regular};
  const Result<WavHeader> header = wav_read_header(wav.file);
  if (header) {
    const WaveInfo& info = header->info;
    const std::uint64_t at = header->data_offset;
    require(at >= 44 && at <= size);
    require(std::memcmp(data + at - 8, "data", 4) == 0);
    require(static_cast<std::uint32_t>(get_le32(data + at - 4)) == info.data_size);
    require(info.plain_fmt == 0 || info.plain_fmt == 1);

    wav.info = info;
    wav.data_offset = at;
    const std::uint64_t declared = info.data_size;
    const std::uint64_t there = size - at;
    const Result<SampleBuffer> samples = load_samples(wav);
    require(static_cast<bool>(samples));
    const std::uint64_t expected = std::min(declared, there);
    require(samples->size() == expected && wav.info.data_size == expected);
    require(expected == 0 || std::memcmp(samples->data(), data + at, expected) == 0);
  }
  return 0;
}
