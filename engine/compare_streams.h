// The part of a comparison run that follows the load, whatever the files'
// format: the leading silence of each stream is skipped and both are walked
// frame by frame, every difference being handed to the resynchronisation
// search, until one ends or no agreement is found; then the frames left
// over and the summary. A read that fails, or a file that changes while it
// is read, ends the run with the load-error box for that file.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/load_pair.h"
#include "engine/run_events.h"
#include "engine/run_progress.h"
#include "engine/run_state.h"

namespace wavtwin {

RunResult compare_streams(LoadedPair& loaded, const RunSettings& settings,
                          const std::array<std::string, 2>& names, RunSink& sink,
                          RunProgress* progress);

// Both chunks held through `open_held` (load_pair) and compared. The held
// bytes are this call's own, so they are done with whatever they read
// through before it returns. Empty after the refusal of a file that could
// not be held.
std::optional<RunResult> load_and_compare(const OpenHeld& open_held, const RunSettings& settings,
                                          const std::array<std::string, 2>& names, RunSink& sink,
                                          RunProgress* progress);

}  // namespace wavtwin
