// Both data chunks of a run, each opened between its two log lines: "reading
// file N" and the window's event point before it, its sample count after.
#pragma once

#include <cstdint>
#include <string>

#include "engine/stream_window.h"
#include "engine/window_ops.h"
#include "wav/wave_info.h"

struct LoadedPair {
  StreamWindow window1;
  StreamWindow window2;
};

// Counts each chunk and reads its first block (a pipe's whole chunk), file 1
// before file 2. False after the load-error box for the file that failed,
// with nothing held.
bool load_pair(WaveInfo& info1, const std::string& name1, WaveInfo& info2, const std::string& name2,
               std::int64_t frame_bytes, WindowOps& window, LoadedPair& loaded);
