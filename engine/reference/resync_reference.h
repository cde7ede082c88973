// The resynchronisation search done the plain way: every candidate compared
// in the one fixed order, up to n² + 2n comparisons at full reach. Kept as
// the measure that the fast search must match exactly, finding for finding.
#pragma once

#include "engine/resync_finding.h"
#include "engine/run_state.h"

namespace wavtwin {

ResyncFinding find_resync_reference(const RunState& state);

}  // namespace wavtwin
