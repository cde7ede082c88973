#include "decode/flac_scan.h"

#include <algorithm>
#include <string>

#include "decode/flac_byte_stream.h"

namespace wavtwin {

namespace {

struct Scan {
  FlacByteStream stream;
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

// A pass over a regular file, read through `file` (its offset left alone),
// or over a pipe's spooled bytes.
Result<Scan> scan_over(const PlatformFile& file) {
  const Result<FileStamp> stamp = file_stamp(file);
  if (!stamp) return stamp.failure();
  Scan s;
  s.stream = flac_stream_over(file, stamp->size);
  return s;
}

Scan& scan_of(void* data) { return flac_pass_of<Scan>(data); }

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

// A decoder over the scan's bytes that hands each frame to `write`.
Result<FlacDecoder> start_decoder(Scan& s, FLAC__StreamDecoderWriteCallback write,
                                  FLAC__StreamDecoderErrorCallback error) {
  return start_flac_decoder(s.stream, &s, write, nullptr, error);
}

// The decoder stops quietly at a frame that ends with the file, and skips a
// last frame whose CRC-16 fails as it would skip junk: either leaves a
// frame's header where the audio ends.
bool damaged_frame_follows(const Scan& s) {
  unsigned char head[16];
  const std::int64_t n = flac_file_bytes(s.stream, s.result.audio_end, head, sizeof head);
  return n > 0 && starts_frame_header(head, static_cast<std::size_t>(n));
}

Result<FlacPass> run_pass(Scan& s) {
  const Result<FlacDecoder> decoder = start_decoder(s, keep_nothing, note_error);
  if (!decoder) return decoder.failure();
  // Where the audio ends when there is none: after the metadata.
  FLAC__stream_decoder_process_until_end_of_metadata(decoder->get());
  FLAC__uint64 after_metadata = 0;
  if (FLAC__stream_decoder_get_decode_position(decoder->get(), &after_metadata)) {
    s.result.audio_end = after_metadata;
  }
  FLAC__stream_decoder_process_until_end_of_stream(decoder->get());
  if (s.stream.read_failed) return Failure{s.stream.read_why};
  FlacPass pass;
  s.result.size = s.stream.size;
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
  const Result<FlacDecoder> decoder = start_decoder(s, count_frames, ignore_error);
  if (!decoder) return decoder.failure();
  // A file that holds fewer frames than its header says has no last frame
  // to go to: nothing lies past its length.
  if (!FLAC__stream_decoder_seek_absolute(decoder->get(), declared - 1)) return std::uint64_t{0};
  // The seek gives the frame that holds that sample from the sample on, then
  // come the frames after it.
  FLAC__stream_decoder_process_until_end_of_stream(decoder->get());
  if (s.stream.read_failed) return Failure{s.stream.read_why};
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
  const Result<FlacDecoder> decoder =
      start_flac_decoder(s.stream, &s, count_frames, keep_stream_info, ignore_error);
  if (!decoder) return decoder.failure();
  FLAC__stream_decoder_process_until_end_of_metadata(decoder->get());
  if (s.stream.read_failed) return Failure{s.stream.read_why};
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
