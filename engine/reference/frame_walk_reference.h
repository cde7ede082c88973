// The frame walk done one frame at a time: the reference that the tests and
// the benchmark hold the block-wise walk to.
#pragma once

#include "engine/run_state.h"

namespace wavtwin {

// As walk_to_difference: moves both positions on over every equal frame,
// adding each to `compared`; true when it stopped at two differing frames.
bool walk_frame_by_frame(RunState& state);

}  // namespace wavtwin
