// The frame walk's inner stretch: steps both positions over the equal whole
// frames ahead of them, as a frame-by-frame loop would, but compares long
// equal stretches a block at a time.
#pragma once

#include "engine/run_state.h"

namespace wavtwin {

// Moves both sides' positions on over every equal frame, adding each to `compared`.
// True when it stopped at two differing frames; false when either stream has
// no whole frame left (a trailing partial frame is never compared).
bool walk_to_difference(RunState& state);

}  // namespace wavtwin
