// The search for the place where two differing streams agree again on 16
// consecutive frames, trying the nearest candidates first, and the mismatch
// step of the frame walk that reports it.
#pragma once

#include "engine/pair_search.h"
#include "engine/resync_finding.h"
#include "engine/run_events.h"
#include "engine/run_state.h"

namespace wavtwin {

// Bytes within which candidate offsets lie (exclusive): bounded by what each
// stream has left after a 16-frame match and by the reach. May be zero or
// negative.
std::int64_t search_bytes_for(const RunState& state);

// The search alone: reads the held bytes at the current positions, changes
// nothing. The finding is the first candidate in the one fixed order that
// decides every tie, the one-dimensional offsets first, then the pairs of a
// corrupted stretch and a drop; the pairs are found through an index of the
// spans rather than one by one, with the same result.
ResyncFinding find_resync(const RunState& state, SearchMemory& memory);

// Called by the frame walk when the frames at both positions differ. Tells the
// sink of the difference, searches, moves the positions and counters and
// tells the sink what was found. True when the streams are back in step;
// false when no agreement was found (positions unchanged).
bool resync_after_mismatch(RunState& state, RunSink& sink, SearchMemory& memory);

}  // namespace wavtwin
