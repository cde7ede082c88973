/*
 * Feeds libFLAC from a block of bytes in memory followed by a stretch of a file, as one seekable
 * stream. The decoder pulls its input through callbacks, each of which gets the FlacByteStream
 * back as its data pointer. They share the position `at`, counted from the head's first byte: a
 * read advances it, a seek sets it and tell reports it.
 */
#include "decode/flac_byte_stream.h"

#include <algorithm>
#include <cstring>

namespace wavtwin {

namespace {

FlacByteStream& stream_of(void* data) { return *static_cast<FlacByteStream*>(data); }

// A `from` past the file's end adds nothing instead of wrapping: a head of 42 bytes and `from`
// 1000 in a file of 5000 make 4042.
std::uint64_t stream_size(const FlacByteStream& s) {
  return s.head.size() + (s.size - std::min(s.from, s.size));
}

FLAC__StreamDecoderReadStatus read_bytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                         size_t* count, void* data) {
  FlacByteStream& s = stream_of(data);
  std::int64_t got = 0;
  // One read never spans head and file: with 42 head bytes and `at` 40 it gives 2, and the next
  // read starts at `from`.
  if (s.at < s.head.size()) {
    got = static_cast<std::int64_t>(std::min<std::uint64_t>(*count, s.head.size() - s.at));
    std::memcpy(buffer, s.head.data() + s.at, static_cast<std::size_t>(got));
  } else {
    got = flac_file_bytes(s, flac_file_offset(s, s.at), buffer, *count);
  }
  // libFLAC learns only that the read was aborted, so the reason stays in the stream for the
  // caller.
  if (got < 0) {
    s.read_failed = true;
    s.read_why = last_error_text();
    *count = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
  s.at += static_cast<std::uint64_t>(got);
  *count = static_cast<size_t>(got);
  return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                  : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus seek_to(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
  FlacByteStream& s = stream_of(data);
  // The end itself is a valid target, where at_end then holds.
  if (offset > stream_size(s)) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  s.at = offset;
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
  *offset = stream_of(data).at;
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus length(const FLAC__StreamDecoder*, FLAC__uint64* size, void* data) {
  *size = stream_size(stream_of(data));
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool at_end(const FLAC__StreamDecoder*, void* data) {
  const FlacByteStream& s = stream_of(data);
  return s.at >= stream_size(s);
}

}  // namespace

FlacByteStream flac_stream_over(const PlatformFile& file, std::uint64_t size) {
  FlacByteStream s;
  s.file = &file;
  s.size = size;
  return s;
}

std::int64_t flac_file_bytes(const FlacByteStream& s, std::uint64_t offset, unsigned char* into,
                             std::uint64_t count) {
  // An offset past `size` leaves nothing to read, as the inner minimum keeps the subtraction from
  // wrapping.
  const std::uint64_t want = std::min(count, s.size - std::min(offset, s.size));
  if (want == 0) return 0;
  return read_at(*s.file, offset, into, want);
}

// Needs an offset at or past the head's end: with a head of 42 and `from` 1000, 50 gives 1008.
std::uint64_t flac_file_offset(const FlacByteStream& stream, std::uint64_t stream_offset) {
  return stream.from + (stream_offset - stream.head.size());
}

Result<FlacDecoder> start_flac_decoder(FlacByteStream& stream, void* pass,
                                       FLAC__StreamDecoderWriteCallback write,
                                       FLAC__StreamDecoderMetadataCallback metadata,
                                       FLAC__StreamDecoderErrorCallback error) {
  stream.pass = pass;
  FlacDecoder decoder(FLAC__stream_decoder_new());
  if (!decoder) return Failure{"out of memory"};
  FLAC__stream_decoder_set_md5_checking(decoder.get(), false);
  if (FLAC__stream_decoder_init_stream(decoder.get(), read_bytes, seek_to, tell, length, at_end,
                                       write, metadata, error,
                                       &stream) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return Failure{"the FLAC decoder did not start"};
  }
  return decoder;
}

}  // namespace wavtwin
