// Both data chunks of a run, each loaded between its two events: the load
// started, and the file loaded with its frame count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/run_events.h"
#include "engine/sample_buffer.h"
#include "wav/wave_info.h"

namespace wavtwin {

struct LoadedPair {
  std::optional<SampleBuffer> samples1;
  std::optional<SampleBuffer> samples2;
};

// When both are files of known length, file 2 is read on a thread of its own
// while file 1 is read, so that the two buffers fill at once. The sink sees
// what a load of one file after the other tells: the same events in the same
// order and, when memory cannot be had, the same refusal for the same file,
// since the memory of file 1 is still taken before that of file 2. False
// after that refusal, with nothing held.
bool load_pair(WaveInfo& info1, const std::string& name1, WaveInfo& info2, const std::string& name2,
               std::int64_t frame_bytes, RunSink& sink, LoadedPair& loaded);

}  // namespace wavtwin
