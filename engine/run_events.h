// What a comparison run finds, told as it goes: one event for each fact,
// with the fact as plain fields. The run pushes them to a RunSink; the log,
// the JSON report and the HTML report are each one sink, and each decides
// what to make of them. Events come only where the run has something to say
// (never per equal frame), and always on the run's thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/file_checksum.h"
#include "engine/resync_finding.h"
#include "engine/run_state.h"
#include "wav/wave_info.h"

namespace wavtwin {

// How a run ended, for callers that act on it (the command line's exit
// status); the window ignores it.
struct RunResult {
  bool summarised;  // false when the run was refused (before or during the walk) or stopped
  std::int64_t compared;
  std::int64_t differences;
  std::int64_t dropped;
  // Whole frames that the walk never reached because the other stream ended
  // first; at most one of the two is above 0.
  std::int64_t not_compared1;
  std::int64_t not_compared2;
  // The sink asked the run to stop (keep_going() turned false); the run told
  // no event after that, not even the summary.
  bool stopped = false;
  // A checksum that file 1 (2) carries of its own samples did not match
  // them: that file is damaged, whatever the comparison found.
  bool checksum_failed1 = false;
  bool checksum_failed2 = false;
};

// File `which` (1 or 2) is about to be loaded.
struct LoadStarted {
  int which;
};

// File `which` is in memory: `bytes` loaded, `frames` whole frames of them.
struct FileLoaded {
  int which;
  std::uint64_t bytes;
  std::int64_t frames;
};

// How a file that is compared by its decoded samples is stored: the names
// its decoder gives the container and the encoding, and the kind of sample
// it holds ("int16", "int24", "float", "double", ...).
struct DecodedFormat {
  std::string container;
  std::string encoding;
  std::string sample_kind;
};

// Both headers read and their formats found to agree; the records hold the
// format tag and every field the headers gave. When the files are compared
// by their decoded samples, the records describe those samples as they are
// compared (integers as 32-bit PCM, floats as 32- or 64-bit IEEE floats) and
// `decoded1` and `decoded2` say how each file stores them. Where both
// files store their samples alike and are compared as they stand (equal
// frames are equal either way, so every position and result is the same),
// `held` describes the bytes the run holds of each, big-endian where
// `held_big_endian`; the records above still say what the printers show.
struct FormatsAccepted {
  const WaveInfo& file1;
  const WaveInfo& file2;
  const DecodedFormat* decoded1 = nullptr;
  const DecodedFormat* decoded2 = nullptr;
  const WaveInfo* held = nullptr;
  bool held_big_endian = false;

  const WaveInfo& held_info() const { return held != nullptr ? *held : file1; }
};

// Both files are loaded; the leading silence is about to be skipped.
struct SilenceSkipStarted {};

// The leading silence of each file, in frames. `state` stands at the first
// frames to compare; it is valid during the call only.
struct SilenceSkipped {
  std::int64_t frames1;
  std::int64_t frames2;
  const RunState& state;
};

// The frames `frame1` and `frame2` differ; the search is about to start.
struct DifferenceFound {
  std::int64_t frame1;
  std::int64_t frame2;
};

// One difference: the frames `frame1` and `frame2` differed, and the search
// found `finding`; the streams agree again from `agree1`/`agree2` (the same
// frames when nothing was found).
struct Difference {
  std::int64_t frame1;
  std::int64_t frame2;
  ResyncFinding finding;
  std::int64_t agree1;
  std::int64_t agree2;
};

// What the search found for a difference. `at` and `after` are the state at
// the difference and once the finding was applied, valid during the call
// only, for whoever wants the samples around it.
struct DifferenceExplained {
  Difference difference;
  const RunState& at;
  const RunState& after;
};

// The other stream ended first: `frames` whole frames of file `which` were
// never compared. Told only when there are some.
struct FramesNotCompared {
  int which;
  std::int64_t frames;
};

// File `which`, read by its decoded frames, held `bytes` after its last
// audio frame that are not audio (a tag, padding, junk): its audio ended
// there. Told once its frames have all been read.
struct TrailingBytes {
  int which;
  std::uint64_t bytes;
};

// File `which`, read by its decoded frames, holds `frames` frames of audio
// after the `declared` frames its header gives, which were not read: they
// count as not compared. Told after the run.
struct FramesPastLength {
  int which;
  std::uint64_t frames;
  std::uint64_t declared;
};

// File `which`, read by its decoded frames, carries an MD5 of its own
// samples, and every sample has now been read: the MD5 it stores and the one
// of what was read. Told after the run, for each file that stores one.
struct ChecksumChecked {
  int which;
  FileChecksum checksum;
};

// The walk is over; `state` carries the final positions, valid during the
// call only.
struct RunSummary {
  RunResult result;
  const RunState& state;
};

// Why a run stopped: before the walk, or during it when a read fails or a
// file changes. `which` and `name` say which file,
// where there is one (not for disagreeing formats).
enum class RefusalKind {
  cannot_open,  // the name is empty, or the file cannot be opened as WAV
  cannot_load,  // the memory for its data cannot be had, or a read failed
  bad_format,   // the two formats do not agree, or frames have no bytes
  lossy,        // decoded samples of a lossy encoding prove nothing of the file
};

struct RunRefused {
  RefusalKind kind;
  int which;              // 0 for bad_format
  std::string_view name;  // empty for bad_format
  // The reader's own words for what went wrong (libsndfile's reason, or the
  // name of a lossy encoding); empty where the reader has none.
  std::string_view detail = {};
};

// Receives a run's events in the order the run finds them. A sink may take
// its time in any of them (the window handles its events there, and may
// start a complete nested run); the run goes on once it returns, for as long
// as keep_going() says so (asked as the walk moves on, as ripgrep's sink
// answers whether the search should go on).
class RunSink {
 public:
  virtual ~RunSink() = default;

