#include "engine/compare_streams.h"

#include <optional>

#include "engine/frame_walk.h"
#include "engine/resync_search.h"
#include "engine/stream_window.h"

namespace wavtwin {

namespace {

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

std::string_view why_failed(const StreamWindow& window) {
  const StreamSource& source = window.source;
  return source.why_failed != nullptr ? source.why_failed(source.state) : std::string_view{};
}

}  // namespace

RunResult compare_streams(LoadedPair& loaded, std::int64_t frame_bytes, const std::string& name1,
                          const std::string& name2, RunSink& sink, RunProgress* progress) {
  const RunResult refused_result{false, 0, 0, 0, 0, 0};
  const auto load_failed = [&](int which) {
    const StreamWindow& window = which == 1 ? loaded.window1 : loaded.window2;
    sink.refused({RefusalKind::cannot_load, which, which == 1 ? name1 : name2, why_failed(window)});
    return refused_result;
  };
  const std::int64_t fb = frame_bytes;

  sink.silence_skip_started({});
  const std::optional<std::uint64_t> silent1 = skip_stream_silence(loaded.window1, fb);
  if (!silent1) return load_failed(1);
  const std::optional<std::uint64_t> silent2 = skip_stream_silence(loaded.window2, fb);
  if (!silent2) return load_failed(2);
  RunState s{};
  s.frame_bytes = fb;
  place(s, loaded.window1, *silent1, loaded.window2, *silent2);
  sink.silence_skipped({frame_number(s.buf1, s.pos1, fb), frame_number(s.buf2, s.pos2, fb), s});

  // The walk needs a whole frame of each stream held, the search its whole
  // reach; a read that fails or finds the file changed ends the run with the
  // load box, as at the load.
  bool in_step = true;
  while (in_step) {
    if (!sink.keep_going()) return RunResult{false, 0, 0, 0, 0, 0, true};
    if (const int failed = refill(s, loaded, static_cast<std::uint64_t>(fb))) {
      return load_failed(failed);
    }
    tell_progress(progress, s, loaded);
    if (!walk_to_difference(s)) {
      if (a_stream_ended(s)) break;
      continue;
    }
    if (const int failed = refill(s, loaded, search_ahead_bytes(fb))) return load_failed(failed);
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
