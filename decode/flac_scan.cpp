#include "decode/flac_scan.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <memory>
#include <string>

namespace wavtwin {

namespace {

struct Scan {
  const PlatformFile* file = nullptr;
  std::uint64_t at = 0;
  std::uint64_t size = 0;
  bool read_failed = false;
  FlacScan result;
  // Set by the first decoder error after an audio frame; a frame decoded
  // after it means the sync was lost between frames.
  bool troubled = false;
  bool frame_after_trouble = false;
  std::string why;
  // For the STREAMINFO alone: where it goes, once found.
  FlacStreamInfo* info = nullptr;
  bool info_found = false;
};

// A pass over a regular file (or a pipe's spool), read through `file`, its
// offset left alone.
Result<Scan> scan_over(const PlatformFile& file) {
  const Result<FileStamp> stamp = file_stamp(file);
  if (!stamp) return stamp.failure();
  Scan s;
  s.file = &file;
  s.size = stamp->size;
  return s;
}

Scan& scan_of(void* data) { return *static_cast<Scan*>(data); }

FLAC__StreamDecoderReadStatus read_bytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                         size_t* count, void* data) {
  Scan& s = scan_of(data);
  const std::uint64_t want = std::min<std::uint64_t>(*count, s.size - std::min(s.at, s.size));
  std::int64_t got = 0;
  if (want > 0) {
    got = read_at(*s.file, s.at, buffer, want);
    if (got < 0) {
      s.read_failed = true;
      s.why = last_error_text();
      *count = 0;
      return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
    }
  }
  s.at += static_cast<std::uint64_t>(got);
  *count = static_cast<size_t>(got);
  return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                  : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// The decoder tells where a frame ends only through the tell callback; the
// others come with it.
FLAC__StreamDecoderSeekStatus seek_to(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
  Scan& s = scan_of(data);
  if (offset > s.size) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  s.at = offset;
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
  *offset = scan_of(data).at;
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus length(const FLAC__StreamDecoder*, FLAC__uint64* size, void* data) {
  *size = scan_of(data).size;
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool at_end(const FLAC__StreamDecoder*, void* data) {
  const Scan& s = scan_of(data);
  return s.at >= s.size;
}

FLAC__StreamDecoderWriteStatus keep_nothing(const FLAC__StreamDecoder* decoder,
                                            const FLAC__Frame* frame, const FLAC__int32* const[],
                                            void* data) {
  Scan& s = scan_of(data);
  if (s.troubled) {
    s.frame_after_trouble = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  s.result.frames += frame->header.blocksize;
  FLAC__uint64 end = 0;
  if (FLAC__stream_decoder_get_decode_position(decoder, &end)) s.result.audio_end = end;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void note_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
  Scan& s = scan_of(data);
  if (s.troubled) return;
  s.troubled = true;
  s.why = FLAC__StreamDecoderErrorStatusString[status];
}

struct DecoderDeleter {
  void operator()(FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete(d); }
};
using Decoder = std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter>;

// A decoder over the scan's bytes that checks no MD5 and hands each frame
// to `write`.
Result<Decoder> start_decoder(Scan& s, FLAC__StreamDecoderWriteCallback write,
                              FLAC__StreamDecoderErrorCallback error) {
  Decoder decoder(FLAC__stream_decoder_new());
  if (!decoder) return Failure{"out of memory"};
  FLAC__stream_decoder_set_md5_checking(decoder.get(), false);
  if (FLAC__stream_decoder_init_stream(decoder.get(), read_bytes, seek_to, tell, length, at_end,
                                       write, nullptr, error,
                                       &s) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return Failure{"the FLAC decoder did not start"};
  }
  return decoder;
}

// Up to `count` bytes from `at`, for a look at what follows the audio.
std::size_t peek(const Scan& s, std::uint64_t at, unsigned char* into, std::size_t count) {
  if (at >= s.size) return 0;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, s.size - at));
  const std::int64_t got = read_at(*s.file, at, into, n);
  return got < 0 ? 0 : static_cast<std::size_t>(got);
}

// The decoder stops quietly at a frame that ends with the file, and skips a
// last frame whose CRC-16 fails as it would skip junk: either leaves a
// frame's header where the audio ends.
bool damaged_frame_follows(const Scan& s) {
  unsigned char head[16];
  const std::size_t n = peek(s, s.result.audio_end, head, sizeof head);
  return starts_frame_header(head, n);
}

Result<FlacPass> run_pass(Scan& s) {
  const Result<Decoder> decoder = start_decoder(s, keep_nothing, note_error);
  if (!decoder) return decoder.failure();
  // Where the audio ends when there is none: after the metadata.
  FLAC__stream_decoder_process_until_end_of_metadata(decoder->get());
  FLAC__uint64 after_metadata = 0;
  if (FLAC__stream_decoder_get_decode_position(decoder->get(), &after_metadata)) {
    s.result.audio_end = after_metadata;
  }
  FLAC__stream_decoder_process_until_end_of_stream(decoder->get());
  if (s.read_failed) return Failure{s.why};
  FlacPass pass;
  s.result.size = s.size;
  pass.scan = s.result;
  if (s.frame_after_trouble) {
    pass.damage = "flac decoder lost sync (" + s.why + ")";
  } else if (s.result.frames == 0 && !s.why.empty()) {
    pass.damage = s.why;
  } else if (damaged_frame_follows(s)) {
    pass.damage = "the audio frame at byte " + std::to_string(s.result.audio_end) +
                  " is cut short or damaged";
  }
  return pass;
}

Result<FlacScan> unless_damaged(Result<FlacPass> pass) {
  if (!pass) return pass.failure();
  if (!pass->damage.empty()) return Failure{pass->damage};
  return pass->scan;
}

// Counts the samples (of one channel) of every frame the decoder gives;
// errors are left to the decoder, which looks for the next frame itself.
FLAC__StreamDecoderWriteStatus count_frames(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const[], void* data) {
  scan_of(data).result.frames += frame->header.blocksize;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void ignore_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

// The decoder goes to the last frame the header gives, then on to the end:
// the frames it gives after that one are audio the header leaves out.
Result<std::uint64_t> run_past(Scan& s, std::uint64_t declared) {
  if (declared == 0) return std::uint64_t{0};
  const Result<Decoder> decoder = start_decoder(s, count_frames, ignore_error);
  if (!decoder) return decoder.failure();
  // A file that holds fewer frames than its header says has no last frame
  // to go to: nothing lies past its length.
  if (!FLAC__stream_decoder_seek_absolute(decoder->get(), declared - 1)) return std::uint64_t{0};
  // The seek gives the frame that holds that sample from the sample on, then
  // come the frames after it.
  FLAC__stream_decoder_process_until_end_of_stream(decoder->get());
  if (s.read_failed) return Failure{s.why};
  return s.result.frames > 0 ? s.result.frames - 1 : 0;
}

void keep_stream_info(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                      void* data) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  Scan& s = scan_of(data);
  s.info_found = true;
  std::copy(std::begin(metadata->data.stream_info.md5sum),
            std::end(metadata->data.stream_info.md5sum), s.info->md5.begin());
  s.info->bits_per_sample = static_cast<int>(metadata->data.stream_info.bits_per_sample);
}

Result<FlacStreamInfo> run_stream_info(Scan& s) {
  FlacStreamInfo info;
  s.info = &info;
  const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
  if (!decoder) return Failure{"out of memory"};
  if (FLAC__stream_decoder_init_stream(decoder.get(), read_bytes, seek_to, tell, length, at_end,
                                       count_frames, keep_stream_info, ignore_error,
                                       &s) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return Failure{"the FLAC decoder did not start"};
  }
  FLAC__stream_decoder_process_until_end_of_metadata(decoder.get());
  if (s.read_failed) return Failure{s.why};
  if (!s.info_found) return Failure{"no STREAMINFO"};
  return info;
}

}  // namespace

bool starts_frame_header(const unsigned char* bytes, std::size_t count) {
  // Sync code, a reserved bit of 0, either blocking strategy.
  if (count < 6 || bytes[0] != 0xff || (bytes[1] & 0xfe) != 0xf8) return false;
  const unsigned block_size = bytes[2] >> 4;
  const unsigned sample_rate = bytes[2] & 0x0f;
  const unsigned channels = bytes[3] >> 4;
  const unsigned sample_size = (bytes[3] >> 1) & 0x07;
  if (block_size == 0 || sample_rate == 0x0f || channels > 10 || sample_size == 3 ||
      (bytes[3] & 1) != 0) {
    return false;
  }
  // The frame or sample number, coded as UTF-8 is, in up to 7 bytes.
  std::size_t at = 4;
  const unsigned lead = bytes[at++];
  std::size_t more = 0;
  if (lead >= 0x80) {
    if (lead < 0xc0 || lead == 0xff) return false;
    while ((lead << (more + 1)) & 0x80) ++more;
  }
  for (std::size_t i = 0; i < more; ++i, ++at) {
    if (at >= count || (bytes[at] & 0xc0) != 0x80) return false;
  }
  at += block_size == 6 ? 1 : block_size == 7 ? 2 : 0;
  at += sample_rate == 12 ? 1 : sample_rate == 13 || sample_rate == 14 ? 2 : 0;
  if (at >= count) return false;
  // CRC-8, polynomial x^8 + x^2 + x + 1, over the header before it.
  unsigned crc = 0;
  for (std::size_t i = 0; i < at; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80) != 0 ? ((crc << 1) ^ 0x07) & 0xff : crc << 1;
  }
  return crc == bytes[at];
}

Result<FlacStreamInfo> flac_stream_info(const PlatformFile& file) {
  Result<Scan> s = scan_over(file);
  if (!s) return s.failure();
  return run_stream_info(*s);
}

Result<std::uint64_t> flac_frames_past_length(const PlatformFile& file, std::uint64_t declared) {
  Result<Scan> s = scan_over(file);
  if (!s) return s.failure();
  return run_past(*s, declared);
}

Result<FlacPass> flac_pass(const PlatformFile& file) {
  Result<Scan> s = scan_over(file);
  if (!s) return s.failure();
  return run_pass(*s);
}

Result<FlacScan> flac_scan(const PlatformFile& file) { return unless_damaged(flac_pass(file)); }

}  // namespace wavtwin
