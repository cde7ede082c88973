// Window operations that record what a run did, in order, for tests to
// compare with what it should have done. An optional hook runs at each event
// point, as a window's event handlers would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "log/window_ops.h"

namespace wavtwin {

struct MessageBoxCall {
  std::string text;
  std::string caption;
  BoxIcon icon;
};

class RecordingWindow : public WindowOps {
 public:
  void add_line(const std::string& line) override {
    lines.push_back(line);
    transcript.push_back(line);
  }
  void process_messages() override {
    ++event_points;
    transcript.push_back(event_marker);
    if (on_events) on_events();
  }
  void message_box(const std::string& text, const std::string& caption, BoxIcon icon) override {
    boxes.push_back({text, caption, icon});
  }

  std::vector<std::string> lines;
  std::vector<MessageBoxCall> boxes;
  // Lines and event points interleaved, the event points as `event_marker`.
  std::vector<std::string> transcript;
  static constexpr const char* event_marker = "<events>";
  int event_points = 0;
  std::function<void()> on_events;
};

}  // namespace wavtwin