  virtual bool keep_going() { return true; }

  virtual void formats_accepted(const FormatsAccepted& /*event*/) {}
  virtual void load_started(const LoadStarted& /*event*/) {}
  virtual void file_loaded(const FileLoaded& /*event*/) {}
  virtual void silence_skip_started(const SilenceSkipStarted& /*event*/) {}
  virtual void silence_skipped(const SilenceSkipped& /*event*/) {}
  virtual void difference_found(const DifferenceFound& /*event*/) {}
  virtual void difference_explained(const DifferenceExplained& /*event*/) {}
  virtual void frames_not_compared(const FramesNotCompared& /*event*/) {}
  virtual void summary(const RunSummary& /*event*/) {}
  virtual void refused(const RunRefused& /*event*/) {}
  virtual void trailing_bytes(const TrailingBytes& /*event*/) {}
  virtual void frames_past_length(const FramesPastLength& /*event*/) {}
  virtual void checksum_checked(const ChecksumChecked& /*event*/) {}
};

// Passes every event to two sinks, the first one first.
class TeeSink : public RunSink {
 public:
  TeeSink(RunSink& first, RunSink& second) : first_(first), second_(second) {}

  // Either sink can stop the run.
  bool keep_going() override { return first_.keep_going() && second_.keep_going(); }

  void formats_accepted(const FormatsAccepted& e) override { both(&RunSink::formats_accepted, e); }
  void load_started(const LoadStarted& e) override { both(&RunSink::load_started, e); }
  void file_loaded(const FileLoaded& e) override { both(&RunSink::file_loaded, e); }
  void silence_skip_started(const SilenceSkipStarted& e) override {
    both(&RunSink::silence_skip_started, e);
  }
  void silence_skipped(const SilenceSkipped& e) override { both(&RunSink::silence_skipped, e); }
  void difference_found(const DifferenceFound& e) override { both(&RunSink::difference_found, e); }
  void difference_explained(const DifferenceExplained& e) override {
    both(&RunSink::difference_explained, e);
  }
  void frames_not_compared(const FramesNotCompared& e) override {
    both(&RunSink::frames_not_compared, e);
  }
  void summary(const RunSummary& e) override { both(&RunSink::summary, e); }
  void refused(const RunRefused& e) override { both(&RunSink::refused, e); }
  void trailing_bytes(const TrailingBytes& e) override { both(&RunSink::trailing_bytes, e); }
  void frames_past_length(const FramesPastLength& e) override {
    both(&RunSink::frames_past_length, e);
  }
  void checksum_checked(const ChecksumChecked& e) override { both(&RunSink::checksum_checked, e); }

 private:
  template <typename Event>
  void both(void (RunSink::*hook)(const Event&), const Event& event) {
    (first_.*hook)(event);
    (second_.*hook)(event);
  }

  RunSink& first_;
  RunSink& second_;
};

}  // namespace wavtwin
