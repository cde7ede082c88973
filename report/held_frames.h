// The frames of both files that the run holds at a difference, as plain
// bytes for the analysis of the difference: from the frames kept behind the
// positions up to the end of what is held ahead of them.
#pragma once

#include "engine/run_state.h"
#include "report/difference_analysis.h"

namespace wavtwin {

DifferenceFrames frames_held_at(const RunState& at);

}  // namespace wavtwin
