#include "engine/load_pair.h"

#include "engine/comparison_run.h"
#include "engine/log_text.h"

namespace {

std::int64_t frames_in(const StreamWindow& stream, std::int64_t frame_bytes) {
  return static_cast<std::int64_t>(stream.length) / frame_bytes;
}

}  // namespace

bool load_pair(WaveInfo& info1, const std::string& name1, WaveInfo& info2, const std::string& name2,
               std::int64_t frame_bytes, WindowOps& window, LoadedPair& loaded) {
  window.add_line(log_text::reading_file(1));
  window.process_messages();
  if (!open_stream_window(info1, frame_bytes, loaded.window1)) {
    loaded.window1 = StreamWindow{};
    report_load_error(name1, window);
    return false;
  }
  window.add_line(log_text::file_samples(1, frames_in(loaded.window1, frame_bytes)));
  window.add_line(log_text::reading_file(2));
  window.process_messages();
  if (!open_stream_window(info2, frame_bytes, loaded.window2)) {
    loaded.window2 = StreamWindow{};
    report_load_error(name2, window);
    loaded.window1 = StreamWindow{};
    return false;
  }
  window.add_line(log_text::file_samples(2, frames_in(loaded.window2, frame_bytes)));
  return true;
}
