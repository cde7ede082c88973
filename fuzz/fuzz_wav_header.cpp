// The header reader over arbitrary bytes, and the loader behind it on a
// stream whose length it cannot learn (as with a pipe). Besides what the
// sanitizers catch, an accepted header must leave the stream right behind a
// "data" chunk header whose size is the one reported, and the loader must
// deliver exactly the bytes that follow, up to that size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/comparison_run.h"
#include "wav/byte_order.h"
#include "wav/wav_header.h"

using namespace wavtwin;

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
