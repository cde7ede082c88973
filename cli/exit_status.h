#pragma once

#include "engine/comparison_run.h"

namespace wavtwin {

// As cmp and diff: the files agree, they differ, or there was trouble.
inline constexpr int exit_same = 0;
inline constexpr int exit_different = 1;
inline constexpr int exit_trouble = 2;

// The status of a run: trouble when it ended with a box or its output could
// not all be written (`write_error`, an errno), the files agree only when
// every whole frame of both was compared and found equal and neither
// failed its own checksum.
inline int exit_status_of(const RunResult& result, int write_error = 0) {
  if (!result.summarised || write_error != 0) return exit_trouble;
  // A file whose own checksum fails is damaged, even when its copy agrees.
  if (result.checksum_failed1 || result.checksum_failed2) return exit_different;
  return files_agree(result) ? exit_same : exit_different;
}

}  // namespace wavtwin
