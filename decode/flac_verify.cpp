/*
 * Checks a FLAC by decoding it and gathers the facts into one record. With more than one core the
 * decoding in stretches is tried first; where that gives no result, a single decoder reads the
 * file in order. libFLAC then calls back into one Pass: the stream info sets the format and starts
 * the hash, each frame is laid out, hashed and counted, and errors are noted against the frames
 * counted so far. The stream info must come before the first frame, whose samples are read by its
 * channel count and bit depth.
 */
#include "decode/flac_verify.h"

#include <algorithm>

#include "decode/flac_byte_stream.h"
#include "decode/flac_frame_words.h"
#include "decode/flac_verify_stretches.h"

namespace wavtwin {

namespace {

struct Pass {
  FlacByteStream stream;
  bool info_found = false;
  FlacCheck check;
  FlacMd5 md5;
  std::vector<unsigned char> words;  // one frame in the comparison's layout, for the hash
};

Pass& pass_of(void* data) { return flac_pass_of<Pass>(data); }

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
  p.md5 = flac_md5_start(p.check.stored, p.check.bits);
}

// Each frame into the comparison's layout, which flac_md5 takes into
// FLAC's own.
FLAC__StreamDecoderWriteStatus take_frame(const FLAC__StreamDecoder* decoder,
                                          const FLAC__Frame* frame,
                                          const FLAC__int32* const channel[], void* data) {
  Pass& p = pass_of(data);
  if (!p.info_found) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  const std::uint32_t samples = frame->header.blocksize;
  const auto channels = static_cast<std::uint32_t>(p.check.channels);
  // frame_words reads one pointer per channel of the stream info, so a frame with fewer channels
  // would send it past the decoder's array.
  if (frame->header.channels != channels) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  frame_words(channel, samples, channels, p.check.bits, p.words);
  // Passing the hash's own position as the offset makes every frame continue it: 4096 stereo
  // samples at 16 bits advance it by 32768 bytes, of which 16384 are hashed.
  flac_md5_take(p.md5, p.md5.hashed, p.words.data(), p.words.size());
  p.check.frames += samples;
  // A fault is kept with false and turned true by the next frame, so those still false at the end
  // came after the last frame.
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
  // The count goes on past the kept ones: 20 reports leave the first 16 here and a count of 20.
  if (p.check.faults.size() < FlacCheck::kept_faults) {
    p.check.faults.push_back({fault_words(status), p.check.frames, p.stream.at, false});
  }
}

}  // namespace

Result<FlacCheck> flac_verify(const PlatformFile& file, unsigned cores) {
  const Result<FileStamp> stamp = file_stamp(file);
  if (!stamp) return stamp.failure();
  if (cores > 1) {
    Result<std::optional<FlacCheck>> whole = flac_verify_in_stretches(file, stamp->size, cores);
    if (!whole) return whole.failure();
    // An empty result is no failure: the file is read again below, with nothing carried over from
    // the stretches.
    if (*whole) return std::move(**whole);
  }
  Pass p;
  p.stream = flac_stream_over(file, stamp->size);
  p.check.size = stamp->size;
  // libFLAC checks no MD5 here: the MD5 is ours, so that its value can be
  // told, not only whether it holds.
  const Result<FlacDecoder> decoder =
      start_flac_decoder(p.stream, &p, take_frame, take_stream_info, take_fault);
  if (!decoder) return decoder.failure();
  const bool finished = FLAC__stream_decoder_process_until_end_of_stream(decoder->get());
  // Asked before the stream info, so that a failed read is not reported as a file that is no FLAC.
  if (p.stream.read_failed) return Failure{p.stream.read_why};
  if (!p.info_found) return Failure{"not a FLAC stream: no STREAMINFO"};
  const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder->get());
  if (!finished && state != FLAC__STREAM_DECODER_END_OF_STREAM) {
    p.check.stopped = FLAC__StreamDecoderStateString[state];
  }
  // Covers the samples take_frame took, even where faults were noted or the decoder stopped early.
  p.check.computed = flac_md5_digest(p.md5);
  return std::move(p.check);
}

}  // namespace wavtwin
