// The three things a comparison run needs from whatever shows it: a log to
// append to, a chance for pending events to be handled, and a modal error
// box. The window provides them with Qt; the command line and the tests
// provide their own.
#pragma once

#include <string>

namespace wavtwin {

// The icon of a box; every box has a single OK button. Each window maps it
// to its platform's own.
enum class BoxIcon { none, error };

class WindowOps {
 public:
  virtual ~WindowOps() = default;

  // Appends one whole line (UTF-8, no line end) below all lines there.
  virtual void add_line(const std::string& line) = 0;

  // Handles every event pending for the application, then returns. A
  // handler run from here may start a complete nested comparison run.
  virtual void process_messages() = 0;

  // Shows a modal box and returns once the user has closed it.
  virtual void message_box(const std::string& text, const std::string& caption, BoxIcon icon) = 0;
};

}  // namespace wavtwin
