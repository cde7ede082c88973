// Both streams of a run, each opened between its two events: the load
// started, and the file loaded with its frame count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/run_events.h"
#include "engine/stream_window.h"

namespace wavtwin {

struct LoadedPair {
  StreamWindow window1;
  StreamWindow window2;
};

// Opens the window of file `which` (1 or 2): counts its stream and reads
// its first block. False when that fails, with `why` set where the reader
// has its own words for it.
using OpenWindow = std::function<bool(int which, StreamWindow& window, std::string_view& why)>;

// File 1 before file 2. False after the refusal for the file that failed,
// with nothing held.
bool load_pair(const OpenWindow& open_window, const std::string& name1, const std::string& name2,
               std::int64_t frame_bytes, RunSink& sink, LoadedPair& loaded);

}  // namespace wavtwin
