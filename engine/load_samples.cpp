#include "engine/load_samples.h"

#include <algorithm>

#include "engine/file_bytes.h"
#include "engine/held_bytes.h"
#include "engine/pipe_bytes.h"

namespace wavtwin {

namespace {

// Reads `length` bytes from the start, fewer when the file ends (or is cut
// short) first.
Result<SampleBuffer> read_whole(ByteSource& source, std::uint64_t length) {
  std::optional<SampleBuffer> buffer = SampleBuffer::reserve(length);
  if (!buffer) return Failure{};
  std::uint64_t got = 0;
  while (got < length) {
    const Result<std::uint64_t> n = source.read(got, buffer->bytes() + got, length - got);
    if (!n) return n.failure();
    if (*n == 0) break;
    got += *n;
  }
  buffer->set_size(got);
  return std::move(*buffer);
}

}  // namespace

std::optional<std::uint64_t> bytes_to_load(const WavFile& file) {
  if (file.kind != FileKind::regular) return std::nullopt;
  const Result<FileStamp> stamp = file_stamp(file.file);
  if (!stamp) return std::nullopt;
  const std::uint64_t remaining =
      stamp->size > file.data_offset ? stamp->size - file.data_offset : 0;
  return std::min<std::uint64_t>(file.info.data_size, remaining);
}

// The copy is taken now, into private memory, so a later change to the
// file cannot reach it.
Result<SampleBuffer> load_samples(WavFile& file) {
  Result<SampleBuffer> loaded = Failure{};
  if (const std::optional<std::uint64_t> length = bytes_to_load(file)) {
    FileBytes bytes(file.file, file.data_offset);
    loaded = read_whole(bytes, *length);
  } else {
    PipeBytes pipe(file.file, file.info.data_size);
    HeldBytes held;
    const Status whole = hold_whole(held, pipe, file.info.data_size);
    if (!whole) return whole.failure();
    loaded = std::move(*held.memory);
  }
  if (loaded) file.info.data_size = static_cast<std::uint32_t>(loaded->size());
  return loaded;
}

}  // namespace wavtwin
