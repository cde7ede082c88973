// Both chunks of a run, each held between its two events: the load
// started, and the file loaded with its frame count.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/held_bytes.h"
#include "engine/run_events.h"
#include "platform/result.h"

namespace wavtwin {

struct LoadedPair {
  std::array<HeldBytes, 2> held;  // file 1, file 2
};

// Holds the first block of file `which` (1 or 2). A Failure with the
// reader's own words, or none, when that fails.
using OpenHeld = std::function<Status(int which, HeldBytes& held)>;

// File 1 before file 2. False after the refusal for the file that failed,
// with nothing held.
bool load_pair(const OpenHeld& open_held, const std::array<std::string, 2>& names,
               std::int64_t frame_bytes, RunSink& sink, LoadedPair& loaded);

}  // namespace wavtwin
