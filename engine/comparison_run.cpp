#include "engine/comparison_run.h"

#include "engine/frame_walk.h"
#include "engine/load_pair.h"
#include "engine/resync_search.h"
#include "wav/wav_header.h"

namespace wavtwin {

namespace {

// Closes an accepted file when the run leaves, on every path.
struct OpenWave {
  WaveInfo info{};
  bool open = false;
  ~OpenWave() {
    if (open) wav_close(&info);
  }
};

bool formats_agree(const WaveInfo& a, const WaveInfo& b) {
  return a.plain_fmt != 0 && b.plain_fmt != 0 && a.sample_rate == b.sample_rate &&
         a.channels == b.channels && a.bits_per_sample == b.bits_per_sample;
}

// Both fields as signed 16-bit, the division truncating toward zero. Below 1
// (a sample narrower than a byte, or a negative field) no frame can be
// stepped over.
std::int64_t frame_bytes_of(const WaveInfo& info) {
  return std::int32_t{info.channels} * std::int32_t{info.bits_per_sample} / 8;
}

// Whole frames from each position to its end. When the walk stopped because
// one stream ran out, the other's are frames that nobody compared.
struct FramesLeft {
  std::int64_t file1;
  std::int64_t file2;
};

FramesLeft frames_left(const RunState& s) {
  return {(s.end1 - s.pos1) / s.frame_bytes, (s.end2 - s.pos2) / s.frame_bytes};
}

}  // namespace

bool files_agree(const RunResult& result) {
  return result.summarised && result.differences == 0 && result.dropped == 0 &&
         result.not_compared1 == 0 && result.not_compared2 == 0;
}

const unsigned char* skip_silence(const unsigned char* buf, std::uint64_t length,
                                  std::int64_t frame_bytes) {
  std::uint64_t i = 0;
  while (i < length && buf[i] == 0) ++i;
  const auto fb = static_cast<std::uint64_t>(frame_bytes);
  return buf + i / fb * fb;
}

RunResult run_comparison(const std::string& file1_name, const std::string& file2_name,
                         RunSink& sink) {
  RunResult result{false, 0, 0, 0, 0, 0};

  // Declared first so that the buffers are freed before the files close.
  OpenWave file1;
  OpenWave file2;

  if (wav_open(file1_name.c_str(), &file1.info) == 0) {
    sink.refused({RefusalKind::cannot_open, 1, file1_name});
    return result;
  }
  file1.open = true;
  if (wav_open(file2_name.c_str(), &file2.info) == 0) {
    sink.refused({RefusalKind::cannot_open, 2, file2_name});
    return result;
  }
  file2.open = true;

  const std::int64_t fb = frame_bytes_of(file1.info);
  if (!formats_agree(file1.info, file2.info) || fb < 1) {
    sink.refused({RefusalKind::bad_format, 0, {}});
    return result;
  }
  sink.formats_accepted({file1.info, file2.info});

  LoadedPair loaded;
  if (!load_pair(file1.info, file1_name, file2.info, file2_name, fb, sink, loaded)) {
    return result;
  }
  const SampleBuffer& samples1 = *loaded.samples1;
  const SampleBuffer& samples2 = *loaded.samples2;

  sink.silence_skip_started({});
  RunState s{};
  s.buf1 = samples1.data();
  s.end1 = s.buf1 + samples1.size();
  s.buf2 = samples2.data();
  s.end2 = s.buf2 + samples2.size();
  s.frame_bytes = fb;
  s.pos1 = skip_silence(s.buf1, samples1.size(), fb);
  s.pos2 = skip_silence(s.buf2, samples2.size(), fb);
  sink.silence_skipped({frame_number(s.buf1, s.pos1, fb), frame_number(s.buf2, s.pos2, fb), s});

  bool in_step = true;
  while (in_step && walk_to_difference(s)) {
    in_step = resync_after_mismatch(s, sink);
  }

  // Where no agreement was found the sink has been told; otherwise one
  // stream ended, and what the other still holds must not pass for agreement.
  FramesLeft left{0, 0};
  if (in_step) left = frames_left(s);
  if (left.file1 > 0) sink.frames_not_compared({1, left.file1});
  if (left.file2 > 0) sink.frames_not_compared({2, left.file2});

  const RunResult summary{true, s.compared, s.differences, s.dropped, left.file1, left.file2};
  sink.summary({summary, s});
  return summary;
}

}  // namespace wavtwin
