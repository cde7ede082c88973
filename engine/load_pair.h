// Both data chunks of a run, each opened between its two events: the load
// started, and the file loaded with its frame count.
#pragma once

#include <cstdint>
#include <string>

#include "engine/run_events.h"
#include "engine/stream_window.h"
#include "wav/wave_info.h"

namespace wavtwin {

struct LoadedPair {
  StreamWindow window1;
  StreamWindow window2;
};

// Counts each chunk and reads its first block (a pipe's whole chunk), file 1
// before file 2. False after the refusal for the file that failed, with
// nothing held.
bool load_pair(WaveInfo& info1, const std::string& name1, WaveInfo& info2, const std::string& name2,
               std::int64_t frame_bytes, RunSink& sink, LoadedPair& loaded);

}  // namespace wavtwin
