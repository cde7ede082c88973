// The header reader over arbitrary bytes. Besides what the sanitizers catch,
// an accepted header must leave the stream right behind a "data" chunk
// header whose size is the one reported.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "wav/byte_order.h"
#include "wav/wav_header.h"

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
  }
  std::fclose(stream);
  return 0;
}
