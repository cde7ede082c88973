// The run's window operations on a terminal: log lines go to standard
// output, an error box becomes one line on standard error, and there are no
// events to handle. The lines reach the reader at the run's event points,
// where the window would repaint, and before a box, so that a run with
// thousands of differences does not pay a write for every line.
#pragma once

#include <cstdio>

#include "log/window_ops.h"

namespace wavtwin {

class TerminalWindow : public WindowOps {
 public:
  TerminalWindow(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  void add_line(const std::string& line) override;
  void process_messages() override;
  void message_box(const std::string& text, const std::string& caption, int flags) override;

  // The lines not yet flushed, at the end of a run.
  void flush();

 private:
  std::FILE* out_;
  std::FILE* err_;
};

// The one policy for output that cannot be written: a reader that has gone
// away (EPIPE) is trouble but no news; any other failure gets a message on
// standard error.
void tell_write_error(int error);

// Writes a whole line, and flushes it with write_line. A reader that has gone
// away (`| head`) ends the program quietly; any other write failure ends it
// with a message.
void put_line(std::FILE* stream, const std::string& line);
void flush_stream(std::FILE* stream);
void write_line(std::FILE* stream, const std::string& line);

}  // namespace wavtwin
