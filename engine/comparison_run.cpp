#include "engine/comparison_run.h"

#include "engine/frame_walk.h"
#include "engine/load_pair.h"
#include "engine/log_text.h"
#include "engine/resync_search.h"
#include "engine/stream_window.h"
#include "wav/wav_header.h"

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
  return {(s.chunk_end1 - s.pos1) / s.frame_bytes, (s.chunk_end2 - s.pos2) / s.frame_bytes};
}

// Points the state at what each window holds, the positions kept at their
// chunk offsets.
void place(RunState& s, const StreamWindow& w1, std::uint64_t at1, const StreamWindow& w2,
           std::uint64_t at2) {
  s.buf1 = chunk_base(w1);
  s.end1 = s.buf1 + held_end(w1);
  s.chunk_end1 = s.buf1 + w1.length;
  s.pos1 = s.buf1 + at1;
  s.buf2 = chunk_base(w2);
  s.end2 = s.buf2 + held_end(w2);
  s.chunk_end2 = s.buf2 + w2.length;
  s.pos2 = s.buf2 + at2;
}

// Makes both windows hold `need` bytes from the positions on (or up to the
// chunk's end). 0 when they do, else the file whose read failed or that
// changed under the run.
int refill(RunState& s, LoadedPair& loaded, std::uint64_t need) {
  const auto at1 = static_cast<std::uint64_t>(s.pos1 - s.buf1);
  const auto at2 = static_cast<std::uint64_t>(s.pos2 - s.buf2);
  int failed = 0;
  if (!fill_window(loaded.window1, at1, need, s.frame_bytes)) {
    failed = 1;
  } else if (!fill_window(loaded.window2, at2, need, s.frame_bytes)) {
    failed = 2;
  }
  place(s, loaded.window1, at1, loaded.window2, at2);
  return failed;
}

// Either stream has no whole frame left in its chunk.
bool a_stream_ended(const RunState& s) {
  return s.chunk_end1 - s.pos1 < s.frame_bytes || s.chunk_end2 - s.pos2 < s.frame_bytes;
}

void tell_progress(RunProgress* progress, const RunState& s, const LoadedPair& loaded) {
  if (progress == nullptr) return;
  const auto fb = static_cast<std::uint64_t>(s.frame_bytes);
  progress->advanced({static_cast<std::uint64_t>(s.pos1 - s.buf1) / fb, loaded.window1.length / fb,
                      loaded.window1.bytes_read + loaded.window2.bytes_read});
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

void report_open_error(const std::string& name, WindowOps& window) {
  window.message_box(name.empty() ? log_text::no_file_given() : log_text::cannot_open(name),
                     log_text::failure_caption, MB_ICONERROR);
}

void report_load_error(const std::string& name, WindowOps& window) {
  window.message_box(log_text::cannot_load(name), log_text::failure_caption, MB_ICONERROR);
}

void report_bad_format(WindowOps& window) {
  window.message_box(log_text::bad_format(), log_text::failure_caption, MB_ICONERROR);
}

RunResult run_comparison(const std::string& file1_name, const std::string& file2_name,
                         WindowOps& window, RunObserver* observer, RunProgress* progress) {
  RunResult result{false, 0, 0, 0, 0, 0};

  // Declared first so that the buffers are freed before the files close.
  OpenWave file1;
  OpenWave file2;

  if (wav_open(file1_name.c_str(), &file1.info) == 0) {
    report_open_error(file1_name, window);
    return result;
  }
  file1.open = true;
  if (wav_open(file2_name.c_str(), &file2.info) == 0) {
    report_open_error(file2_name, window);
    return result;
  }
  file2.open = true;

  const std::int64_t fb = frame_bytes_of(file1.info);
  if (!formats_agree(file1.info, file2.info) || fb < 1) {
    report_bad_format(window);
    return result;
  }
  if (observer != nullptr) observer->formats_accepted(file1.info, file2.info);

  LoadedPair loaded;
  if (!load_pair(file1.info, file1_name, file2.info, file2_name, fb, window, loaded)) {
    return result;
  }
  window.add_line(log_text::skipping_silence());
  window.process_messages();
  const std::optional<std::uint64_t> silent1 = skip_stream_silence(loaded.window1, fb);
  if (!silent1) {
    report_load_error(file1_name, window);
    return result;
  }
  const std::optional<std::uint64_t> silent2 = skip_stream_silence(loaded.window2, fb);
  if (!silent2) {
    report_load_error(file2_name, window);
    return result;
  }
  RunState s{};
  s.frame_bytes = fb;
  place(s, loaded.window1, *silent1, loaded.window2, *silent2);
  window.add_line(log_text::silent_part(1, frame_number(s.buf1, s.pos1, fb)));
  window.add_line(log_text::silent_part(2, frame_number(s.buf2, s.pos2, fb)));
  window.add_line("");
  window.process_messages();
  if (observer != nullptr) observer->silence_skipped(s);

  // The walk needs a whole frame of each stream held, the search its whole
  // reach; a read that fails or finds the file changed ends the run with the
  // load box, as at the load.
  bool in_step = true;
  int failed = 0;
  while (in_step) {
    failed = refill(s, loaded, static_cast<std::uint64_t>(fb));
    if (failed != 0) break;
    tell_progress(progress, s, loaded);
    if (!walk_to_difference(s)) {
      if (a_stream_ended(s)) break;
      continue;
    }
    failed = refill(s, loaded, search_ahead_bytes(fb));
    if (failed != 0) break;
    const RunState at = s;
    ResyncFinding finding{};
    in_step = resync_after_mismatch(s, window, &finding);
    if (observer != nullptr) observer->difference(at, finding, s);
  }
  if (failed != 0) {
    report_load_error(failed == 1 ? file1_name : file2_name, window);
    return result;
  }

  // Where no agreement was found the log has said so; otherwise one stream
  // ended, and what the other still holds must not pass for agreement.
  FramesLeft left{0, 0};
  if (in_step) left = frames_left(s);
  if (left.file1 > 0 || left.file2 > 0) {
    window.add_line(left.file1 > 0 ? log_text::not_compared(1, left.file1)
                                   : log_text::not_compared(2, left.file2));
    window.add_line("");
  }
  if (observer != nullptr) observer->finished(s);

  window.add_line("");
  window.add_line(log_text::comparison_finished());
  window.add_line(log_text::compared_samples(s.compared));
  window.add_line(log_text::places_of_difference(s.differences));
  window.add_line(log_text::total_dropped(s.dropped));
  window.add_line("");

  return {true, s.compared, s.differences, s.dropped, left.file1, left.file2};
}
