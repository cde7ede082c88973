// The one writer of a progress line: a line on a terminal's standard error
// drawn over itself with a carriage return and erased ("\r" then "ESC [K")
// before anything else is written to the terminal, so that the log, the
// folder lines and the totals never share a line with it. The single run's
// line (progress_line) and folder mode's both draw through it. A failed
// write of the line is ignored: the line is never the output.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

namespace wavtwin {

// The time the progress lines go by; tests set it instead of waiting.
using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;

// Where "ESC [K" goes: before the text ("\r ESC[K text"), or after it
// ("\r text ESC[K", which clears what a longer text left).
enum class Redraw { clear_first, clear_after };

class ProgressWriter {
 public:
  // Draws on `stream` only when it is a terminal and `wanted`.
  ProgressWriter(std::FILE* stream, bool wanted, Redraw redraw);

  bool on_terminal() const { return stream_ != nullptr; }
  void show(const std::string& text);
  // Takes the line away, if it is shown.
  void erase();

 private:
  std::FILE* stream_;
  Redraw redraw_;
  bool shown_ = false;
};

}  // namespace wavtwin
