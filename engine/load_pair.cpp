#include "engine/load_pair.h"

namespace wavtwin {

namespace {

std::int64_t frames_in(const StreamWindow& stream, std::int64_t frame_bytes) {
  return static_cast<std::int64_t>(stream.length) / frame_bytes;
}

}  // namespace

bool load_pair(const OpenWindow& open_window, const std::string& name1, const std::string& name2,
               std::int64_t frame_bytes, RunSink& sink, LoadedPair& loaded) {
  std::string_view why;
  sink.load_started({1});
  if (!open_window(1, loaded.window1, why)) {
    loaded.window1 = StreamWindow{};
    sink.refused({RefusalKind::cannot_load, 1, name1, why});
    return false;
  }
  sink.file_loaded({1, loaded.window1.length, frames_in(loaded.window1, frame_bytes)});
  sink.load_started({2});
  if (!open_window(2, loaded.window2, why)) {
    loaded.window2 = StreamWindow{};
    sink.refused({RefusalKind::cannot_load, 2, name2, why});
    loaded.window1 = StreamWindow{};
    return false;
  }
  sink.file_loaded({2, loaded.window2.length, frames_in(loaded.window2, frame_bytes)});
  return true;
}

}  // namespace wavtwin
