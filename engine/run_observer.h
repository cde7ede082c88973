// Optional listener for the events of a comparison run, for reports that
// want more than the log lines. Every hook is called on the run's thread
// while the bytes that the state points into are held: at a difference at
// least the 200 frames before it (where the chunk has them) and the 200
// after the point of agreement (where the chunk has them).
#pragma once

#include "engine/resync_finding.h"
#include "engine/run_state.h"
#include "wav/wave_info.h"

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // Both files opened and their formats accepted.
  virtual void formats_accepted(const WaveInfo& /*file1*/, const WaveInfo& /*file2*/) {}

  // Both buffers loaded and the silence skipped: pos1 and pos2 stand at the
  // first frames to compare.
  virtual void silence_skipped(const RunState& /*state*/) {}

  // One difference resolved or given up on. `at` is the state when the
  // frames differed; `after` the state once the finding was applied.
  virtual void difference(const RunState& /*at*/, const ResyncFinding& /*finding*/,
                          const RunState& /*after*/) {}

  // The walk has ended; the state carries the summary's counters.
  virtual void finished(const RunState& /*state*/) {}
};
