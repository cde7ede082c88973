// Both data chunks of a run, each loaded between its two log lines: "reading
// file N" and the window's event point before it, its sample count after.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/sample_buffer.h"
#include "engine/window_ops.h"
#include "wav/wave_info.h"

struct LoadedPair {
  std::optional<SampleBuffer> samples1;
  std::optional<SampleBuffer> samples2;
};

// When both are files of known length, file 2 is read on a thread of its own
// while file 1 is read, so that the two buffers fill at once. The window sees
// what a load of one file after the other shows: the same lines in the same
// order, the same event points, and, when memory cannot be had, the same box
// for the same file, since the memory of file 1 is still taken before that
// of file 2. False after that box, with nothing held.
bool load_pair(WaveInfo& info1, const std::string& name1, WaveInfo& info2, const std::string& name2,
               std::int64_t frame_bytes, WindowOps& window, LoadedPair& loaded);
