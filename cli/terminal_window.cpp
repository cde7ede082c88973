/*
 * Log lines wait in their Output until an event point or the end of the run.
 */
#include "cli/terminal_window.h"

namespace wavtwin {

void TerminalWindow::add_line(const std::string& line) {
  if (log_ != nullptr) log_->put_line(line);
}

void TerminalWindow::process_messages() { flush(); }

void TerminalWindow::message_box(const std::string& text, const std::string& /*caption*/,
                                 BoxIcon /*icon*/) {
  // The waiting lines go first, so the box follows the log that led to it.
  flush();
  boxes_.write_line(text);
}

void TerminalWindow::flush() {
  if (log_ != nullptr) log_->flush();
}

}  // namespace wavtwin
