#include "decode/flac_verify.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <memory>

#include "decode/flac_verify_stretches.h"

namespace wavtwin {

namespace {

struct Pass {
  const PlatformFile* file = nullptr;
  std::uint64_t at = 0;
  bool read_failed = false;
  std::string read_why;
  bool info_found = false;
  FlacCheck check;
  SampleMd5 md5;
  std::vector<unsigned char> words;  // one frame in the comparison's layout, for the hash
};

Pass& pass_of(void* data) { return *static_cast<Pass*>(data); }

FLAC__StreamDecoderReadStatus read_bytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                         size_t* count, void* data) {
  Pass& p = pass_of(data);
  const std::uint64_t left = p.check.size - std::min(p.at, p.check.size);
  const std::uint64_t want = std::min<std::uint64_t>(*count, left);
  const std::int64_t got = want == 0 ? 0 : read_at(*p.file, p.at, buffer, want);
  if (got < 0) {
    p.read_failed = true;
    p.read_why = last_error_text();
    *count = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
  p.at += static_cast<std::uint64_t>(got);
  *count = static_cast<size_t>(got);
  return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                  : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// The decoder tells where a frame ends only when it can tell where it is,
// and that takes the seek callbacks as well.
FLAC__StreamDecoderSeekStatus seek_to(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
  Pass& p = pass_of(data);
  if (offset > p.check.size) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  p.at = offset;
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
  *offset = pass_of(data).at;
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus length(const FLAC__StreamDecoder*, FLAC__uint64* size, void* data) {
  *size = pass_of(data).check.size;
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool at_end(const FLAC__StreamDecoder*, void* data) {
  const Pass& p = pass_of(data);
  return p.at >= p.check.size;
}

void take_stream_info(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                      void* data) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  Pass& p = pass_of(data);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  p.info_found = true;
  p.check.channels = static_cast<int>(info.channels);
  p.check.bits = static_cast<int>(info.bits_per_sample);
  p.check.sample_rate = static_cast<int>(info.sample_rate);
  p.check.declared_frames = info.total_samples;
  std::copy(std::begin(info.md5sum), std::end(info.md5sum), p.check.stored.begin());
  p.md5 = sample_md5_start(p.check.stored, p.check.bits);
}

// Each frame into the comparison's layout (32-bit, the sample in the top
// bits, interleaved), which sample_md5 takes into FLAC's own.
FLAC__StreamDecoderWriteStatus take_frame(const FLAC__StreamDecoder* decoder,
                                          const FLAC__Frame* frame,
                                          const FLAC__int32* const channel[], void* data) {
  Pass& p = pass_of(data);
  if (!p.info_found) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  const std::uint32_t samples = frame->header.blocksize;
  const auto channels = static_cast<std::uint32_t>(p.check.channels);
  const int shift = 32 - std::clamp(p.check.bits, 1, 32);
  if (frame->header.channels != channels) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  p.words.resize(std::size_t{samples} * channels * 4);
  unsigned char* out = p.words.data();
  for (std::uint32_t i = 0; i < samples; ++i) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      const std::uint32_t word = static_cast<std::uint32_t>(channel[c][i]) << shift;
      out[0] = static_cast<unsigned char>(word);
      out[1] = static_cast<unsigned char>(word >> 8);
      out[2] = static_cast<unsigned char>(word >> 16);
      out[3] = static_cast<unsigned char>(word >> 24);
      out += 4;
    }
  }
  sample_md5_take(p.md5, p.md5.hashed, p.words.data(), p.words.size());
  p.check.frames += samples;
  for (FlacFault& fault : p.check.faults) fault.frames_after = true;
  FLAC__uint64 end = 0;
  if (FLAC__stream_decoder_get_decode_position(decoder, &end)) p.check.audio_end = end;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

const char* fault_words(FLAC__StreamDecoderErrorStatus status) {
  switch (status) {
    case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC: return "lost sync";
    case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER: return "bad frame header";
    case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH: return "frame CRC mismatch";
    case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM: return "unparseable stream";
    default: return FLAC__StreamDecoderErrorStatusString[status];
  }
}

void take_fault(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
  Pass& p = pass_of(data);
  ++p.check.fault_count;
  if (p.check.faults.size() < FlacCheck::kept_faults) {
    p.check.faults.push_back({fault_words(status), p.check.frames, p.at, false});
  }
}

struct DecoderDeleter {
  void operator()(FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete(d); }
};

}  // namespace

Result<FlacCheck> flac_verify(const PlatformFile& file, unsigned threads) {
  const Result<FileStamp> stamp = file_stamp(file);
  if (!stamp) return stamp.failure();
  if (threads > 1) {
    if (std::optional<FlacCheck> whole = flac_verify_in_stretches(file, stamp->size, threads)) {
      return std::move(*whole);
    }
  }
  Pass p;
  p.file = &file;
  p.check.size = stamp->size;
  const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
  if (!decoder) return Failure{"out of memory"};
  // The MD5 is ours, so that its value can be told, not only whether it holds.
  FLAC__stream_decoder_set_md5_checking(decoder.get(), false);
  if (FLAC__stream_decoder_init_stream(decoder.get(), read_bytes, seek_to, tell, length, at_end,
                                       take_frame, take_stream_info, take_fault,
                                       &p) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return Failure{"the FLAC decoder did not start"};
  }
  const bool finished = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
  if (p.read_failed) return Failure{p.read_why};
  if (!p.info_found) return Failure{"not a FLAC stream: no STREAMINFO"};
  const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder.get());
  if (!finished && state != FLAC__STREAM_DECODER_END_OF_STREAM) {
    p.check.stopped = FLAC__StreamDecoderStateString[state];
  }
  p.check.computed = sample_md5_digest(p.md5);
  return std::move(p.check);
}

}  // namespace wavtwin
