#include "engine/compare_streams.h"

#include "engine/frame_walk.h"
#include "engine/held_bytes.h"
#include "engine/resync_search.h"

namespace wavtwin {

namespace {

// Whole frames from each position to its chunk's end. When the walk stopped
// because one stream ran out, the other's are frames that nobody compared.
std::int64_t frames_left(const Side& side, std::int64_t frame_bytes) {
  return static_cast<std::int64_t>(side.chunk_end - side.pos) / frame_bytes;
}

// A file whose read failed or that changed under the run, and why.
struct ReadFailure {
  int which = 0;  // 0: none
  Failure failure;
};

// Makes both held chunks hold `need` bytes from the positions on (or up to
// the chunk's end), and points the sides at what they hold, the positions
// kept.
ReadFailure refill(RunState& s, LoadedPair& loaded, std::uint64_t need) {
  ReadFailure failed;
  for (std::size_t f = 0; f < 2 && failed.which == 0; ++f) {
    const Status filled = fill_held(loaded.held[f], s.sides[f].pos, need);
    if (!filled) failed = {static_cast<int>(f + 1), filled.failure()};
  }
  for (std::size_t f = 0; f < 2; ++f) s.sides[f] = side_of(loaded.held[f], s.sides[f].pos);
  return failed;
}

// Either stream has no whole frame left in its chunk.
bool a_stream_ended(const RunState& s) {
  return frames_left(s.sides[0], s.frame_bytes) < 1 || frames_left(s.sides[1], s.frame_bytes) < 1;
}

void tell_progress(RunProgress* progress, const RunState& s, const LoadedPair& loaded) {
  if (progress == nullptr) return;
  const auto fb = static_cast<std::uint64_t>(s.frame_bytes);
  progress->advanced({s.sides[0].pos / fb, loaded.held[0].length / fb,
                      loaded.held[0].bytes_read + loaded.held[1].bytes_read});
}

}  // namespace

RunResult compare_streams(LoadedPair& loaded, const RunSettings& settings,
                          const std::array<std::string, 2>& names, RunSink& sink,
                          RunProgress* progress) {
  const RunResult refused_result{false, 0, 0, 0, 0, 0};
  const auto load_failed = [&](const ReadFailure& failed) {
    sink.refused({RefusalKind::cannot_load, failed.which,
                  names[static_cast<std::size_t>(failed.which - 1)], failed.failure.why});
    return refused_result;
  };
  const std::int64_t fb = settings.frame_bytes;

  sink.silence_skip_started({});
  RunState s{};
  s.frame_bytes = fb;
  s.context_frames = settings.context_frames;
  for (std::size_t f = 0; f < 2; ++f) {
    const Result<std::uint64_t> silent = skip_held_silence(loaded.held[f], fb);
    if (!silent) return load_failed({static_cast<int>(f + 1), silent.failure()});
    s.sides[f] = side_of(loaded.held[f], *silent);
  }
  sink.silence_skipped({frame_number(s.sides[0], fb), frame_number(s.sides[1], fb), s});

  // The walk needs a whole frame of each stream held, the search its whole
  // reach; a read that fails or finds the file changed ends the run with the
  // load box, as at the load.
  bool in_step = true;
  SearchMemory search_memory;
  while (in_step) {
    if (!sink.keep_going()) return RunResult{false, 0, 0, 0, 0, 0, true};
    if (const ReadFailure failed = refill(s, loaded, static_cast<std::uint64_t>(fb));
        failed.which != 0) {
      return load_failed(failed);
    }
    tell_progress(progress, s, loaded);
    if (!walk_to_difference(s)) {
      if (a_stream_ended(s)) break;
      continue;
    }
    if (const ReadFailure failed = refill(s, loaded, search_ahead_bytes(settings));
        failed.which != 0) {
      return load_failed(failed);
    }
    in_step = resync_after_mismatch(s, sink, search_memory);
  }

  // Where no agreement was found the sink has been told; otherwise one
  // stream ended, and what the other still holds must not pass for agreement.
  std::int64_t left[2] = {0, 0};
  if (in_step) {
    for (std::size_t f = 0; f < 2; ++f) left[f] = frames_left(s.sides[f], fb);
  }
  for (int which = 1; which <= 2; ++which) {
    if (left[which - 1] > 0) sink.frames_not_compared({which, left[which - 1]});
  }

  const RunResult summary{true, s.compared, s.differences, s.dropped, left[0], left[1]};
  sink.summary({summary, s});
  return summary;
}

std::optional<RunResult> load_and_compare(const OpenHeld& open_held, const RunSettings& settings,
                                          const std::array<std::string, 2>& names, RunSink& sink,
                                          RunProgress* progress) {
  LoadedPair loaded;
  if (!load_pair(open_held, names, settings.frame_bytes, sink, loaded)) return std::nullopt;
  return compare_streams(loaded, settings, names, sink, progress);
}

}  // namespace wavtwin
