#include "engine/comparison_run.h"

#include "engine/compare_streams.h"
#include "engine/load_pair.h"
#include "engine/stream_window.h"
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

}  // namespace

bool files_agree(const RunResult& result) {
  return result.summarised && result.differences == 0 && result.dropped == 0 &&
         result.not_compared1 == 0 && result.not_compared2 == 0;
}

const unsigned char* skip_silence(const unsigned char* buf, std::uint64_t length,
                                  std::int64_t frame_bytes) {
  const std::uint64_t i = first_nonzero(buf, length);
  const auto fb = static_cast<std::uint64_t>(frame_bytes);
  return buf + i / fb * fb;
}

RunResult run_comparison(const std::string& file1_name, const std::string& file2_name,
                         RunSink& sink, RunProgress* progress) {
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
  const OpenWindow open_window = [&](int which, StreamWindow& window, std::string_view& /*why*/) {
    return open_stream_window(which == 1 ? file1.info : file2.info, fb, window);
  };
  if (!load_pair(open_window, file1_name, file2_name, fb, sink, loaded)) return result;
  return compare_streams(loaded, fb, file1_name, file2_name, sink, progress);
}

}  // namespace wavtwin
