// The bytes that a libFLAC stream decoder of ours reads, through callbacks
// over a regular file (read at an offset, its own offset left alone) or
// over a pipe's spooled bytes, and such a decoder started over them.
#pragma once

#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/file.h"
#include "platform/result.h"

namespace wavtwin {

// The decoder reads `head` first, when there is one, then the file's bytes
// from `from` on: a decoder that starts in the middle of a file is handed
// the stream's head of its own before the frames. It tells where a frame
// ends only through the tell callback, and the seek and length callbacks
// come with it.
struct FlacByteStream {
  const PlatformFile* file = nullptr;
  std::span<const unsigned char> head;
  std::uint64_t from = 0;
  std::uint64_t size = 0;  // of the file
  std::uint64_t at = 0;    // in what the decoder reads: the head, then the file from `from`
  bool read_failed = false;
  std::string read_why;  // the system's text, once a read has failed
  // What the decoder's write, metadata and error callbacks work on.
  void* pass = nullptr;
};

FlacByteStream flac_stream_over(const PlatformFile& file, std::uint64_t size);

// Up to `count` bytes of the file from `offset`: the count
// read, 0 at the end, -1 when the read fails.
std::int64_t flac_file_bytes(const FlacByteStream& stream, std::uint64_t offset,
                             unsigned char* into, std::uint64_t count);

// Where in the file an offset of the decoder's stream lies.
std::uint64_t flac_file_offset(const FlacByteStream& stream, std::uint64_t stream_offset);

// The pass that a callback's data leads to, through the stream it was
// started over.
template <typename Pass>
Pass& flac_pass_of(void* data) {
  return *static_cast<Pass*>(static_cast<FlacByteStream*>(data)->pass);
}

struct FlacDecoderDeleter {
  void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
using FlacDecoder = std::unique_ptr<FLAC__StreamDecoder, FlacDecoderDeleter>;

// A decoder over `stream` that checks no MD5 of its own and hands what it
// decodes to the three callbacks (`metadata` may be null), which find
// `pass` with flac_pass_of. Neither may move while the decoder is in use.
Result<FlacDecoder> start_flac_decoder(FlacByteStream& stream, void* pass,
                                       FLAC__StreamDecoderWriteCallback write,
                                       FLAC__StreamDecoderMetadataCallback metadata,
                                       FLAC__StreamDecoderErrorCallback error);

}  // namespace wavtwin
