#include "decode/flac_scan.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace wavtwin {

namespace {

struct Scan {
  const PlatformFile* file = nullptr;
  const std::vector<unsigned char>* bytes = nullptr;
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

// A pass over a regular file, read through `file` (its offset left alone),
// or over a pipe's spooled bytes.
Result<Scan> scan_over(const PlatformFile& file) {
  const Result<FileStamp> stamp = file_stamp(file);
  if (!stamp) return stamp.failure();
  Scan s;
  s.file = &file;
  s.size = stamp->size;
  return s;
}

Scan scan_over(const std::vector<unsigned char>& bytes) {
  Scan s;
  s.bytes = &bytes;
  s.size = bytes.size();
  return s;
}

Scan& scan_of(void* data) { return *static_cast<Scan*>(data); }

FLAC__StreamDecoderReadStatus read_bytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                         size_t* count, void* data) {
  Scan& s = scan_of(data);
  const std::uint64_t want = std::min<std::uint64_t>(*count, s.size - std::min(s.at, s.size));
  std::int64_t got = 0;
  if (s.bytes != nullptr) {
    std::memcpy(buffer, s.bytes->data() + s.at, want);
    got = static_cast<std::int64_t>(want);
  } else if (want > 0) {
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

Result<FlacScan> run_scan(Scan& s) {
  const Result<Decoder> decoder = start_decoder(s, keep_nothing, note_error);
  if (!decoder) return decoder.failure();
  FLAC__stream_decoder_process_until_end_of_stream(decoder->get());
  if (s.read_failed) return Failure{s.why};
  if (s.frame_after_trouble) return Failure{"flac decoder lost sync (" + s.why + ")"};
  if (s.result.frames == 0) {
    return Failure{s.why.empty() ? std::string("no audio frame") : s.why};
  }
  s.result.size = s.size;
  return s.result;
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

Result<FlacStreamInfo> flac_stream_info(const PlatformFile& file) {
  Result<Scan> s = scan_over(file);
  if (!s) return s.failure();
  return run_stream_info(*s);
}

Result<FlacStreamInfo> flac_stream_info(const std::vector<unsigned char>& bytes) {
  Scan s = scan_over(bytes);
  return run_stream_info(s);
}

Result<std::uint64_t> flac_frames_past_length(const PlatformFile& file, std::uint64_t declared) {
  Result<Scan> s = scan_over(file);
  if (!s) return s.failure();
  return run_past(*s, declared);
}

Result<std::uint64_t> flac_frames_past_length(const std::vector<unsigned char>& bytes,
                                              std::uint64_t declared) {
  Scan s = scan_over(bytes);
  return run_past(s, declared);
}

Result<FlacScan> flac_scan(const PlatformFile& file) {
  Result<Scan> s = scan_over(file);
  if (!s) return s.failure();
  return run_scan(*s);
}

Result<FlacScan> flac_scan(const std::vector<unsigned char>& bytes) {
  Scan s = scan_over(bytes);
  return run_scan(s);
}

}  // namespace wavtwin
